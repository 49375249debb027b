/*
 * Default text layouts built only from the pure-virtual font, extent and draw calls, so a painter
 * without its own shaping still lays out text.
 */
#include "display/paint/item_painter.h"

std::unique_ptr<TextLayout> ItemPainter::MakeTextLayout(const FontSpec& font, const wxString& text, TextHint, bool) {
  SetFont(font, 0);
  double width = 0, height = 0;
  GetTextExtent(text, &width, &height);
  return std::make_unique<TextLayout>(font, text, width, height);
}

// The kept layout is destroyed, not reused; a fresh one is measured instead.
std::unique_ptr<TextLayout> ItemPainter::RelayoutText(std::unique_ptr<TextLayout>, const FontSpec& font,
                                                      const wxString& text, TextHint hint, bool opaqueBackground) {
  return MakeTextLayout(font, text, hint, opaqueBackground);
}

void ItemPainter::DrawTextLayout(const TextLayout& layout, Argb colour, double x, double y) {
  SetFont(layout.Font(), colour);
  DrawText(layout.Text(), x, y);
}
