/*
 * Turns a tooltip's raw text into measured lines and draws them in a white outlined box.
 * LayoutTooltip splits the text with TooltipText and measures it with the painter;
 * TooltipBox::Measure stores that layout and sets the size, cut to any limit LimitSize gave, and
 * Draw paints the stored lines.
 */
#include "display/windows/tooltip_layout.h"

#include <algorithm>

FontSpec TooltipFont() {
  FontSpec font;
  font.systemGui = true;
  return font;
}

wxString TooltipText(const wxString& raw) {
  wxString text = raw;
  text.Replace(";", "\n");
  text.Replace("\r\n", "\n");
  text.Replace("\r", "\n");
  return text;
}

TooltipLayout LayoutTooltip(ItemPainter& painter, const wxString& raw) {
  TooltipLayout layout;
  painter.SetFont(TooltipFont(), 0);
  double emptyW = 0, emptyH = 0;
  // An empty line still takes the height of this sample, so it leaves a gap.
  painter.GetTextExtent("Ag", &emptyW, &emptyH);
  const wxString text = TooltipText(raw);
  int width = 0, y = kTooltipInset, count = 0;
  size_t start = 0;
  // The <= lets a text that ends in a line feed, or an empty text, count one more empty line: "a;"
  // gives one drawn line and a gap below it.
  while (start <= text.length() && count < kMaxTooltipLines) {
    size_t end = text.find('\n', start);
    if (end == wxString::npos) end = text.length();
    const wxString line = text.substr(start, end - start);
    double w = 0, h = emptyH;
    if (!line.empty()) {
      painter.GetTextExtent(line, &w, &h);
      layout.lines.push_back({line, y});
    }
    width = std::max(width, int(w));
    y += int(h);
    ++count;
    start = end + 1;
  }
  painter.ResetFont();
  layout.size = wxSize(width + 2 * kTooltipInset, y + kTooltipInset);
  return layout;
}

TooltipBox::TooltipBox(const wxString& text) : TableItemHud(0, kItemText, "Tooltip", 0), text_(text) {}

void TooltipBox::LimitSize(wxSize size) {
  limit_ = size;
  SetSize(std::min(GetWidth(), size.x), std::min(GetHeight(), size.y));
}

void TooltipBox::Measure(ItemPainter& painter, const ScaleRecord&) {
  layout_ = LayoutTooltip(painter, text_);
  wxSize size = layout_.size;
  // limit_ stays -1 x -1 until LimitSize is called, so only then is the measured size cut.
  if (limit_.x >= 0) size = wxSize(std::min(size.x, limit_.x), std::min(size.y, limit_.y));
  SetSize(size.x, size.y);
}

void TooltipBox::Draw(ItemPainter& painter, int) {
  const int w = GetWidth(), h = GetHeight();
  if (w <= 0 || h <= 0) return;
  // The outline, then the white inside: whole pixels, no blurred edge.
  painter.SetBrush(kOutline);
  painter.DrawRectangle(0, 0, w, h);
  painter.SetBrush(kBackground);
  painter.DrawRectangle(1, 1, w - 2, h - 2);
  painter.ResetBrush();
  painter.SetFont(TooltipFont(), kText);
  painter.SetTextHint(TextHint::ClearType, true);
  for (const TooltipLine& line : layout_.lines) {
    // Lines that start below a cut box are not drawn.
    if (line.y >= h) break;
    painter.DrawText(line.text, kTooltipInset, line.y);
  }
  painter.ResetFont();
}
