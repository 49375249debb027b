#pragma once
// TableItemHudPopup (item type 10): the content of a popup window. One page
// shows that item; several show a row of tabs, one per page item (named by
// the item), over the page of the selected tab. Clicks and tooltip requests
// go to the page shown. Made on the GUI thread by a click on the cover or an
// image popup; never in the item table.

#include "display/items/table_item_hud.h"
#include "display/paint/font_spec.h"

#include <vector>

// The first host's tab colours. They come from the desktop theme (the popup
// window reads them on the GUI thread), so the selected tab wears the theme's
// own selection look in light and dark themes alike.
struct TabPalette {
  Argb face = MakeArgb(255, 240, 240, 240);  // a tab that is not selected
  Argb text = MakeArgb(255, 0, 0, 0);
  Argb selectedFace = MakeArgb(255, 53, 132, 228);  // the selected tab
  Argb selectedText = MakeArgb(255, 255, 255, 255);
  Argb light = MakeArgb(255, 227, 227, 227);  // first host tab outlines; the light rule
};

class TableItemHudPopup : public TableItemHud {
 public:
  // `screenPoint` is where the popup opens; it is kept as the item's x and y.
  TableItemHudPopup(wxPoint screenPoint, const ItemList& pages);

  int GetSelectedPage() const { return selected_; }
  const std::vector<wxRect>& GetTabRects() const { return tabRects_; }
  const std::vector<wxRect>& GetPageOrigins() const { return pageOrigins_; }
  const std::vector<wxSize>& GetPageSizes() const { return pageSizes_; }
  int GetTabRowWidth() const { return tabRowWidth_; }
  // The first host's tab colours (GUI thread).
  void SetTabPalette(const TabPalette& palette) { palette_ = palette; }
  // The size the popup window takes: the selected page's size (at least the
  // tab row wide) for several pages, else the measured size.
  wxSize WindowSize() const;

  wxString GetTooltip(wxPoint point, wxRect* area) override;
  bool OnClick(ItemHost& host, wxPoint point, int extra) override;
  void Measure(ItemPainter& painter, const ScaleRecord& scale) override;
  void Draw(ItemPainter& painter, int drawFlags) override;

  // Host mode 1 tabs are at least this big.
  static constexpr int kMinTabWidth = 70;
  static constexpr int kMinTabHeight = 30;

 private:
  wxSize TabSize(ItemPainter& painter, const TableItemHud& page);
  void DrawGroupBackground(ItemPainter& painter, const TableItemHud& page);
  void DrawTab(ItemPainter& painter, const wxString& name, int x, int y, int w, int h, bool selected);

  ItemList pages_;
  std::vector<wxRect> tabRects_;
  std::vector<wxRect> pageOrigins_;
  std::vector<wxSize> pageSizes_;
  int tabRowWidth_ = 0;
  int selected_ = 0;
  FontSpec font_;
  bool fontValid_ = false;
  TabPalette palette_;
};
