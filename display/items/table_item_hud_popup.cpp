/*
 * Lays out a popup made of one or more page items. Measure sizes each tab from its page name and
 * records each page's size. Draw lays out the tabs left to right and stores their rectangles and
 * page origins. OnClick and GetTooltip read those stored rectangles, so they work only after a
 * Draw. A single page bypasses all of this: it is measured, drawn and asked directly. Tab colours
 * are fixed in the second host and follow the theme palette in the first.
 */
#include "display/items/table_item_hud_popup.h"

#include "core/log.h"
#include "core/tracker_options.h"
#include "display/items/item_text.h"
#include "display/items/table_item_hud_group.h"

#include <algorithm>

namespace {

const char kCategory[] = "TableItemHudPopup";

// Tab colours. The second host's design is fixed; the first host's follows
// the desktop theme (TabPalette).
struct TabColours {
  Argb outline, face, text;
};
constexpr TabColours kSecondHostTab{MakeArgb(255, 38, 41, 43), MakeArgb(255, 38, 41, 43), MakeArgb(255, 233, 147, 7)};
constexpr TabColours kSecondHostSelected{MakeArgb(255, 87, 91, 94), MakeArgb(255, 87, 91, 94),
                                         MakeArgb(255, 255, 255, 255)};
constexpr Argb kRuleDark = MakeArgb(240, 0, 0, 0);

// A theme may pair a face with a text colour too close to read on it (or
// hand back colours that do not belong together): black or white then,
// whichever reads better.
Argb ReadableOn(Argb face, Argb text) {
  // Below a ratio of 4.5 the theme's text colour is replaced.
  constexpr double kReadable = 4.5;
  if (ContrastRatio(face, text) >= kReadable) return text;
  const Argb black = MakeArgb(255, 0, 0, 0), white = MakeArgb(255, 255, 255, 255);
  // Black or white, whichever has the higher contrast with the face; a tie gives black.
  return ContrastRatio(face, black) >= ContrastRatio(face, white) ? black : white;
}

TabColours FirstHostColours(const TabPalette& palette, bool selected) {
  const Argb face = selected ? palette.selectedFace : palette.face;
  // Tab outlines always use the palette's light colour, selected or not.
  return {palette.light, face, ReadableOn(face, selected ? palette.selectedText : palette.text)};
}

bool Inside(const wxRect& r, wxPoint p) {
  // Right and bottom edges are excluded, so adjacent tabs never both match a point.
  return r.x <= p.x && p.x < r.x + r.width && r.y <= p.y && p.y < r.y + r.height;
}

}  // namespace

TableItemHudPopup::TableItemHudPopup(wxPoint screenPoint, const ItemList& pages)
    : TableItemHud(-1, kItemPopup, "Popup", kItemFlagDrawn | kItemFlagDraggable) {
  SetPosition(screenPoint.x, screenPoint.y);
  // Null page references are dropped, so every stored page can be dereferenced.
  for (const ItemRef& page : pages)
    if (page) pages_.push_back(page);
}

wxSize TableItemHudPopup::TabSize(ItemPainter& painter, const TableItemHud& page) {
  int w = 0, h = 0;
  MeasureText(painter, font_, fontValid_, page.GetName(), &w, &h);
  // Padding of 10 x 8 around the name; for text 40 x 14 that is 50 x 22, raised to 70 x 30 in the
  // second host.
  w += 10;
  h += 8;
  if (IsSecondHost()) {
    w = std::max(w, kMinTabWidth);
    h = std::max(h, kMinTabHeight);
  }
  return wxSize(w, h);
}

wxSize TableItemHudPopup::WindowSize() const {
  // A selection not yet measured falls back to the measured size.
  if (pages_.size() > 1 && size_t(selected_) < pageSizes_.size()) {
    const wxSize page = pageSizes_[size_t(selected_)];
    return wxSize(std::max(page.x, tabRowWidth_), page.y);
  }
  return wxSize(GetWidth(), GetHeight());
}

void TableItemHudPopup::Measure(ItemPainter& painter, const ScaleRecord& scale) {
  // The system GUI font is set up once and kept on later measures.
  if (!fontValid_) {
    font_ = FontSpec();
    font_.systemGui = true;
    fontValid_ = true;
  }
  if (pages_.empty()) {
    SetSize(0, 0);
    return;
  }
  if (pages_.size() == 1) {
    pages_[0]->Measure(painter, scale);
    SetSize(pages_[0]->GetWidth(), pages_[0]->GetHeight());
    return;
  }
  // Tab widths add 3 between tabs; two tabs 50 and 60 wide give tw 116 and a tab row width of 119.
  int tw = 0, th = 0, mw = 0, mh = 0;
  pageSizes_.assign(pages_.size(), wxSize());
  for (size_t i = 0; i < pages_.size(); ++i) {
    const wxSize tab = TabSize(painter, *pages_[i]);
    tw += 3 + tab.x;
    th = std::max(th, tab.y + 3);
    pages_[i]->Measure(painter, scale);
    // Each page gets 6 pixels of margin in its recorded size.
    const int pw = pages_[i]->GetWidth() + 6;
    const int ph = th + pages_[i]->GetHeight() + 6;
    mw = std::max(mw, pw);
    mh = std::max(mh, ph);
    pageSizes_[i] = wxSize(pw, ph);
  }
  painter.ResetFont();
  tabRowWidth_ = tw + 3;
  SetSize(std::max(mw, tw + 3), th + 3 + mh);
}

