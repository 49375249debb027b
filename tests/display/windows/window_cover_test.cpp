// The cover window's behaviour on the fake window system.

#include "display/windows/window_cover.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "core/dpi.h"
#include "core/log.h"
#include "core/tracker_options.h"
#include "support/temp_tree.h"

#include "display/render/picture_push.h"
#include "display/windows/table_window_classes.h"
#include "platform/fake_windows.h"

namespace {

using platform::FakeOwnWindow;
using platform::FakeWindowSystem;
using platform::PointerEvent;
using platform::ScreenRect;

// kTable keys the fake table in the window system, and kFrame is the frame that a plain cover is
// expected to stack directly above.
constexpr uint32_t kTable = 0x600001;
constexpr uint32_t kFrame = 0x500001;

class WindowCoverTest : public testing::Test {
 protected:
  // The table's client area is 800 x 500 at (100, 50) inside a slightly larger window rect, and
  // the frame id is kFrame. The non-ASCII title is later checked byte for byte in the log test.
  WindowCoverTest() {
    FakeWindowSystem::Table table;
    table.client = {100, 50, 800, 500};
    table.window = {95, 25, 810, 530};
    table.frame = kFrame;
    table.title = "Tisch ♠";
    system.tables[kTable] = table;
  }

  // Rects read as x, y, width, height. The cover grows the client by the overlap on every side, so
  // the default overlap of 10 turns client {100, 50, 800, 500} into {90, 40, 820, 520}.
  std::unique_ptr<WindowCover> MakeCover(uint32_t flags = kCoverFitWidth | kCoverFitHeight, int overlap = 10) {
    CoverSettings settings;
    settings.overlap = overlap;
    return std::make_unique<WindowCover>(kTable, 800, 600, flags, settings, &system);
  }

  // Looks up the cover's own window in the fake system by its id. Tests assert it is non-null
  // before using it, because a cover without a window has nothing to find.
  FakeOwnWindow* Window(const WindowCover& cover) { return system.Find(cover.WindowId()); }
  // Tests change this entry in place, then call TrackTable or NotifyTableChanged so the cover sees
  // the new state.
  FakeWindowSystem::Table& table() { return system.tables[kTable]; }

  // A single fake window system per test. Every cover, window, grab, timer and followed table in
  // the test lives in it.
  FakeWindowSystem system;
};

// Fields that are not set keep their defaults, so a PointerEvent built without an action acts as a
// plain move in MouseEventsBecomeRecords. Button 1 is recorded as left, 3 as right, and 2 is
// dropped.
PointerEvent Button(PointerEvent::Action action, int button, int x, int y, uint64_t timeMs, bool control = false) {
  PointerEvent event;
  event.action = action;
  event.button = button;
  event.x = x;
  event.y = y;
  event.control = control;
  event.timeMs = timeMs;
  return event;
}

// Press and Release always use button 1, which the cover records as the left button.
PointerEvent Press(int x, int y, uint64_t t, bool control = false) {
  return Button(PointerEvent::Action::Press, 1, x, y, t, control);
}
PointerEvent Release(int x, int y, uint64_t t, bool control = false) {
  return Button(PointerEvent::Action::Release, 1, x, y, t, control);
}

// Drains the cover's queue into a new vector, so a second Take straight after returns nothing.
std::vector<MouseEventRecord> Take(WindowCover& cover) {
  std::vector<MouseEventRecord> events;
  cover.TakeMouseEvents(events);
  return events;
}

// A child window (popup or tooltip) that records what the cover did to it.
struct FakeChild : CoverChildWindow {
  // FakeChild only records calls. Close appends the child's id to closed, and RestackAbove appends
  // the pair (own id, sibling).
  FakeChild(uint32_t id, std::vector<uint32_t>* closed, std::vector<std::pair<uint32_t, uint32_t>>* stacks)
      : id(id), closed(closed), stacks(stacks) {}
  void Draw() override {}
  void Close() override { closed->push_back(id); }
  // Returning its own id lets the cover chain the children: the next child is stacked above this
  // one, which gives the {13, id}, {11, 13}, {12, 11} sequence checked below.
  uint32_t RestackAbove(uint32_t sibling) override {
    stacks->push_back({id, sibling});
    return id;
  }
  uint32_t id;
  std::vector<uint32_t>* closed;
  std::vector<std::pair<uint32_t, uint32_t>>* stacks;
};

TEST_F(WindowCoverTest, CreateMakesAHiddenTransparentNamedWindowOverTheTable) {
  auto cover = MakeCover();
  // Windows are only made by Create, so a cover can be built and used as a queue without touching
  // the window system.
  EXPECT_EQ(system.windows().size(), 0u) << "the constructor makes no window";
  ASSERT_TRUE(cover->Create());
  FakeOwnWindow* window = Window(*cover);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->spec().title, "avTableCover");
  EXPECT_EQ(window->spec().className, "avTableCoverClass");
  // Client 800 x 500 at (100, 50), overlap 10.
  EXPECT_EQ(window->rect(), (ScreenRect{90, 40, 820, 520}));
  EXPECT_FALSE(window->shown());
  EXPECT_TRUE(cover->hidden());
  // Exactly one picture is pushed at creation, and it is fully transparent, so the centre pixel
  // reads 0.
  EXPECT_EQ(window->pushCalls, 1);
  EXPECT_EQ(window->PixelAt(410, 260), 0u);
  // Input is shaped by alpha, so a picture with no opaque pixel takes no clicks.
  EXPECT_TRUE(window->inputShape().empty()) << "a transparent cover must let every click through";
  EXPECT_EQ(window->stackedAbove(), kFrame);
  // Create registers the table for change notifications. The later tests show this registration is
  // dropped again on destroy or when the table ends.
  EXPECT_EQ(system.followed(), std::vector<uint32_t>{kTable});
}

