/*
 * Tests the tabbed popup item that holds several page items. It checks the popup's measured size,
 * its tab and page rectangles, the page it shows, how it forwards clicks and tooltips, and its tab
 * colours. The pages are test items of fixed size that record clicks and answer tooltips inside
 * one rectangle, so each forwarded point can be checked against the popup's page origin. Each test
 * measures and draws the popup before clicking it or asking it for tooltips. Tracker options are
 * reset around each test because the second host mode changes the tab sizes.
 */
#include "core/tracker_options.h"
#include "display/item_test_support.h"
#include "display/items/table_item_hud_popup.h"
#include "display/paint/recording_painter.h"

#include <cstdlib>

using namespace items_test;

namespace {

// A page of a fixed size that remembers the clicks and answers tooltips.
class Page : public TableItemHud {
 public:
  // takesClicks sets both the clickable flag and the value OnClick returns.
  Page(const wxString& name, int w, int h, bool takesClicks = true)
      : TableItemHud(0, kItemText, name, takesClicks ? kItemFlagClickable : 0), w_(w), h_(h), takes_(takesClicks) {}
  void Measure(ItemPainter&, const ScaleRecord&) override { SetSize(w_, h_); }
  void Draw(ItemPainter& p, int) override { p.DrawText(GetName(), 0, 0); }
  bool OnClick(ItemHost&, wxPoint point, int) override {
    clicks.push_back(point);
    return takes_;
  }
  // Answers only inside 10,5 20x10, and fills `area` only when a pointer is given.
  wxString GetTooltip(wxPoint point, wxRect* area) override {
    if (!wxRect(10, 5, 20, 10).Contains(point)) return wxString();
    if (area) *area = wxRect(10, 5, 20, 10);
    return "tip of " + GetName();
  }
  std::vector<wxPoint> clicks;

