#pragma once
// Text helpers shared by the item kinds: a leading markup tag never shows.

#include "display/paint/font_spec.h"
#include "display/paint/item_painter.h"

#include <wx/string.h>

// Extent of the text (its leading tag stripped) in the painter's current font.
void MeasureTextExtent(ItemPainter& painter, const wxString& text, double* width, double* height);
// Sets the font and gives the stripped text's extent truncated to integers;
// 0 x 0 for an invalid font.
void MeasureText(ItemPainter& painter, const FontSpec& font, bool fontValid, const wxString& text, int* width,
                 int* height);
// Draws the stripped text with the painter's current font and colour.
void DrawItemText(ItemPainter& painter, const wxString& text, double x, double y);