TEST_F(WindowCoverTest, WithoutTableOrWindowSystemThereIsNoWindowAndNothingHappens) {
  // A refused window must also leave no table followed, so a failed Create does no partial setup.
  system.refuseWindows = true;
  auto refused = MakeCover();
  EXPECT_FALSE(refused->Create());
  EXPECT_TRUE(system.followed().empty());
  system.refuseWindows = false;

  // With no table, every later call is a no-op: no tracking, no picture target and no pointer
  // grab.
  table().exists = false;
  auto cover = MakeCover();
  EXPECT_FALSE(cover->Create());
  EXPECT_FALSE(cover->HasWindow());
  EXPECT_FALSE(cover->TrackTable());
  EXPECT_EQ(cover->window(), nullptr) << "no window to show a picture";
  EXPECT_FALSE(cover->CapturePointer());
  EXPECT_TRUE(system.windows().empty());
}

TEST_F(WindowCoverTest, TrackTableFollowsMinimiseRestoreMoveAndResize) {
  auto cover = MakeCover();
  ASSERT_TRUE(cover->Create());
  FakeOwnWindow* window = Window(*cover);

  // The return value of TrackTable means "draw a new picture". The first tick shows the hidden
  // window but asks for no redraw.
  EXPECT_FALSE(cover->TrackTable()) << "showing alone needs no redraw";
  EXPECT_TRUE(window->shown());
  EXPECT_EQ(window->showCalls, 1);

  table().minimised = true;
  // Repeated ticks while minimised must not hide the window again, and the same holds for showing
  // after the restore.
  EXPECT_FALSE(cover->TrackTable());
  EXPECT_FALSE(cover->TrackTable());
  EXPECT_EQ(window->hideCalls, 1) << "hidden once";
  table().minimised = false;
  EXPECT_FALSE(cover->TrackTable());
  EXPECT_FALSE(cover->TrackTable());
  EXPECT_EQ(window->showCalls, 2) << "shown once";

  // A move: the cover moves with it and nothing is drawn again.
  table().client = {300, 150, 800, 500};
  table().window = {295, 125, 810, 530};
  EXPECT_FALSE(cover->TrackTable());
  // The move is 200 right and 100 down, so the cover rect shifts by the same amount to {290, 140,
  // 820, 520}. pushCalls stays at 1.
  EXPECT_EQ(window->rect(), (ScreenRect{290, 140, 820, 520}));
  EXPECT_EQ(window->pushCalls, 1);

  // A resize asks for a new picture of the new size.
  table().client = {300, 150, 400, 300};
  table().window = {295, 125, 410, 330};
  // The client shrank to 400 x 300, so the layout becomes 420 x 320 with the overlap of 10. That
  // size against the 800 x 600 given to the cover is 0.5 on each axis, which is the expected
  // tableScale.
  EXPECT_TRUE(cover->TrackTable());
  EXPECT_EQ(cover->layout().width, 420);
  EXPECT_EQ(cover->layout().height, 320);
  EXPECT_DOUBLE_EQ(cover->layout().tableScale, 0.5);
  EXPECT_FALSE(cover->TrackTable()) << "no change, no redraw";
  EXPECT_EQ(window->stackedAbove(), kFrame);
}