 private:
  int w_, h_;
  bool takes_;
};

class PopupItem : public ::testing::Test {
 protected:
  void SetUp() override { ResetTrackerOptions(); }
  void TearDown() override { ResetTrackerOptions(); }
  // Three pages; names of 5 letters make tabs of int(4.5 x 5) + 10 = 32 by
  // 9 + 8 = 17 with the recording painter's GUI font.
  void MakeThree() {
    pages = {MakeItem<Page>("Stats", 100, 50), MakeItem<Page>("Hands", 60, 30), MakeItem<Page>("Notes", 80, 40)};
    popup = MakeItem<TableItemHudPopup>(wxPoint(400, 300), ItemList(pages.begin(), pages.end()));
    popup->Measure(painter, {});
    popup->Draw(painter, 0);
  }
  // The static_cast holds because every entry of `pages` is made as a Page.
  Page& PageAt(int i) { return static_cast<Page&>(*pages[size_t(i)]); }
  std::vector<SharedPtr<TableItemHud>> pages;
  SharedPtr<TableItemHudPopup> popup;
  RecordingPainter painter;
  FakeHost host;
};

TEST_F(PopupItem, ThreePagesMeasureTabsAndTheLargestPage) {
  MakeThree();
  // Tabs 3 x (3 + 32) + 3 = 108 wide; tab height + 3 = 20.
  EXPECT_EQ(popup->GetTabRowWidth(), 108);
  // Each page box is the page plus 6 across and 26 down, so 100x50 gives 106x76. The popup is the
  // wider of that box and the tab row, and it is 23 taller to make room for the tab row.
  EXPECT_EQ(popup->GetSize(), wxSize(std::max(106, 108), 20 + 3 + (20 + 50 + 6)));
  const std::vector<wxSize> sizes = {{106, 76}, {66, 56}, {86, 66}};
  EXPECT_EQ(popup->GetPageSizes(), sizes);
  // Tabs start at 3,3 and step by 35, which is 32 wide plus a gap of 3. The first page sits at
  // 3,23, below the tab row.
  const std::vector<wxRect> tabs = {{3, 3, 32, 17}, {38, 3, 32, 17}, {73, 3, 32, 17}};
  EXPECT_EQ(popup->GetTabRects(), tabs);
  EXPECT_EQ(popup->GetPageOrigins()[0], wxRect(3, 23, 100, 50));
  // The popup keeps the screen point it opened at.
  EXPECT_EQ(popup->GetX(), 400);
  EXPECT_EQ(popup->GetY(), 300);
}

TEST_F(PopupItem, ATabClickSelectsItsPageAndTheWindowTakesThatPagesSize) {
  MakeThree();
  // Before any click page 0 is selected, and the window is the tab row's width by that page box's
  // height.
  EXPECT_EQ(popup->WindowSize(), wxSize(108, 76));
  // The point 40,10 lies in the second tab (x 38 to 70), so page 1 is selected. The popup takes
  // the click itself and does not forward it.
  EXPECT_TRUE(popup->OnClick(host, wxPoint(40, 10), 0));
  EXPECT_EQ(popup->GetSelectedPage(), 1);
  // Narrower than the tab row: as wide as the tabs.
  EXPECT_EQ(popup->WindowSize(), wxSize(108, 56));
  RecordingPainter d;
  popup->Draw(d, 0);
  EXPECT_EQ(d.drawnTexts.back(), "Hands");
  EXPECT_TRUE(PageAt(1).clicks.empty());
}

// Tabs of 70x30 give a row of 3 x (3 + 70) + 3 = 222, and the pages start at 3 + 30 + 3 = 36.
TEST_F(PopupItem, SecondHostTabsAreAtLeast70By30) {
  SetSecondHostMode(true);
  MakeThree();
  const std::vector<wxRect> tabs = {{3, 3, 70, 30}, {76, 3, 70, 30}, {149, 3, 70, 30}};
  EXPECT_EQ(popup->GetTabRects(), tabs);
  EXPECT_EQ(popup->GetTabRowWidth(), 222);
  EXPECT_EQ(popup->GetPageOrigins()[0], wxRect(3, 36, 100, 50));
}

TEST_F(PopupItem, APageClickIsForwardedRelativeToThePageAndLogged) {
  MakeThree();
  LogCapture log;
  // The point 13,33 minus the page origin 3,23 gives 10,10 inside page 0.
  EXPECT_TRUE(popup->OnClick(host, wxPoint(13, 33), 0));
  ASSERT_EQ(PageAt(0).clicks.size(), 1u);
  EXPECT_EQ(PageAt(0).clicks[0], wxPoint(10, 10));
  EXPECT_EQ(log.Count("Sending click to table item: Stats; Type: Text; Clickable: true"), 1);
}

// With one page there are no tabs: the popup takes the page's size, and a click is declined and
// logged instead of forwarded.
TEST_F(PopupItem, OnePageDeclinesEveryClick) {
  auto page = MakeItem<Page>("Only", 50, 20);
  auto popup1 = MakeItem<TableItemHudPopup>(wxPoint(0, 0), ItemList{page});
  popup1->Measure(painter, {});
  popup1->Draw(painter, 0);
  EXPECT_EQ(popup1->GetSize(), wxSize(50, 20));
  LogCapture log;
  EXPECT_FALSE(popup1->OnClick(host, wxPoint(5, 5), 0));
  EXPECT_EQ(log.Count("Popup area array too small"), 1);
}

TEST_F(PopupItem, TooltipsOfThePageComeBackMovedByThePageOrigin) {
  MakeThree();
  wxRect area;
  // The point 15,29 is 12,6 inside page 0, within the page's tip rectangle, and the returned area
  // is that rectangle moved by 3,23. Without an area pointer the same point gives no tip, and a
  // point on the tab row gives none either.
  EXPECT_EQ(popup->GetTooltip(wxPoint(3 + 12, 23 + 6), &area), "tip of Stats");
  EXPECT_EQ(area, wxRect(13, 28, 20, 10));
  EXPECT_EQ(popup->GetTooltip(wxPoint(3 + 12, 23 + 6), nullptr), "");
  EXPECT_EQ(popup->GetTooltip(wxPoint(1, 1), &area), "");
}

// How one tab was drawn: its face, its text colour and its text hint.
struct DrawnTab {
  Argb face = 0, text = 0;
  std::string hint;
};

// Walks the recorded calls in order, keeping the last brush colour, font colour and hint seen, and
// returns them at the named tab's text call. The font colour is the hex after the last '#', and an
// unknown name gives an empty DrawnTab.
DrawnTab TabDrawn(const RecordingPainter& p, const std::string& name) {
  DrawnTab tab;
  for (const std::string& call : p.calls) {
    if (call.rfind("brush #", 0) == 0) tab.face = Argb(std::strtoul(call.c_str() + 7, nullptr, 16));
    if (call.rfind("font ", 0) == 0) tab.text = Argb(std::strtoul(call.c_str() + call.rfind('#') + 1, nullptr, 16));
    if (call.rfind("hint ", 0) == 0) tab.hint = call;
    if (call.rfind("text '" + name + "'", 0) == 0) return tab;
  }
  return {};
}

// The selected tab takes the palette's selectedFace and the other tab its face. Whatever text
// colour the palette pairs with each face, the drawn text must reach a contrast ratio of at least
// 4.5 against it.
TEST_F(PopupItem, TheSelectedTabWearsTheThemesSelectionAndEveryTabReadsInLightAndDarkThemes) {
  struct Theme {
    const char* name;
    TabPalette palette;
  };
  // Button and selection colours as a light and a dark GTK theme give them;
  // the odd one pairs its selection with a text colour that does not read.
  const Theme themes[] = {
      {"light", {0xFFF6F5F4, 0xFF2E3436, 0xFF3584E4, 0xFFFFFFFF, 0xFFFFFFFF}},
      {"dark", {0xFF353535, 0xFFEEEEEC, 0xFF15539E, 0xFFFFFFFF, 0xFF4A4A4A}},
      {"odd", {0xFFF0F0F0, 0xFF000000, 0xFF696969, 0xFF000000, 0xFFE3E3E3}},
  };
  for (const Theme& theme : themes) {
    SCOPED_TRACE(theme.name);
    pages = {MakeItem<Page>("Stats", 100, 50), MakeItem<Page>("Hands", 60, 30)};
    popup = MakeItem<TableItemHudPopup>(wxPoint(0, 0), ItemList(pages.begin(), pages.end()));
    popup->SetTabPalette(theme.palette);
    RecordingPainter p;
    popup->Measure(p, {});
    popup->Draw(p, 0);
    const DrawnTab selected = TabDrawn(p, "Stats"), other = TabDrawn(p, "Hands");
    EXPECT_EQ(selected.face, theme.palette.selectedFace);
    EXPECT_EQ(other.face, theme.palette.face);
    EXPECT_GE(ContrastRatio(selected.face, selected.text), 4.5) << std::hex << selected.text;
    EXPECT_GE(ContrastRatio(other.face, other.text), 4.5) << std::hex << other.text;
    // Both tabs draw their text as the drawing steps say: on an opaque face.
    EXPECT_EQ(selected.hint, "hint 5 opaque");
    EXPECT_EQ(other.hint, "hint 5 opaque");
  }
}

}  // namespace
