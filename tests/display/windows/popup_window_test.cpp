// Popup and tooltip windows, and the cards item, drawn for real through the
// whole-picture render into fake windows. The GUI library needs an X display
// (ctest runs under xvfb-run); skipped without.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <set>
#include <stdexcept>

#include <wx/image.h>

#include "core/bitmap_manager.h"
#include "core/tracker_options.h"
#include "display/item_test_support.h"
#include "display/items/table_item_hud_cards.h"
#include "display/items/table_item_hud_popup.h"
#include "display/render/render_pipeline.h"
#include "display/windows/open_menus.h"
#include "display/windows/screen_fit.h"
#include "display/windows/window_cover.h"
#include "display/windows/window_popup.h"
#include "display/windows/window_tooltip.h"
#include "platform/fake_windows.h"
#include "support/temp_tree.h"
// Last: Xlib defines names the code above uses.
#include "support/gui_test.h"
#include "support/x_test_server.h"

using namespace items_test;
using platform::FakeOwnWindow;
using platform::FakeWindowSystem;
using platform::PointerEvent;
using platform::ScreenRect;

namespace {

bool WxReady() {
  // The GUI font comes from the GTK theme, which needs GTK on a display: the
  // test process's private server, shared with the other X tests.
  const bool ready = wxtest::StartWxLibraryOnTestServer();
  if (ready) wxtest::AddPngHandler();
  return ready;
}

constexpr std::uint8_t Alpha(std::uint32_t p) { return std::uint8_t(p >> 24); }

PointerEvent Pointer(PointerEvent::Action action, int button, int x, int y, int rootX, int rootY,
                     bool control = false) {
  PointerEvent e;
  e.action = action;
  e.button = button;
  e.x = x;
  e.y = y;
  e.rootX = rootX;
  e.rootY = rootY;
  e.control = control;
  return e;
}

// A page of a fixed size painted in one opaque colour; it takes clicks when told.
class Page : public TableItemHud {
 public:
  Page(const wxString& name, int w, int h, bool takes = false)
      : TableItemHud(0, kItemText, name, kItemFlagClickable), w_(w), h_(h), takes_(takes) {}
  void Measure(ItemPainter&, const ScaleRecord&) override { SetSize(w_, h_); }
  void Draw(ItemPainter& p, int) override {
    p.SetBrush(0xFF3366CC);
    p.DrawRectangle(0, 0, w_, h_);
  }
  bool OnClick(ItemHost&, wxPoint point, int) override {
    clicks.push_back(point);
    return takes_;
  }
  wxString GetTooltip(wxPoint, wxRect* area) override {
    if (area) *area = wxRect(0, 0, w_, h_);
    return tooltip;
  }
  std::vector<wxPoint> clicks;
  wxString tooltip;

 private:
  int w_, h_;
  bool takes_;
};

class WindowsOnFakeScreen : public ItemTableTest {
 protected:
  using Kind = PopupPixelBudget::Kind;
  static constexpr uint32_t kTable = 0x600001;
  void SetUp() override {
    if (!WxReady()) GTEST_SKIP() << "no X display";
    ItemTableTest::SetUp();
    ResetTrackerOptions();
    SetDisplayRectsSource([] { return std::vector<wxRect>{wxRect(0, 0, 1600, 1000)}; });
    FakeWindowSystem::Table table;
    table.client = {100, 50, 800, 600};
    table.window = {100, 50, 800, 600};
    system.tables[kTable] = table;
    cover = MakeCover();
    ASSERT_TRUE(cover->Create());
    cover->TrackTable();  // the first tick shows the cover
  }
  // A cover over the table whose popups take their pixels from `budget`.
  std::unique_ptr<WindowCover> MakeCover() {
    return std::make_unique<WindowCover>(kTable, 800, 600, 0x3, CoverSettings{}, &system, budget);
  }
  void TearDown() override {
    cover.reset();
    SetDisplayRectsSource(nullptr);
    BitmapManager::Instance().Clear();
    ResetTrackerOptions();
    ItemTableTest::TearDown();
  }
  // `item` drawn alone into a window of its own, `room` beyond its size; the
  // window, whose pixels the test reads, lives as long as the test.
  const FakeOwnWindow* RenderAlone(const ItemRef& item, wxSize room = wxSize(0, 0), ScaleRecord scale = {}) {
    rendered.push_back(system.CreateOwnWindow({"t", "c", "", {0, 0, 1, 1}}, nullptr));
    RenderSpec spec;
    spec.scale = scale;
    spec.fit = [room](const ItemList& items) { return items[0]->GetSize() + room; };
    PictureRefusals refusals;
    EXPECT_TRUE(RenderItems({item}, spec, rendered.back().get(), refusals));
    return static_cast<const FakeOwnWindow*>(rendered.back().get());
  }
  // The popup the cover (`on`, else the fixture's) opened, or nullptr when
  // it refused it.
  WindowPopup* TryOpen(const ItemList& pages, wxPoint at, Kind kind = Kind::kStatistics, WindowCover* on = nullptr) {
    WindowCover& target = on ? *on : *cover;
    WindowPopup* made = nullptr;
    target.OpenPopup([&] {
      std::unique_ptr<WindowPopup> popup =
          WindowPopup::Open(target, host, lock, MakeItem<TableItemHudPopup>(at, pages), kind);
      made = popup.get();
      return popup;
    });
    return made;
  }
  WindowPopup& Open(const ItemList& pages, wxPoint at) {
    WindowPopup* popup = TryOpen(pages, at);
    if (popup == nullptr) throw std::runtime_error("the popup did not open");
    return *popup;
  }
  FakeOwnWindow* WindowOf(uint32_t id) { return system.Find(id); }