// The tick restacks only when the table's frame moved in the stacking order
// (or the cover shows again), and then takes the popups along.
TEST_F(WindowCoverTest, RestacksOnlyWhenTheFrameWasRestacked) {
  auto cover = MakeCover();
  ASSERT_TRUE(cover->Create());
  std::vector<uint32_t> closed;
  std::vector<std::pair<uint32_t, uint32_t>> stacks;
  cover->popups().push_back(std::make_unique<FakeChild>(21, &closed, &stacks));
  cover->TrackTable();
  FakeOwnWindow* window = Window(*cover);
  // The baseline is taken after the first tick, which shows and stacks the cover. Only the
  // restacks after that point are counted.
  const int restacks = window->restackCalls;
  stacks.clear();
  for (int tick = 0; tick < 5; ++tick) cover->TrackTable();
  table().client.x += 40;
  table().window.x += 40;
  cover->TrackTable();
  EXPECT_EQ(window->restackCalls, restacks) << "idle ticks and a plain move leave the stacking alone";
  EXPECT_TRUE(stacks.empty());

  // The stacking counter stands for the frame having moved in the stacking order. One restack
  // follows, and the popup is put back above the cover window.
  ++table().stacking;
  cover->TrackTable();
  EXPECT_EQ(window->restackCalls, restacks + 1);
  EXPECT_EQ(window->stackedAbove(), kFrame);
  EXPECT_EQ(stacks, (std::vector<std::pair<uint32_t, uint32_t>>{{21, cover->WindowId()}}));

  // Another frame (the window manager reframed the table) is a new place too.
  table().frame = kFrame + 1;
  cover->TrackTable();
  EXPECT_EQ(window->restackCalls, restacks + 2);
  EXPECT_EQ(window->stackedAbove(), kFrame + 1);
}

// A shaded table hides its cover as a minimised one does; the cover follows
// the table's own area, which a window manager may move or resize inside an
// unchanged frame (framing a new table, or fitting it after a move).
TEST_F(WindowCoverTest, HidesOverAShadedTableAndFollowsTheClientInsideAnUnchangedFrame) {
  // With an overlap of 0 the cover rect equals the client rect, so the client's own coordinates
  // can be compared directly.
  auto cover = MakeCover(kCoverFitWidth | kCoverFitHeight, 0);
  ASSERT_TRUE(cover->Create());
  FakeOwnWindow* window = Window(*cover);
  cover->TrackTable();
  table().shaded = true;
  EXPECT_FALSE(cover->TrackTable());
  EXPECT_FALSE(window->shown());
  EXPECT_TRUE(cover->hidden());
  table().shaded = false;
  cover->TrackTable();
  EXPECT_TRUE(window->shown());

  const ScreenRect frame = table().window;
  table().client = {100, 72, 800, 500};  // moved down inside the frame
  // A move inside the frame needs no redraw. A change of height does, even though the frame rect
  // is unchanged.
  EXPECT_FALSE(cover->TrackTable());
  EXPECT_EQ(window->rect().y, 72);
  table().client = {100, 72, 800, 522};  // and taller, the frame still the same
  EXPECT_TRUE(cover->TrackTable()) << "a new size needs a new picture";
  EXPECT_EQ(cover->coverRect(), (ScreenRect{100, 72, 800, 522}));
  EXPECT_EQ(table().window, frame);
}

