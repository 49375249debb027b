// The window updater's test fixture: a registered updater over a table of
// the fake window system, probe items that record what reaches them, and a
// recorder of the popups and tooltips its cover asks for.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "core/fake_gui_executor.h"
#include "core/text_utils.h"
#include "display/item_test_support.h"
#include "display/items/item_table.h"
#include "display/updater/cover_child_windows.h"
#include "display/updater/window_updater_hud.h"
#include "display/windows/table_window_classes.h"
#include "display/windows/window_cover.h"
#include "platform/fake_windows.h"
#include "tracker/command_builder.h"

namespace updater_test {

using namespace items_test;

constexpr uint32_t kTable = 0x500001;
constexpr uint32_t kKey = 7;

// An item of a fixed size that records what reaches it.
class ProbeItem : public TableItemHud {
 public:
  ProbeItem(int id, int flags, int w, int h, bool takesClick = true)
      : TableItemHud(id, kItemText, "probe", flags), w_(w), h_(h), takesClick_(takesClick) {}
  void Measure(ItemPainter&, const ScaleRecord& scale) override {
    lastScale = scale;
    ++measures;
    SetSize(w_, h_);
  }
  bool OnClick(ItemHost&, wxPoint p, int) override {
    clicks.push_back(p);
    return takesClick_;
  }
  bool OnDoubleClick(ItemHost&, wxPoint) override {
    ++doubleClicks;
    return true;
  }
  void OnRightClick(ItemHost&, wxPoint) override { ++rightClicks; }
  wxString GetTooltip(wxPoint, wxRect*) override { return tooltip; }
  std::vector<wxPoint> clicks;
  int measures = 0;
  int doubleClicks = 0;
  int rightClicks = 0;
  wxString tooltip;
  ScaleRecord lastScale;

 private:
  int w_, h_;
  bool takesClick_;
};

inline HudCommand CreateCmd(uint32_t key, uint32_t flags = kCoverFitWidth | kCoverFitHeight, int baseW = 800,
                            int baseH = 600) {
  return CreateUpdater{.key = key,
                       .tableWindow = kTable,
                       .profiles = "Default||Tight",
                       .baseWidth = baseW,
                       .baseHeight = baseH,
                       .flags = flags};
}

// A child window of a cover that is only a rectangle on the screen.
class PlacedChild : public CoverChildWindow {
 public:
  explicit PlacedChild(wxRect rect = wxRect()) : rect_(rect) {}
  void Draw() override {}
  void Close() override {}
  uint32_t RestackAbove(uint32_t) override { return 0; }
  bool Covers(wxPoint screen) const override { return rect_.Contains(screen); }

 private:
  wxRect rect_;
};

// What the updater's cover asked to open, instead of the windows; a tooltip
// is given to the cover as a child without a window, so the cover knows it
// shows one.
class RecordingChildren : public CoverChildWindows {
 public:
  void OpenPopup(WindowUpdaterHud&, wxPoint screenPoint, const ItemList& rows) override {
    popups.emplace_back(screenPoint, rows.size());
  }
  void OpenImagePopup(const SharedPtr<WindowUpdaterHud>&, const wxString& image, wxPoint screenPoint) override {
    images.emplace_back(image, screenPoint);
  }
  void ShowTooltip(WindowCover& cover, wxPoint, const wxString& text) override {
    tooltips.push_back(text);
    cover.SetTooltip(std::make_unique<PlacedChild>());
  }
  std::vector<std::pair<wxPoint, size_t>> popups;  // point, rows
  std::vector<std::pair<wxString, wxPoint>> images;
  std::vector<wxString> tooltips;
};

class WindowUpdaterTest : public ItemTableTest {
 protected:
  void SetUp() override {
    ItemTableTest::SetUp();
    previous_ = SetTableWindowSystem(&windows);
    platform::FakeWindowSystem::Table table;
    table.client = {100, 50, 800, 600};
    table.window = {95, 20, 810, 635};
    table.title = "Table 1";
    windows.tables[kTable] = table;
  }
  void TearDown() override {
    ClearWindowUpdaters();
    WindowUpdaterHud::UpdateAll();
    SetTableWindowSystem(previous_);
    ItemTableTest::TearDown();
  }

  // A registered updater with its cover window made and drawn once; its tick
  // reads the test's pointer and clock, and its popups and tooltips are
  // recorded in `children` (the real ones with `realChildren`).
  WindowUpdaterHud::Ref Ready(uint32_t flags = kCoverFitWidth | kCoverFitHeight, bool realChildren = false) {
    WindowUpdaterHud::Create(kKey, kTable, "Default", SplitTokens("Default||Tight", "|"), wxSize(800, 600), 0, flags,
                             {[this] { return pointer; }, [this] { return now; }}, realChildren ? nullptr : children);
    gui.RunAll();
    WindowUpdaterHud::UpdateAll();
    return WindowUpdaterHud::Find(kKey);
  }
  // A shown probe on the updater at a normalized position, measured.
  std::shared_ptr<ProbeItem> AddProbe(WindowUpdaterHud& u, int id, double x, double y, int flags = 3, int w = 40,
                                      int h = 20, bool takesClick = true) {
    auto item = MakeItem<ProbeItem>(id, flags, w, h, takesClick);
    StoreItemRef(static_cast<uint32_t>(id), item);
    item->SetPosition(x, y);
    u.AddItem(item);
    u.ShowItem(item);
    u.RequestRedraw();
    WindowUpdaterHud::UpdateAll();
    return item;
  }
  void Mouse(WindowUpdaterHud& u, int kind, wxPoint p, int control = 0) {
    u.Cover()->QueueMouseEvent({kind, p.x, p.y, control});
    WindowUpdaterHud::UpdateAll();
  }
  // A button coming up as the cover reports a slow release: the left
  // button's release is followed by its click.
  void Release(WindowUpdaterHud& u, int kind, wxPoint p, int control = 0) {
    u.Cover()->QueueMouseEvent({kind, p.x, p.y, control});
    if (kind == kMouseLeftRelease) u.Cover()->QueueMouseEvent({kMouseClick, p.x, p.y, control});
    WindowUpdaterHud::UpdateAll();
  }
  wxPoint Centre(WindowUpdaterHud& u, const TableItemHud& item) {
    wxRect r = u.ItemRect(item);
    return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
  }
  platform::FakeOwnWindow* CoverWindow(WindowUpdaterHud& u) { return windows.Find(u.Cover()->WindowId()); }

  platform::FakeWindowSystem windows;
  platform::WindowSystem* previous_ = nullptr;
  FakeGuiExecutor gui;  // the cover's GUI-thread work runs when the test says so
  SentCommands sent;
  wxPoint pointer{0, 0};
  int64_t now = 10'000;
  std::shared_ptr<RecordingChildren> children = std::make_shared<RecordingChildren>();
};

}  // namespace updater_test
