#pragma once
// The image of a dialog's bitmap button.

#include <wx/bitmap.h>

// The image `name` from the data folder, or a blank 16 x 16 one while it is
// missing: the button keeps its place and still answers clicks.
wxBitmap ButtonImage(const char* name);