// The cover moves and restacks when the window system says the table
// changed, without waiting for the tick.
TEST_F(WindowCoverTest, ReactsToTheTablesChangeAtOnce) {
  auto cover = MakeCover();
  ASSERT_TRUE(cover->Create());
  cover->TrackTable();
  FakeOwnWindow* window = Window(*cover);
  const int restacks = window->restackCalls;
  table().client = {300, 150, 800, 500};
  table().window = {295, 125, 810, 530};
  ++table().stacking;
  // The notification applies the move and the restack at once, with no TrackTable call.
  system.NotifyTableChanged(kTable);
  EXPECT_EQ(window->rect(), (ScreenRect{290, 140, 820, 520}));
  EXPECT_EQ(window->restackCalls, restacks + 1);

  // With a handler, the change goes through it (the owner's lock).
  std::vector<std::optional<platform::TableState>> handed;
  // Once a handler is set, the notification hands it the new state. The handler then calls
  // ApplyTableState itself, so it decides when the state is applied.
  cover->SetTableChangedHandler([&](const std::optional<platform::TableState>& state) {
    handed.push_back(state);
    cover->ApplyTableState(state);
  });
  table().minimised = true;
  system.NotifyTableChanged(kTable);
  ASSERT_EQ(handed.size(), 1u);
  ASSERT_TRUE(handed[0].has_value());
  EXPECT_TRUE(handed[0]->minimised);
  EXPECT_FALSE(window->shown());

  // A closed cover no longer listens.
  cover->gui_destroy();
  system.NotifyTableChanged(kTable);
  EXPECT_EQ(handed.size(), 1u);
  EXPECT_TRUE(system.followed().empty());
}

TEST_F(WindowCoverTest, TwoCoversOverOneTableFollowItUntilBothAreGone) {
  auto first = MakeCover();
  auto second = MakeCover();
  ASSERT_TRUE(first->Create());
  ASSERT_TRUE(second->Create());
  first->gui_destroy();
  // Both covers follow the same table, yet it appears once in followed(). It stays followed while
  // one cover is still alive.
  EXPECT_EQ(system.followed(), std::vector<uint32_t>{kTable});
  table().client.x += 10;
  system.NotifyTableChanged(kTable);
  // The client moved from 100 to 110, so with the overlap of 10 the second cover now starts at x =
  // 100.
  EXPECT_EQ(Window(*second)->rect().x, 100);
  second->gui_destroy();
  EXPECT_TRUE(system.followed().empty());
}

// The table's window died and a new one has its id: the old cover takes
// the new window for no change of its table, but for its end; a cover made
// now is the new window's.
TEST_F(WindowCoverTest, ANewWindowOfTheTablesIdIsAnotherTable) {
  auto old = MakeCover();
  ASSERT_TRUE(old->Create());
  old->TrackTable();
  // A new incarnation with the same id counts as a different table. The old cover stays at x = 90
  // and does not follow the 40-pixel move.
  ++table().incarnation;
  table().client.x += 40;
  system.NotifyTableChanged(kTable);
  EXPECT_EQ(Window(*old)->rect().x, 90) << "moved over another table";
  auto fresh = MakeCover();
  ASSERT_TRUE(fresh->Create());
  // The fresh cover follows the new table: 140 - 10 = 130.
  EXPECT_EQ(Window(*fresh)->rect().x, 130);
  // The old cover's next tick ends it and its window, while the fresh one keeps its window. kTable
  // is still followed once.
  EXPECT_FALSE(old->TrackTable());
  EXPECT_FALSE(old->HasWindow());
  EXPECT_FALSE(fresh->TrackTable());
  EXPECT_TRUE(fresh->HasWindow());
  EXPECT_EQ(system.followed(), std::vector<uint32_t>{kTable});
}

TEST_F(WindowCoverTest, TopmostCoverStacksAboveEverything) {
  auto cover = MakeCover(kCoverFitWidth | kCoverFitHeight | kCoverTopmost);
  ASSERT_TRUE(cover->Create());
  cover->TrackTable();
  // A topmost cover is stacked above no sibling, which the fake reports as 0.
  EXPECT_EQ(Window(*cover)->stackedAbove(), 0u);
}

TEST_F(WindowCoverTest, ClosedTableTakesCoverChildrenTimerAndGrabAlong) {
  auto cover = MakeCover();
  ASSERT_TRUE(cover->Create());
  cover->TrackTable();
  FakeOwnWindow* window = Window(*cover);
  std::vector<uint32_t> closed;
  std::vector<std::pair<uint32_t, uint32_t>> stacks;
  cover->popups().push_back(std::make_unique<FakeChild>(1, &closed, &stacks));
  cover->popups().push_back(std::make_unique<FakeChild>(2, &closed, &stacks));
  cover->SetTooltip(std::make_unique<FakeChild>(3, &closed, &stacks));
  ASSERT_TRUE(cover->CapturePointer());
  // A 50 ms press-release is a quick click, so the click timer is left pending when the table
  // closes.
  window->SendPointer(Press(5, 5, 1000));
  window->SendPointer(Release(5, 5, 1050));
  ASSERT_EQ(window->timers().count(WindowCover::kClickTimerId), 1u);

  table().exists = false;
  // The table's end is found on this tick. It removes the window, the grab, the pending timer and
  // the followed entry. The children are closed in order: the popups first, then the tooltip.
  EXPECT_FALSE(cover->TrackTable());
  EXPECT_FALSE(cover->HasWindow());
  EXPECT_TRUE(system.windows().empty());
  EXPECT_EQ(system.grabOwner, 0u);
  EXPECT_EQ(closed, (std::vector<uint32_t>{1, 2, 3}));
  EXPECT_TRUE(cover->popups().empty());
  EXPECT_FALSE(cover->HasTooltip());
  EXPECT_TRUE(system.followed().empty());
  // The cover object stays, windowless, and asks the table nothing more.
  const int queries = system.tableQueries;
  EXPECT_FALSE(cover->TrackTable());
  EXPECT_EQ(system.tableQueries, queries);
}

