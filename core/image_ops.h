#pragma once
// Pixel operations on images that the bitmap cache applies; plain wxImage
// work, usable without a display.

#include <wx/image.h>

// Multiplies every non-zero alpha value by factor (0 to 1), keeping the
// integer part; an image without alpha gets one first (its mask, if any,
// becomes transparent pixels).
void FadeImageAlpha(wxImage& image, double factor);

// Blends the mark over the target's bottom-left corner by the mark's alpha (a
// mark without alpha counts as opaque outside its mask), so the target shows
// wherever the mark is transparent. A mark larger than the target is clipped:
// its bottom-left part is what shows.
void OverlayCheckMark(wxImage& target, const wxImage& mark);
