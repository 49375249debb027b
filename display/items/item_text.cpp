/*
 * Measures and draws item text with any leading markup tag removed by StripMarkupPrefix, so
 * measuring and drawing see the same string.
 */
#include "display/items/item_text.h"

#include "display/items/text_markup.h"

void MeasureTextExtent(ItemPainter& painter, const wxString& text, double* width, double* height) {
  painter.GetTextExtent(StripMarkupPrefix(text), width, height);
}

void MeasureText(ItemPainter& painter, const FontSpec& font, bool fontValid, const wxString& text, int* width,
                 int* height) {
  *width = *height = 0;
  // Returns 0 x 0 without setting the painter's font.
  if (!fontValid) return;
  painter.SetFont(font, 0);
  double w = 0, h = 0;
  MeasureTextExtent(painter, text, &w, &h);
  *width = int(w);
  *height = int(h);
}

void DrawItemText(ItemPainter& painter, const wxString& text, double x, double y) {
  painter.DrawText(StripMarkupPrefix(text), x, y);
}