// The popups in the order they opened; the cover's tooltip under them all,
// so it never hides a popup's tabs.
TEST_F(WindowCoverTest, ChildrenStackAboveTheCoverInOrderTheTooltipUnderThePopups) {
  auto cover = MakeCover();
  ASSERT_TRUE(cover->Create());
  std::vector<uint32_t> closed;
  std::vector<std::pair<uint32_t, uint32_t>> stacks;
  cover->popups().push_back(std::make_unique<FakeChild>(11, &closed, &stacks));
  cover->popups().push_back(std::make_unique<FakeChild>(12, &closed, &stacks));
  cover->SetTooltip(std::make_unique<FakeChild>(13, &closed, &stacks));
  stacks.clear();
  cover->TrackTable();
  const uint32_t id = cover->WindowId();
  // The tooltip is stacked directly on the cover, and the popups are chained above it in the order
  // they opened.
  EXPECT_EQ(stacks, (std::vector<std::pair<uint32_t, uint32_t>>{{13, id}, {11, 13}, {12, 11}}));
  cover->HideTooltip();
  EXPECT_EQ(closed, std::vector<uint32_t>{13});
  cover->gui_destroy();
  // HideTooltip closes only the tooltip. gui_destroy later closes the popups in their order.
  EXPECT_EQ(closed, (std::vector<uint32_t>{13, 11, 12}));
}

// The popups keep their place beside a table that moves; the tooltip, which
// belongs to the pointer, goes, and the cover counts each change of place.
TEST_F(WindowCoverTest, AMovedOrResizedTableTakesTheTooltipAwayAndKeepsThePopups) {
  // Before the cover, which closes its children when it goes.
  std::vector<uint32_t> closed;
  std::vector<std::pair<uint32_t, uint32_t>> stacks;
  auto cover = MakeCover();
  ASSERT_TRUE(cover->Create());
  cover->TrackTable();
  cover->popups().push_back(std::make_unique<FakeChild>(31, &closed, &stacks));
  // PlaceChanges is a counter. Each change below (move, resize, minimise) must raise it by exactly
  // one and close only the tooltip.
  uint64_t places = cover->PlaceChanges();
  cover->TrackTable();
  EXPECT_EQ(cover->PlaceChanges(), places) << "an unchanged table is no change of place";
  const std::function<void()> changes[] = {
      [&] { table().client.x += 40, table().window.x += 40; },
      [&] { table().client.width -= 2, table().window.width -= 2; },
      [&] { table().minimised = true; },
  };
  for (const auto& change : changes) {
    // A fresh tooltip is set before every change, so each pass checks that the change closes it.
    cover->SetTooltip(std::make_unique<FakeChild>(32, &closed, &stacks));
    closed.clear();
    change();
    cover->TrackTable();
    EXPECT_FALSE(cover->HasTooltip());
    EXPECT_EQ(closed, std::vector<uint32_t>{32});
    EXPECT_EQ(cover->popups().size(), 1u);
    EXPECT_EQ(cover->PlaceChanges(), ++places);
  }
}