  FakeWindowSystem system;
  PopupPixelBudget budget;
  std::unique_ptr<WindowCover> cover;
  std::vector<std::unique_ptr<platform::OwnWindow>> rendered;  // RenderAlone's windows
  FakeHost host;
  std::recursive_mutex lock;
};

TEST_F(WindowsOnFakeScreen, APopupOpensAtItsPointAboveTheCoverAndATabResizesIt) {
  WindowPopup& popup =
      Open({MakeItem<Page>("Stats", 100, 50), MakeItem<Page>("Hands", 60, 30), MakeItem<Page>("Notes", 80, 40)},
           wxPoint(300, 200));
  FakeOwnWindow* window = WindowOf(popup.WindowId());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->spec().title, "Ardentview4TablePopup");
  EXPECT_EQ(window->spec().className, "avTablePopupClass");
  EXPECT_TRUE(window->shown());
  cover->RestackAddedPopups();  // the tick puts it right above the cover
  EXPECT_EQ(window->stackedAbove(), cover->WindowId());
  EXPECT_EQ(window->rect().x, 300);
  EXPECT_EQ(window->rect().y, 200);
  const ScreenRect first = window->rect();
  // The selected page's blue shows below the tabs; the tab row is not transparent.
  const wxRect origin = popup.Item()->GetPageOrigins()[0];
  EXPECT_EQ(window->PixelAt(origin.x + 5, origin.y + 5), 0xFF3366CCu);
  EXPECT_EQ(Alpha(window->PixelAt(popup.Item()->GetTabRects()[1].x + 5, 10)), 255);

  const wxRect tab = popup.Item()->GetTabRects()[2];
  window->SendPointer(Pointer(PointerEvent::Action::Press, 1, tab.x + 3, tab.y + 3, 0, 0));
  window->SendPointer(Pointer(PointerEvent::Action::Release, 1, tab.x + 3, tab.y + 3, 0, 0));
  EXPECT_EQ(popup.Item()->GetSelectedPage(), 2);
  EXPECT_LT(window->rect().height, first.height) << "the third page is lower than the first";
  EXPECT_EQ(window->rect().x, 300);
  EXPECT_FALSE(popup.IsClosed());
}

// Popup and tooltip windows keep no copy of their pictures: what they lose
// (shown again with their table) they draw again at once.
TEST_F(WindowsOnFakeScreen, PopupsAndTooltipsDrawAgainWhatTheirWindowsLose) {
  WindowPopup& popup = Open({MakeItem<Page>("Stats", 100, 50)}, wxPoint(300, 200));
  WindowTooltip tooltip(&system, wxPoint(200, 300), "VPIP 23;PFR 18");
  for (FakeOwnWindow* window : {WindowOf(popup.WindowId()), system.windows().back()}) {
    ASSERT_NE(window, nullptr);
    const std::vector<std::uint32_t> before = window->pixels();
    window->LosePixels({0, 0, 20, 20});
    EXPECT_EQ(window->pixels(), before) << window->spec().title;
  }
}

TEST_F(WindowsOnFakeScreen, APopupNearTheEdgeIsKeptOnTheDisplay) {
  WindowPopup& popup = Open({MakeItem<Page>("Only", 200, 120)}, wxPoint(1550, 990));
  EXPECT_EQ(popup.Rect(), wxRect(1600 - 2 - 200, 1000 - 2 - 120, 200, 120));
  EXPECT_EQ(WindowOf(popup.WindowId())->rect(), (ScreenRect{1398, 878, 200, 120}));
}

