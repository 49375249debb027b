// Images tinted with a colour (the note icon in each note colour), kept by
// image name and tint so each colour is made once, whatever id the tracker
// gave it. GUI thread only.
#pragma once

#include <cstdint>

#include <wx/image.h>
#include <wx/string.h>

#include "display/paint/argb.h"

// Every pixel's red becomes min(255, (red / 255 + 0.1) * tint red), likewise
// green and blue; alpha is kept.
void TintImage(wxImage& image, Argb tint);
// Multiplies every pixel's alpha by alpha / 255 (an image without an alpha
// channel gets one first).
void ScaleImageAlpha(wxImage& image, std::uint8_t alpha);

// The named image (through the bitmap cache) tinted, or untinted without a
// tint; an invalid image when it cannot be had. The kept copies are bounded.
wxImage TintedImage(const wxString& name, OptionalArgb tint);
// How many tinted copies are kept now.
int TintedImageCount();
// Drops every kept copy (shutdown, before the library goes).
void ClearTintedImages();