TEST_F(WindowCoverTest, MouseEventsBecomeRecords) {
  auto cover = MakeCover();
  ASSERT_TRUE(cover->Create());
  FakeOwnWindow* window = Window(*cover);
  PointerEvent move;
  move.x = 7;
  move.y = 8;
  move.control = true;
  window->SendPointer(move);
  window->SendPointer(Button(PointerEvent::Action::Press, 3, 9, 10, 100, true));
  window->SendPointer(Button(PointerEvent::Action::Release, 3, 11, 12, 150));
  window->SendPointer(Button(PointerEvent::Action::Press, 2, 1, 1, 200));  // middle button: not the HUD's
  window->SendPointer(Press(20, 30, 1000, true));
  // A record holds kind, x, y and the control state as 0 or 1. The release keeps its own control
  // state, and the middle press leaves no record.
  EXPECT_EQ(Take(*cover), (std::vector<MouseEventRecord>{{kMouseMove, 7, 8, 0},
                                                         {kMouseRightPress, 9, 10, 1},
                                                         {kMouseRightRelease, 11, 12, 0},
                                                         {kMouseLeftPress, 20, 30, 1}}));
  EXPECT_TRUE(Take(*cover).empty()) << "taking empties the queue";
}

// The events are replayed in order. If fireTimer is set, the click timer is fired afterwards. When
// timerLeftRunning is true, the timer must still be armed with 200.
struct ClickCase {
  const char* name;
  std::vector<PointerEvent> events;
  bool fireTimer;
  std::vector<MouseEventRecord> expected;
  bool timerLeftRunning;
};

class CoverClickCases : public WindowCoverTest, public testing::WithParamInterface<ClickCase> {};

