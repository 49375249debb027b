#pragma once
// Pixel operations on images that the bitmap cache applies; plain wxImage
// work, usable without a display.

#include <wx/image.h>

// Multiplies every non-zero alpha value by factor (0 to 1), keeping the
// integer part; an image without alpha gets one first (its mask, if any,
// becomes transparent pixels).
void FadeImageAlpha(wxImage& image, double factor);

// Copies the mark's colour pixels into the target's bottom-left corner, fully
// opaque (the mark's own transparency is not used). A mark larger than the
// target is clipped: its bottom-left part is what shows.
void OverlayCheckMark(wxImage& target, const wxImage& mark);