// However large its picture, a popup window is never larger than the display
// it opens on (its picture is cut there), so the X server never holds more
// than a display's worth for it.
TEST_F(WindowsOnFakeScreen, APopupIsCutToTheDisplayItOpensOn) {
  SetDisplayRectsSource([] { return std::vector<wxRect>{wxRect(0, 0, 1600, 1000), wxRect(1600, 0, 1280, 1024)}; });
  const struct {
    int w, h;
    wxPoint at;
    ScreenRect window;
  } cases[] = {
      {4000, 6000, {20, 20}, {0, 0, 1600, 1000}},   {200, 3000, {300, 200}, {300, 0, 200, 1000}},
      {3000, 100, {300, 950}, {0, 898, 1600, 100}}, {4000, 6000, {1700, 50}, {1600, 0, 1280, 1024}},
      {200, 120, {300, 200}, {300, 200, 200, 120}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " at " << c.at.x << "," << c.at.y);
    WindowPopup& popup = Open({MakeItem<Page>("Only", c.w, c.h)}, c.at);
    const FakeOwnWindow* window = WindowOf(popup.WindowId());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->rect(), c.window);
    EXPECT_EQ(popup.Rect(), wxRect(c.window.x, c.window.y, c.window.width, c.window.height));
    EXPECT_EQ(window->pixels().size(), size_t(c.window.width) * size_t(c.window.height)) << "the picture pushed";
    EXPECT_EQ(window->PixelAt(c.window.width - 1, c.window.height - 1), 0xFF3366CCu) << "the page fills it";
    cover->DestroyAllPopups();
    cover->FreeClosedPopups();
  }
}