TEST_P(CoverClickCases, FollowTheClickTimer) {
  const ClickCase& c = GetParam();
  auto cover = MakeCover();
  ASSERT_TRUE(cover->Create());
  FakeOwnWindow* window = Window(*cover);
  for (const PointerEvent& e : c.events) window->SendPointer(e);
  if (c.fireTimer) {
    EXPECT_TRUE(window->FireTimer(WindowCover::kClickTimerId));
  }
  EXPECT_EQ(Take(*cover), c.expected);
  EXPECT_EQ(window->timers().count(WindowCover::kClickTimerId) == 1, c.timerLeftRunning);
  if (c.timerLeftRunning) {
    // The interval matches the quick-click limit in the cases: a 200 ms press-release waits, and a
    // 201 ms one is reported at once.
    EXPECT_EQ(window->timers().at(WindowCover::kClickTimerId), 200u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, CoverClickCases,
    testing::Values(ClickCase{"QuickClickWaitsForTimer",
                              {Press(5, 6, 1000), Release(5, 6, 1200)},
                              false,
                              {{kMouseLeftPress, 5, 6, 0}, {kMouseLeftRelease, 5, 6, 0}},
                              true},
                    ClickCase{"QuickClickArrivesWithTimer",
                              {Press(5, 6, 1000), Release(5, 6, 1200, true)},
                              true,
                              {{kMouseLeftPress, 5, 6, 0}, {kMouseLeftRelease, 5, 6, 1}, {kMouseClick, 5, 6, 1}},
                              false},
                    ClickCase{"SlowClickAtOnce",
                              {Press(5, 6, 1000), Release(7, 8, 1201)},
                              false,
                              {{kMouseLeftPress, 5, 6, 0}, {kMouseLeftRelease, 7, 8, 0}, {kMouseClick, 7, 8, 0}},
                              false},
                    ClickCase{"TwoQuickClicksMakeADoubleClick",
                              {Press(5, 6, 1000), Release(5, 6, 1050), Press(5, 6, 1150), Release(5, 6, 1200)},
                              false,
                              {{kMouseLeftPress, 5, 6, 0},
                               {kMouseLeftRelease, 5, 6, 0},
                               {kMouseLeftPress, 5, 6, 0},
                               {kMouseLeftRelease, 5, 6, 0},
                               {kMouseDoubleClick, 5, 6, 0}},
                              false},
                    ClickCase{"SlowSecondClickDropsTheWaitingOne",
                              {Press(5, 6, 1000), Release(5, 6, 1050), Press(9, 9, 1100), Release(9, 9, 1500)},
                              false,
                              {{kMouseLeftPress, 5, 6, 0},
                               {kMouseLeftRelease, 5, 6, 0},
                               {kMouseLeftPress, 9, 9, 0},
                               {kMouseLeftRelease, 9, 9, 0},
                               {kMouseClick, 9, 9, 0}},
                              false}),
    [](const testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

TEST_F(WindowCoverTest, DestroyDropsAWaitingClick) {
  auto cover = MakeCover();
  ASSERT_TRUE(cover->Create());
  FakeOwnWindow* window = Window(*cover);
  window->SendPointer(Press(5, 6, 1000));
  window->SendPointer(Release(5, 6, 1100));
  // Destroying the window must also drop the pending click. Otherwise the quick pair below could
  // be merged with the old click, and the last record would not be a double click.
  cover->gui_destroy();
  EXPECT_TRUE(system.windows().empty());
  // A new window for the same cover starts without the old click.
  ASSERT_TRUE(cover->Create());
  Window(*cover)->SendPointer(Press(1, 1, 2000));
  Window(*cover)->SendPointer(Release(1, 1, 2100));
  Window(*cover)->SendPointer(Press(1, 1, 2150));
  Window(*cover)->SendPointer(Release(1, 1, 2190));
  auto events = Take(*cover);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().kind, kMouseDoubleClick);
}

TEST_F(WindowCoverTest, PushesACairoSurfaceAndShapesInputByAlpha) {
  auto cover = MakeCover();
  ASSERT_TRUE(cover->Create());
  const int w = cover->layout().width;
  const int h = cover->layout().height;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgba(cr, 1.0, 0.0, 0.0, 0.5);
  cairo_rectangle(cr, 10, 20, 30, 40);
  cairo_fill(cr);
  cairo_destroy(cr);
  PictureRefusals refusals;
  // Cairo ARGB32 is premultiplied, so red at alpha 0.5 is stored as alpha 0x80 and red 0x80. The
  // input shape becomes exactly the rectangle of non-zero alpha.
  EXPECT_TRUE(PushSurface(cover->window(), surface, refusals));
  cairo_surface_destroy(surface);

  FakeOwnWindow* window = Window(*cover);
  EXPECT_EQ(window->PixelAt(15, 25), 0x80800000u) << "premultiplied half-transparent red";
  EXPECT_EQ(window->PixelAt(5, 5), 0u);
  EXPECT_EQ(window->inputShape(), (std::vector<ScreenRect>{{10, 20, 30, 40}}));

  cairo_surface_t* rgb = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  EXPECT_FALSE(PushSurface(cover->window(), rgb, refusals)) << "only ARGB32 pictures carry the alpha the shape needs";
  cairo_surface_destroy(rgb);
}

TEST_F(WindowCoverTest, PointerCaptureIsReleasedExplicitly) {
  auto cover = MakeCover();
  ASSERT_TRUE(cover->Create());
  EXPECT_TRUE(cover->CapturePointer());
  EXPECT_EQ(system.grabOwner, cover->WindowId());
  cover->ReleasePointer();
  EXPECT_EQ(system.grabOwner, 0u);
}

TEST_F(WindowCoverTest, ScreenAndClientPointsConvertThroughTheCoverRectangle) {
  auto cover = MakeCover();
  ASSERT_TRUE(cover->Create());
  int x = 95, y = 45;
  // The cover rect starts at (90, 40), so screen (95, 45) is client (5, 5), and converting back
  // returns the original point.
  cover->ScreenToClient(x, y);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 5);
  cover->ClientToScreen(x, y);
  EXPECT_EQ(x, 95);
  EXPECT_EQ(y, 45);
}

TEST_F(WindowCoverTest, QueueKeepsClicksButDropsMovesWhenNobodyTakesThem) {
  auto cover = MakeCover();
  // The queue is filled past its limit with moves while nothing takes them. The moves are capped
  // at kMaxQueuedEvents, but the click is still added, giving kMaxQueuedEvents + 1.
  for (size_t i = 0; i < WindowCover::kMaxQueuedEvents + 10; ++i) cover->QueueMouseEvent({kMouseMove, 1, 1, 0});
  cover->QueueMouseEvent({kMouseClick, 2, 2, 0});
  auto events = Take(*cover);
  EXPECT_EQ(events.size(), WindowCover::kMaxQueuedEvents + 1);
  EXPECT_EQ(events.back().kind, kMouseClick);
}

TEST_F(WindowCoverTest, UsesTheRegisteredWindowSystemWhenGivenNone) {
  // SetTableWindowSystem returns the previous system, which is restored at the end so later tests
  // do not see this fixture's fake.
  platform::WindowSystem* previous = SetTableWindowSystem(&system);
  WindowCover cover(kTable, 800, 600, 0x3, CoverSettings{});
  EXPECT_TRUE(cover.Create());
  EXPECT_NE(system.Find(cover.WindowId()), nullptr);
  cover.gui_destroy();
  SetTableWindowSystem(previous);
}

// How many lines of the log file end with `text`.
int CountLogLines(const std::string& path, const std::string& text) {
  // Binary mode keeps any carriage return, which is stripped here. Lines ending in CRLF then still
  // match the suffix test.
  std::ifstream in(path, std::ios::binary);
  std::string line;
  int count = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0) ++count;
  }
  return count;
}

