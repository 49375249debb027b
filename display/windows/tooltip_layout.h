#pragma once
// How a tooltip text lies in its box: ";" and line breaks start new lines,
// the lines start 3 pixels from the left and top edges, and the box is the
// text's extent plus 6 pixels each way, so the text keeps the same 3 pixels
// from the right and bottom edges. An empty line is a gap of one line.

#include <vector>

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "display/items/table_item_hud.h"
#include "display/paint/item_painter.h"

struct TooltipLine {
  wxString text;
  int y = 0;
};

struct TooltipLayout {
  wxSize size;
  std::vector<TooltipLine> lines;  // the lines that are drawn, with their tops
};

// The text's distance from every edge of the box, the outline included.
inline constexpr int kTooltipInset = 3;
// Lines beyond this are left out: the tracker's text is not trusted to be short.
inline constexpr int kMaxTooltipLines = 200;

// The font every tooltip uses.
FontSpec TooltipFont();
// The text as shown: every ";" a line feed, CR LF and CR as line feeds.
wxString TooltipText(const wxString& raw);
// Lays the text out with the painter's measures (TooltipFont is set here).
TooltipLayout LayoutTooltip(ItemPainter& painter, const wxString& raw);

// The tooltip's picture as an item: an opaque white box with a dark outline
// and dark text. The colours are fixed: the desktop theme's tooltip colours
// may be light text on dark, which would vanish on the white box.
class TooltipBox : public TableItemHud {
 public:
  static constexpr Argb kBackground = MakeArgb(255, 255, 255, 255);
  static constexpr Argb kOutline = MakeArgb(255, 0, 0, 0);
  static constexpr Argb kText = MakeArgb(255, 0, 0, 0);

  explicit TooltipBox(const wxString& text);
  const TooltipLayout& Layout() const { return layout_; }
  // Keeps the box inside `size` (a display); lines below it are cut off.
  void LimitSize(wxSize size);

  void Measure(ItemPainter& painter, const ScaleRecord& scale) override;
  void Draw(ItemPainter& painter, int drawFlags) override;

 private:
  wxString text_;
  TooltipLayout layout_;
  wxSize limit_{-1, -1};
};