// The open popups of all covers share one budget of pixels: image popups
// 8,388,608 of them, every popup together 10,485,760. A flood of
// display-sized image popups over several covers stops there, with one line
// per run of refusals; statistics popups still open beside them; a closed
// popup and a gone cover give their pixels back.
TEST_F(WindowsOnFakeScreen, TheOpenPopupsOfAllCoversShareOnePixelBudget) {
  LogCapture log;
  const auto page = [](int w, int h) { return ItemList{MakeItem<Page>("Only", w, h)}; };
  std::unique_ptr<WindowCover> other = MakeCover();
  ASSERT_TRUE(other->Create());
  // Five image popups of 1600 x 1000 over two covers, the sixth not.
  for (int i = 0; i < 5; ++i)
    ASSERT_NE(TryOpen(page(1600, 1000), wxPoint(0, 0), Kind::kImage, i % 2 ? other.get() : nullptr), nullptr) << i;
  const size_t windows = system.windows().size();
  EXPECT_EQ(TryOpen(page(1600, 1000), wxPoint(0, 0), Kind::kImage, other.get()), nullptr);
  EXPECT_EQ(TryOpen(page(700, 700), wxPoint(0, 0), Kind::kImage), nullptr);
  EXPECT_EQ(system.windows().size(), windows) << "a refused popup makes no window";
  EXPECT_EQ(log.Count("[WindowCover] Popup refused: 1600 x 1000 pixels beside the open image popups pass the "
                      "covers' 8388608 pixels"),
            1);
  EXPECT_EQ(log.Count("Popup refused"), 1) << "one line for the run";
  EXPECT_NE(TryOpen(page(300, 200), wxPoint(0, 0), Kind::kImage), nullptr) << "what fits still opens";
  // Statistics popups have what the image popups leave of all pixels.
  EXPECT_NE(TryOpen(page(1600, 1000), wxPoint(0, 0), Kind::kStatistics, other.get()), nullptr);
  EXPECT_EQ(TryOpen(page(1600, 1000), wxPoint(0, 0)), nullptr);
  EXPECT_EQ(log.Count("[WindowCover] Popup refused: 1600 x 1000 pixels beside the open popups pass the covers' "
                      "10485760 pixels"),
            1);
  EXPECT_EQ(budget.Used(), 5 * 1'600'000 + 60'000 + 1'600'000);

  // A page turned to a larger page keeps the window's size when the room is gone.
  WindowPopup& tabs = Open({MakeItem<Page>("Small", 600, 300), MakeItem<Page>("Large", 1600, 990)}, wxPoint(0, 0));
  const wxRect before = tabs.Rect();
  const wxRect tab = tabs.Item()->GetTabRects()[1];
  tabs.OnLeftUp(wxPoint(tab.x + 3, tab.y + 3));
  EXPECT_EQ(tabs.Item()->GetSelectedPage(), 1);
  EXPECT_EQ(tabs.Rect(), before);
  EXPECT_EQ(WindowOf(tabs.WindowId())->rect().width, before.width);
  EXPECT_EQ(log.Count("Popup refused"), 3);

  // A closed popup makes room at once; a gone cover gives all of its back.
  cover->RemovePopup(cover->popups()[1].get());
  EXPECT_NE(TryOpen(page(1600, 1000), wxPoint(0, 0), Kind::kImage), nullptr) << "a closed popup made room";
  other.reset();
  EXPECT_EQ(budget.Used(), 3 * 1'600'000 + 60'000 + before.width * before.height);
  cover->DestroyAllPopups();
  EXPECT_EQ(budget.Used(), 0);
  EXPECT_EQ(budget.UsedByImages(), 0);
}

// On a 3840 x 2160 display an image popup is cut to the display, and a
// statistics popup of a tall page at twice 96 dpi still opens beside it.
TEST_F(WindowsOnFakeScreen, AStatisticsPopupOpensBesideADisplaySizedImagePopup) {
  SetDisplayRectsSource([] { return std::vector<wxRect>{wxRect(0, 0, 3840, 2160)}; });
  WindowPopup* image = TryOpen({MakeItem<Page>("Image", 4000, 6000)}, wxPoint(0, 0), Kind::kImage);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Rect(), wxRect(0, 0, 3840, 2160));
  EXPECT_NE(TryOpen({MakeItem<Page>("Stats", 1000, 2000)}, wxPoint(300, 100)), nullptr);
  EXPECT_EQ(TryOpen({MakeItem<Page>("Image", 4000, 6000)}, wxPoint(0, 0), Kind::kImage), nullptr);
}

TEST_F(WindowsOnFakeScreen, DragsMoveThePopupWithoutAClick) {
  auto page = MakeItem<Page>("Only", 120, 80, true);
  WindowPopup& popup = Open({page}, wxPoint(300, 200));
  FakeOwnWindow* window = WindowOf(popup.WindowId());
  using A = PointerEvent::Action;
  // CTRL with the left button.
  window->SendPointer(Pointer(A::Press, 1, 10, 10, 310, 210, true));
  window->SendPointer(Pointer(A::Move, 0, 20, 15, 510, 410, true));
  window->SendPointer(Pointer(A::Release, 1, 20, 15, 510, 410, true));
  EXPECT_EQ(window->rect().x, 500);
  EXPECT_EQ(window->rect().y, 400);
  // The right button, also without CTRL.
  window->SendPointer(Pointer(A::Press, 3, 5, 5, 505, 405));
  window->SendPointer(Pointer(A::Move, 0, 6, 6, 605, 305));
  window->SendPointer(Pointer(A::Release, 3, 6, 6, 605, 305));
  window->SendPointer(Pointer(A::Move, 0, 9, 9, 700, 700));
  EXPECT_EQ(window->rect().x, 600);
  EXPECT_EQ(window->rect().y, 300);
  EXPECT_TRUE(static_cast<Page&>(*page).clicks.empty());
  EXPECT_FALSE(popup.IsClosed());
}

TEST_F(WindowsOnFakeScreen, ADeclinedClickClosesThePopupWhichIsFreedAtTheNextTick) {
  WindowPopup& first = Open({MakeItem<Page>("A", 40, 20)}, wxPoint(100, 100));
  Open({MakeItem<Page>("B", 40, 20)}, wxPoint(400, 100));
  FakeOwnWindow* window = WindowOf(first.WindowId());
  LogCapture log;
  using A = PointerEvent::Action;
  window->SendPointer(Pointer(A::Press, 1, 5, 5, 105, 105));
  window->SendPointer(Pointer(A::Release, 1, 5, 5, 105, 105));
  EXPECT_EQ(log.Count("Destroying all popups"), 1);
  EXPECT_TRUE(cover->popups().empty());
  EXPECT_FALSE(window->shown());
  // A closed popup takes no more events.
  window->SendPointer(Pointer(A::Release, 1, 5, 5, 105, 105));
  EXPECT_EQ(log.Count("Destroying popup"), 2);
  cover->FreeClosedPopups();
  EXPECT_EQ(system.windows().size(), 1u) << "only the cover's window is left";
}

TEST_F(WindowsOnFakeScreen, TheTooltipIsAWhiteBoxWithADarkOutlineAndDarkText) {
  WindowTooltip tooltip(&system, wxPoint(200, 300), "VPIP 23;PFR 18");
  ASSERT_TRUE(tooltip.HasWindow());
  FakeOwnWindow* window = system.windows().back();
  EXPECT_EQ(window->spec().title, "Ardentview3TableTooltip");
  EXPECT_TRUE(window->shown());
  const ScreenRect r = window->rect();
  EXPECT_EQ(r.x, 200);
  EXPECT_GT(r.y, 300) << "below the pointer";
  EXPECT_EQ(window->PixelAt(0, 0), 0xFF000000u);
  EXPECT_EQ(window->PixelAt(r.width - 1, r.height / 2), 0xFF000000u);
  EXPECT_EQ(window->PixelAt(1, 1), 0xFFFFFFFFu);
  std::set<std::uint32_t> colours;
  int dark = 0;
  for (int y = 1; y < r.height - 1; ++y)
    for (int x = 1; x < r.width - 1; ++x) {
      const std::uint32_t p = window->PixelAt(x, y);
      EXPECT_EQ(Alpha(p), 255);
      const int grey = ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
      dark += grey < 3 * 100;
    }
  EXPECT_GT(dark, 20) << "dark text on the white box";
}

TEST_F(WindowsOnFakeScreen, TooltipTextKeepsFromTheRightAndBottomEdgesWhatItKeepsFromTheLeftAndTop) {
  for (const char* text : {"Hands 1200", "VPIP 23;PFR 18", "WWWW", "0/0"}) {
    SCOPED_TRACE(text);
    WindowTooltip tooltip(&system, wxPoint(200, 300), text);
    const FakeOwnWindow* window = system.windows().back();
    const int w = window->rect().width, h = window->rect().height;
    int left = w, right = -1, top = h, bottom = -1;
    for (int y = 1; y < h - 1; ++y)
      for (int x = 1; x < w - 1; ++x)
        if (const std::uint32_t p = window->PixelAt(x, y);
            std::min({p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF}) < 224) {
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
    ASSERT_GE(right, 0) << "no text";
    EXPECT_GE(left, 3);
    EXPECT_GE(top, 3);
    EXPECT_LE(right, w - 1 - 3) << "the text touches the right edge";
    EXPECT_LE(bottom, h - 1 - 3) << "the text touches the bottom edge";
  }
}

TEST_F(WindowsOnFakeScreen, NoTooltipShowsWhileAMenuIsOpen) {
  WindowTooltip before(&system, wxPoint(200, 300), "VPIP 23");
  FakeOwnWindow* shown = system.windows().back();
  ASSERT_TRUE(shown->shown());
  {
    OpenMenuScope menu;
    EXPECT_TRUE(AnyMenuOpen());
    EXPECT_FALSE(shown->shown()) << "an open tooltip hides when a menu opens";
    WindowTooltip during(&system, wxPoint(200, 300), "PFR 18");
    EXPECT_TRUE(during.HasWindow());
    EXPECT_FALSE(system.windows().back()->shown()) << "a tooltip showed over the menu";
  }
  EXPECT_FALSE(AnyMenuOpen());
  WindowTooltip after(&system, wxPoint(200, 300), "3B 7");
  EXPECT_TRUE(system.windows().back()->shown());
}

TEST_F(WindowsOnFakeScreen, ALongTooltipStaysOnTheDisplay) {
  SetDisplayRectsSource([] { return std::vector<wxRect>{wxRect(0, 0, 400, 300)}; });
  wxString text;
  for (int i = 0; i < 300; ++i) text += "a long tooltip text from the tracker ";
  text += ";more";
  for (int i = 0; i < 100; ++i) text += ";another line";
  WindowTooltip tooltip(&system, wxPoint(350, 280), text);
  const wxRect r = tooltip.Rect();
  EXPECT_TRUE(wxRect(0, 0, 400, 300).Contains(r)) << r.x << "," << r.y << " " << r.width << "x" << r.height;
  EXPECT_EQ(system.windows().back()->rect().width, r.width);
}

TEST_F(WindowsOnFakeScreen, PopupsHideShowMoveAndRestackWithTheirTable) {
  WindowPopup& first = Open({MakeItem<Page>("A", 40, 20)}, wxPoint(300, 200));
  WindowPopup& second = Open({MakeItem<Page>("B", 40, 20)}, wxPoint(500, 200));
  FakeOwnWindow* a = WindowOf(first.WindowId());
  FakeOwnWindow* b = WindowOf(second.WindowId());
  FakeOwnWindow* coverWindow = WindowOf(cover->WindowId());
  ASSERT_TRUE(coverWindow->shown());
  const auto& table = [&]() -> FakeWindowSystem::Table& { return system.tables[kTable]; };
  struct Step {
    const char* what;
    std::function<void()> change;
    bool shown;
    wxPoint a;  // the first popup's place after the step
  };
  const Step steps[] = {
      {"moved", [&] { table().client.x += 50, table().client.y += 30; }, true, {350, 230}},
      {"minimised", [&] { table().minimised = true; }, false, {350, 230}},
      {"moved while minimised", [&] { table().client.x -= 100; }, false, {350, 230}},
      {"restored", [&] { table().minimised = false; }, true, {250, 230}},
      {"shaded", [&] { table().shaded = true; }, false, {250, 230}},
      {"unshaded", [&] { table().shaded = false; }, true, {250, 230}},
      {"resized in place", [&] { table().client.width -= 100; }, true, {250, 230}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    cover->TrackTable();
    EXPECT_EQ(coverWindow->shown(), step.shown);
    EXPECT_EQ(a->shown(), step.shown);
    EXPECT_EQ(b->shown(), step.shown);
    EXPECT_EQ(wxPoint(a->rect().x, a->rect().y), step.a);
    EXPECT_EQ(first.Rect().GetTopLeft(), step.a);
    EXPECT_EQ(b->rect().x - a->rect().x, 200) << "both popups keep their place";
  }
  // Raised: the cover goes above the table and the popups above the cover.
  a->RestackAbove(0);
  b->RestackAbove(0);
  ++table().stacking;
  cover->TrackTable();
  EXPECT_EQ(a->stackedAbove(), cover->WindowId());
  EXPECT_EQ(b->stackedAbove(), a->Id());
}

// A popup's own tooltip shows above it, over the cover's, which lies under
// every popup; when the table moves, the popup keeps its place beside it and
// the tooltips go, as the pointer stayed where it was.
TEST_F(WindowsOnFakeScreen, APopupsTooltipShowsAboveItAndGoesWhenTheTableMoves) {
  auto page = MakeItem<Page>("Stats", 120, 80);
  static_cast<Page&>(*page).tooltip = "VPIP 23";
  WindowPopup& popup = Open({page}, wxPoint(300, 200));
  FakeOwnWindow* window = WindowOf(popup.WindowId());
  using A = PointerEvent::Action;
  const auto restOnThePage = [&] {
    window->SendPointer(Pointer(A::Move, 0, 10, 10, 310, 210));
    ASSERT_TRUE(window->FireTimer(WindowPopup::kTooltipTimerId)) << "no tooltip delay";
    ASSERT_NE(popup.Tooltip(), nullptr);
  };
  restOnThePage();
  cover->SetTooltip(std::make_unique<WindowTooltip>(&system, wxPoint(250, 150), "PFR 18", cover->WindowId()));
  FakeOwnWindow* own = system.windows().back();
  EXPECT_EQ(own->stackedAbove(), cover->WindowId()) << "the cover's tooltip lies right above the cover";
  EXPECT_EQ(window->stackedAbove(), own->Id()) << "the popup lies above the cover's tooltip";
  // The popup's tooltip is the window right above the popup.
  const auto tooltipAbovePopup = std::count_if(system.windows().begin(), system.windows().end(), [&](auto* w) {
    return w->spec().title == "Ardentview3TableTooltip" && w->stackedAbove() == window->Id() && w->shown();
  });
  EXPECT_EQ(tooltipAbovePopup, 1);

  system.tables[kTable].client.x += 50;
  cover->TrackTable();
  EXPECT_EQ(window->rect().x, 350) << "the popup keeps its place beside the table";
  EXPECT_EQ(popup.Tooltip(), nullptr) << "the popup's tooltip rode off with it";
  EXPECT_FALSE(cover->HasTooltip()) << "the cover's tooltip rode off with it";
  EXPECT_FALSE(window->timers().count(WindowPopup::kTooltipTimerId));
  // The next rest on the page starts a new delay.
  restOnThePage();
}

TEST_F(WindowsOnFakeScreen, APopupOpenedOverAPutAwayTableShowsWithTheTable) {
  system.tables[kTable].minimised = true;
  cover->TrackTable();
  WindowPopup& popup = Open({MakeItem<Page>("A", 40, 20)}, wxPoint(300, 200));
  EXPECT_FALSE(WindowOf(popup.WindowId())->shown());
  system.tables[kTable].minimised = false;
  cover->TrackTable();
  EXPECT_TRUE(WindowOf(popup.WindowId())->shown());
}

TEST_F(WindowsOnFakeScreen, ARefusedPictureIsLoggedUnderTheRefusingWindowsName) {
  LogCapture log;
  system.refusePictures = true;
  Open({MakeItem<Page>("Only", 40, 20)}, wxPoint(100, 100));
  WindowTooltip tooltip(&system, wxPoint(200, 300), "VPIP 23");
  EXPECT_EQ(log.Count("[WindowPopup] (Error) Unable to UpdateLayeredWindow (GLE: 0)"), 1);
  EXPECT_EQ(log.Count("[WindowTooltip] (Error) Unable to UpdateLayeredWindow (GLE: 0)"), 1);
  EXPECT_EQ(log.Count("[WindowUpdateServer]"), 0) << "the cover's name is the cover's";
}

// A deck of 13 x 4 cells of 8 x 6 pixels, each of its own colour.
std::uint32_t CellColour(int rank, int suit) {
  return 0xFF000000u | (rank * 16 + 8) << 16 | (suit * 50 + 20) << 8 | 200;
}

// A deck in `tree` with cells of w x h, each of its own colour: host mode 1's
// (`Images/Deck`), or host mode 0's in the theme "Dark".
void UseDeck(TempTree& tree, int w, int h, bool secondHost = true) {
  wxImage deck(13 * w, 4 * h);
  for (int suit = 0; suit < 4; ++suit)
    for (int rank = 0; rank < 13; ++rank) {
      const std::uint32_t c = CellColour(rank, suit);
      deck.SetRGB(wxRect(rank * w, suit * h, w, h), (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
    }
  const std::string folder = secondHost ? "data/Images/Deck" : "data/Themes/Dark/Deck";
  tree.MakeDir(folder);
  ASSERT_TRUE(deck.SaveFile(tree.Path(folder + "/cards-4.png"), wxBITMAP_TYPE_PNG));
  SetDataDirectory(wxString::FromUTF8(tree.Path("data")));
  SetThemeDeck(secondHost ? "" : "Dark");
  SetSecondHostMode(secondHost);
}

// A card's face is the cell in its rank's column (2 at the left .. the ace at
// the right) and its suit's row (clubs, diamonds, hearts, spades from the
// top), in the deck of either host mode.
TEST_F(WindowsOnFakeScreen, EachCardTakesTheCellOfItsRanksColumnAndItsSuitsRow) {
  for (bool secondHost : {false, true}) {
    SCOPED_TRACE(secondHost ? "host mode 1" : "host mode 0");
    TempTree tree;
    UseDeck(tree, 8, 6, secondHost);
    auto cards = MakeItem<TableItemHudCards>(1, 0.0, 0.0, /*cardsOnly=*/true, 1.0);
    cards->SetCards("2c,9d,Th,As", "", 0, -1, -1, -1);
    const FakeOwnWindow* fake = RenderAlone(cards);
    ASSERT_EQ(cards->GetSize(), wxSize(4 * 8, 6));
    const struct { int rank, suit; } cells[] = {{0, 0}, {7, 1}, {8, 2}, {12, 3}};
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(fake->PixelAt(i * 8 + 3, 2), CellColour(cells[i].rank, cells[i].suit)) << "face " << i;
    BitmapManager::Instance().Clear();
  }
}

TEST_F(WindowsOnFakeScreen, CardsShowTheRightFacesOnAPanelWithoutHalfTransparentEdges) {
  TempTree tree;
  UseDeck(tree, 8, 6);

  auto cards = MakeItem<TableItemHudCards>(1, 0.0, 0.0, false, 1.0);
  cards->SetCards("Ah,Kd", "", 0, -1, -1, -1);
  auto faded = MakeItem<TableItemHudCards>(2, 0.0, 0.0, true, 0.5);
  faded->SetCards("2c,Ts", "", 0, -1, -1, -1);
  for (const auto& item : {ItemRef(cards), ItemRef(faded)}) {
    const FakeOwnWindow* fake = RenderAlone(item);
    if (item.get() == cards.get()) {
      ASSERT_EQ(cards->GetSize(), wxSize(2 * 8 + 10, 6 + 30));
      EXPECT_EQ(fake->PixelAt(5 + 3, 5 + 2), CellColour(12, 2)) << "ace of hearts";
      EXPECT_EQ(fake->PixelAt(5 + 8 + 3, 5 + 2), CellColour(11, 1)) << "king of diamonds";
      EXPECT_EQ(Alpha(fake->PixelAt(0, 0)), 0);
      EXPECT_EQ(Alpha(fake->PixelAt(25, 35)), 0);
      // The panel around the faces: alpha 0 or 225, nothing in between.
      std::set<int> alphas;
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 26; ++x) alphas.insert(Alpha(fake->PixelAt(x, y)));
      for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 4; ++x) alphas.insert(Alpha(fake->PixelAt(x, y)));
      EXPECT_EQ(alphas, (std::set<int>{0, 225}));
      EXPECT_EQ(fake->PixelAt(3, 20), 0xE1000000u) << "black inside";
    } else {
      ASSERT_EQ(faded->GetSize(), wxSize(16, 6));
      for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(Alpha(fake->PixelAt(x, y)), 127) << x << "," << y;
    }
  }
}

// The panel keeps the size of the first cards shown: faces of more cards end
// at its edge.
TEST_F(WindowsOnFakeScreen, FacesOfMoreCardsThanThePanelWasMadeForEndAtItsEdge) {
  TempTree tree;
  UseDeck(tree, 8, 6);
  auto cards = MakeItem<TableItemHudCards>(1, 0.0, 0.0, false, 1.0);
  cards->SetCards("Ah", "", 0, -1, -1, -1);
  MeasureItems({ItemRef(cards)}, ScaleRecord{});
  cards->SetCards("Ah,Kd,Qs,Jc,Th", "", 0, -1, -1, -1);
  // Room to the right of the panel, where the faces would go on.
  const FakeOwnWindow* fake = RenderAlone(cards, wxSize(60, 0));
  ASSERT_EQ(cards->GetSize(), wxSize(8 + 10, 6 + 30)) << "the panel made for one card";
  EXPECT_EQ(fake->PixelAt(5 + 8 + 3, 5 + 2), CellColour(11, 1)) << "the second face, up to the edge";
  for (int y = 0; y < 36; ++y)
    for (int x = 18; x < 18 + 60; ++x) ASSERT_EQ(Alpha(fake->PixelAt(x, y)), 0) << x << "," << y;
}

// Without equities the panel is centred by its unscaled size, so on a table
// drawn larger it reaches past the item's own rectangle: it is drawn whole,
// up to its right and bottom edges.
TEST_F(WindowsOnFakeScreen, ACardsPanelOnALargerTableIsDrawnWhole) {
  TempTree tree;
  UseDeck(tree, 40, 56);
  auto cards = MakeItem<TableItemHudCards>(1, 0.0, 0.0, false, 1.0);
  cards->SetCards("Ah", "", 0, -1, -1, -1);
  ScaleRecord scale;
  scale.imageScale = 1.5;
  const FakeOwnWindow* fake = RenderAlone(cards, wxSize(40, 40), scale);
  const wxSize panel = cards->GetNarrowPanelSize();
  ASSERT_EQ(cards->GetSize(), wxSize(panel.x * 3 / 2, panel.y * 3 / 2));
  // The panel's right and bottom edges lie at the offset plus the item's size.
  const int right = (cards->GetWidth() - panel.x) / 2 + cards->GetWidth();
  const int bottom = (cards->GetHeight() - panel.y) / 2 + cards->GetHeight();
  EXPECT_GT(Alpha(fake->PixelAt(right - 3, bottom - cards->GetHeight() / 2)), 0) << "the panel's right edge";
  EXPECT_GT(Alpha(fake->PixelAt(right - cards->GetWidth() / 2, bottom - 3)), 0) << "the panel's bottom edge";
}

TEST_F(WindowsOnFakeScreen, EquityLinesKeepThePanelsInsetFromItsRightBorder) {
  TempTree tree;
  UseDeck(tree, 40, 56);
  SetShowEquityPercentages(true);
  auto cards = MakeItem<TableItemHudCards>(1, 0.0, 0.0, false, 1.0);
  cards->SetCards("Ah,Kd", "", 0, 0.62, 0.30, 1.0);
  const FakeOwnWindow* fake = RenderAlone(cards);
  // The wide panel: 2 x 40 + 50 by 56 + 30, the lines from x = 90.
  ASSERT_EQ(cards->GetSize(), wxSize(130, 86));
  int right = -1;
  for (int y = 2; y < 84; ++y)
    for (int x = 90; x < 128; ++x)
      if (const std::uint32_t p = fake->PixelAt(x, y); ((p >> 16) & 0xFF) > 60) right = std::max(right, x);
  ASSERT_GT(right, 90) << "no equity lines";
  EXPECT_LE(right, 129 - 5) << "the lines come nearer the right border than the faces to the left one";
}

}  // namespace