void TableItemHudPopup::DrawGroupBackground(ItemPainter& painter, const TableItemHud& page) {
  // Only group pages have a background colour to fill.
  if (page.GetType() != kItemGroup) return;
  const Argb colour = static_cast<const TableItemHudGroup&>(page).GetBackgroundColour();
  painter.SetPen(colour, 1);
  painter.SetBrush(colour);
  // The window is as big as the page shown, not the largest page.
  const wxSize size = WindowSize();
  painter.DrawRoundedRectangle(1, 1, size.x - 2, size.y - 2, 3.0);
  painter.ResetPen();
  painter.ResetBrush();
}

void TableItemHudPopup::DrawTab(ItemPainter& painter, const wxString& name, int x, int y, int w, int h, bool selected) {
  const bool second = IsSecondHost();
  const TabColours c =
      second ? (selected ? kSecondHostSelected : kSecondHostTab) : FirstHostColours(palette_, selected);
  painter.SetPen(c.outline, 1);
  painter.SetBrush(c.face);
  painter.DrawRoundedRectangle(x + 1, y + 1, w - 2, h - 2, 3.0);
  painter.SetFont(font_, c.text);
  // The tab's face is opaque below its text, in either host's look.
  painter.SetTextHint(TextHint::ClearType, true);
  // Second host text is centred: a 40 wide name in a 70 wide tab starts 15 in.
  if (second) {
    double tw = 0, th = 0;
    MeasureTextExtent(painter, name, &tw, &th);
    DrawItemText(painter, name, x + int((w - tw) * 0.5), y + int((h - th) * 0.5));
  } else {
    DrawItemText(painter, name, x + 5, y + 4);
  }
  painter.ResetFont();
  painter.ResetBrush();
  painter.ResetPen();
}

void TableItemHudPopup::Draw(ItemPainter& painter, int drawFlags) {
  if (pages_.empty()) return;
  if (pages_.size() == 1) {
    DrawGroupBackground(painter, *pages_[0]);
    pages_[0]->Draw(painter, drawFlags);
    return;
  }
  // A selection past the end falls back to the first page before anything is indexed.
  if (size_t(selected_) >= pages_.size()) selected_ = 0;
  DrawGroupBackground(painter, *pages_[size_t(selected_)]);
  // Rectangles are rebuilt on each draw, so clicks always match what was last drawn.
  tabRects_.clear();
  pageOrigins_.clear();
  int x = 3, f = 0, lastHeight = 0;
  for (size_t i = 0; i < pages_.size(); ++i) {
    painter.SetFont(font_, 0);
    const wxSize tab = TabSize(painter, *pages_[i]);
    DrawTab(painter, pages_[i]->GetName(), x, 3, tab.x, tab.y, int(i) == selected_);
    tabRects_.emplace_back(x, 3, tab.x, tab.y);
    x += tab.x + 3;
    // Page content starts 6 below the tallest tab seen so far.
    f = std::max(f, tab.y + 6);
    lastHeight = tab.y;
    pageOrigins_.emplace_back(3, f, pages_[i]->GetWidth(), pages_[i]->GetHeight());
  }
  // The divider is two lines, light then dark, just under the tab row.
  const int rule = lastHeight + 2;
  painter.SetPen(palette_.light, 1);
  const int width = WindowSize().x;
  painter.DrawLine(1, rule - 1, width - 2, rule - 1);
  painter.SetPen(kRuleDark, 1);
  painter.DrawLine(1, rule, width - 2, rule);
  painter.ResetPen();
  const wxRect& origin = pageOrigins_[size_t(selected_)];
  // The translation lets the page draw in its own coordinates, and the saved state is restored
  // afterwards.
  painter.PushState();
  painter.Translate(origin.x, origin.y);
  pages_[size_t(selected_)]->Draw(painter, drawFlags);
  painter.PopState();
}

bool TableItemHudPopup::OnClick(ItemHost& host, wxPoint point, int extra) {
  for (size_t i = 0; i < tabRects_.size(); ++i) {
    // A click on a tab only changes the selection; the page does not receive it.
    if (Inside(tabRects_[i], point)) {
      selected_ = int(i);
      return true;
    }
  }
  if (size_t(selected_) >= pages_.size()) {
    Log(kCategory, "Popup array too small");
    return false;
  }
  // Before the first multi-page draw there are no origins, so the click is refused.
  if (size_t(selected_) >= pageOrigins_.size()) {
    Log(kCategory, "Popup area array too small");
    return false;
  }
  TableItemHud& page = *pages_[size_t(selected_)];
  Log(kCategory, "Sending click to table item: " + page.GetName() + "; Type: " + GetItemTypeName(page.GetType()) +
                     "; Clickable: " + (page.HasFlag(kItemFlagClickable) ? "true" : "false"));
  const wxRect& origin = pageOrigins_[size_t(selected_)];
  // The point is made relative to the page, matching the translation used when drawing.
  return page.OnClick(host, point - origin.GetTopLeft(), extra);
}

wxString TableItemHudPopup::GetTooltip(wxPoint point, wxRect* area) {
  if (pages_.empty()) return wxString();
  if (pages_.size() == 1) return pages_[0]->GetTooltip(point, area);
  if (size_t(selected_) >= pages_.size() || size_t(selected_) >= pageOrigins_.size()) return wxString();
  const wxRect& origin = pageOrigins_[size_t(selected_)];
  const wxString text = pages_[size_t(selected_)]->GetTooltip(point - origin.GetTopLeft(), area);
  // Without an area to shift back into popup coordinates, no tooltip is returned.
  if (text.empty() || area == nullptr) return wxString();
  area->x += origin.x;
  area->y += origin.y;
  return text;
}