TEST_F(WindowCoverTest, LogsItsCreationAndTheTablesEndOnce) {
  TempTree tree;
  // Logging is reset before and after the test, so only this cover's lines are in the file and the
  // global logger is left off.
  ResetLoggingForTests();
  SetLoggingEnabled(true);
  StartLogging(tree.Path("hud.log"), "");
  auto cover = MakeCover(kCoverFitWidth | kCoverFitHeight | kCoverTopmost | kCoverDpiSystem);
  ASSERT_TRUE(cover->Create());
  const uint32_t id = cover->WindowId();
  table().exists = false;
  // The table is gone by the first tick. The second tick must not log the end again, and
  // gui_destroy must not destroy the window a second time.
  cover->TrackTable();
  cover->TrackTable();
  cover->gui_destroy();
  ResetLoggingForTests();

  const std::string log = tree.Path("hud.log");
  EXPECT_EQ(CountLogLines(log, "[WindowCover] Create: Window will be always on top."), 1);
  EXPECT_EQ(CountLogLines(log, "[WindowCover] Create: Cover object created for table 'Tisch ♠'."), 1);
  EXPECT_EQ(CountLogLines(log,
                          "[WindowCover] Create: DPI: 1.00, Table Scale: 0.83, Font Scale: 0.83, "
                          "Image Scale: 0.83, Type: HDPI System"),
            1);
  // The ids are formatted as 8-digit upper-case hex, and the 80-byte buffer holds the whole line.
  char closed[80];
  std::snprintf(closed, sizeof closed, "[WindowCover] Table Closed: cover = 0x%08X, table = 0x%08X", id, kTable);
  EXPECT_EQ(CountLogLines(log, closed), 1);
  EXPECT_EQ(CountLogLines(log, "[WindowCover] DestroyWindow"), 1) << "the window goes once";
  EXPECT_EQ(CountLogLines(log, "[WindowCover] gui_destroy()"), 1);
}

TEST(CoverSettings, TakeOverlapAndDpiFromTheProgramsState) {
  // The overlap and DPI are global state here. A probe with Xft DPI 144 gives a scale of 1.5
  // against the usual 96 baseline.
  SetCoverOverlap(12);
  platform::DisplayDpiProbe probe;
  probe.displayReached = true;
  probe.xftDpi = 144.0;
  ApplyDpiProbe(probe);
  const CoverSettings settings = CoverSettings::FromOptions();
  EXPECT_EQ(settings.overlap, 12);
  EXPECT_DOUBLE_EQ(settings.dpiScale, 1.5);
  EXPECT_EQ(settings.dpiMode, GetDpiMode());
  // Restores the options and an empty probe, so other tests start from the defaults.
  ResetTrackerOptions();
  ApplyDpiProbe(platform::DisplayDpiProbe{});
}

TEST(CoverQueueThreaded, RecordsFromAnotherThreadArriveOnceInOrder) {
  FakeWindowSystem system;
  // No Create call: the queue works without a window, and the producer thread only queues.
  WindowCover cover(kTable, 800, 600, 0x3, CoverSettings{}, &system);
  constexpr int kCount = 20000;
  std::thread producer([&] {
    // Clicks are queued, and the capped-queue test shows clicks are not dropped like moves, so all
    // 20000 must arrive.
    for (int i = 0; i < kCount; ++i) cover.QueueMouseEvent({kMouseClick, i, 0, 0});
  });
  std::vector<MouseEventRecord> all;
  std::vector<MouseEventRecord> batch;
  while (static_cast<int>(all.size()) < kCount) {
    // batch is reused on every pass. The exact count and order below therefore hold only if each
    // take replaces its contents rather than appending to them.
    cover.TakeMouseEvents(batch);
    all.insert(all.end(), batch.begin(), batch.end());
  }
  producer.join();
  ASSERT_EQ(static_cast<int>(all.size()), kCount);
  for (int i = 0; i < kCount; ++i) ASSERT_EQ(all[static_cast<size_t>(i)].x, i);
}

}  // namespace
