// The pointer on a cover: clicks, popups, drags, the group hover and tooltips.
#include "display/updater/window_updater_hud.h"

#include <functional>
#include <vector>

#include "display/items/table_item_hud_group.h"
#include "display/items/table_item_hud_menu.h"
#include "display/items/table_item_hud_text.h"
#include "window_updater_fixture.h"

using namespace updater_test;

namespace {

// ---------------------------------------------------------------- mouse

TEST_F(WindowUpdaterTest, OverlappingItemsFrontTakesClicksBothTakeDoubleClicks) {
  WindowUpdaterHud::Ref u = Ready();
  auto front = AddProbe(*u, 31, 0.0, 0.0);
  auto back = AddProbe(*u, 32, 0.0, 0.0);
  const wxPoint p = Centre(*u, *front);
  Mouse(*u, kMouseLeftPress, p);
  Mouse(*u, kMouseClick, p);
  EXPECT_EQ(front->clicks.size(), 1u);
  EXPECT_EQ(front->clicks[0], wxPoint(20, 10));  // relative to the item
  EXPECT_TRUE(back->clicks.empty());
  Mouse(*u, kMouseDoubleClick, p);
  EXPECT_EQ(front->doubleClicks, 1);
  EXPECT_EQ(back->doubleClicks, 1);
  Mouse(*u, kMouseRightPress, p);  // locked: a right press goes to the front item
  EXPECT_EQ(front->rightClicks, 1);
  EXPECT_EQ(back->rightClicks, 0);
}

// The HUD uses neither the middle button nor the wheel: over drawn pixels
// they go on to the table (a panel may lie over its bet slider).
TEST_F(WindowUpdaterTest, MiddleButtonAndWheelGoOnToTheTable) {
  WindowUpdaterHud::Ref u = Ready();
  auto item = AddProbe(*u, 41, 0.0, 0.0);
  const wxPoint at = Centre(*u, *item);
  platform::FakeOwnWindow* w = CoverWindow(*u);
  ASSERT_TRUE(w);
  using Action = platform::PointerEvent::Action;
  for (int button = 1; button <= 7; ++button) {
    SCOPED_TRACE(button);
    const bool forwarded = button != 1 && button != 3;
    windows.forwarded.clear();
    for (Action action : {Action::Press, Action::Release}) {
      platform::PointerEvent e;
      e.action = action;
      e.button = button;
      e.x = at.x;
      e.y = at.y;
      e.rootX = at.x + w->rect().x;
      e.rootY = at.y + w->rect().y;
      e.timeMs = 1000;
      w->SendPointer(e);
    }
    std::vector<MouseEventRecord> queued;
    u->Cover()->TakeMouseEvents(queued);
    ASSERT_EQ(windows.forwarded.size(), forwarded ? 2u : 0u);
    EXPECT_EQ(queued.empty(), forwarded);
    if (!forwarded) continue;
    for (const auto& f : windows.forwarded) {
      EXPECT_EQ(f.table, kTable);
      EXPECT_EQ(f.event.button, button);
      EXPECT_EQ(f.event.rootX, at.x + w->rect().x);
      EXPECT_EQ(f.event.rootY, at.y + w->rect().y);
    }
    EXPECT_EQ(windows.forwarded[0].event.action, Action::Press);
    EXPECT_EQ(windows.forwarded[1].event.action, Action::Release);
  }
}

TEST_F(WindowUpdaterTest, ClickCountsOnlyWhereThePressWasAndWithoutCtrl) {
  WindowUpdaterHud::Ref u = Ready();
  auto item = AddProbe(*u, 31, 0.0, 0.0);
  const wxPoint p = Centre(*u, *item);
  Mouse(*u, kMouseLeftPress, p);
  Mouse(*u, kMouseClick, p + wxPoint(1, 0));
  Mouse(*u, kMouseLeftPress, p);
  Mouse(*u, kMouseClick, p, 1);
  EXPECT_TRUE(item->clicks.empty());
}

TEST_F(WindowUpdaterTest, DeclinedClickWithoutPopupRowsOpensNothing) {
  WindowUpdaterHud::Ref u = Ready();
  auto item = AddProbe(*u, 31, 0.0, 0.0, 3, 40, 20, false);
  const wxPoint p = Centre(*u, *item);
  Mouse(*u, kMouseLeftPress, p);
  Mouse(*u, kMouseClick, p);
  EXPECT_EQ(item->clicks.size(), 1u);
  EXPECT_TRUE(children->popups.empty());
  // With a child row the popup opens at the screen point of the click.
  auto child = MakeItem<ProbeItem>(40, 0, 5, 5);
  item->AddChild(child);
  Mouse(*u, kMouseLeftPress, p);
  Mouse(*u, kMouseClick, p);
  ASSERT_EQ(children->popups.size(), 1u);
  EXPECT_EQ(children->popups[0].first, p + wxPoint(u->Cover()->layout().x, u->Cover()->layout().y));
  EXPECT_EQ(children->popups[0].second, 1u);
}

struct DragCase {
  const char* name;
  bool locked;
  int kind;
  int control;
  bool drags;
};

class WindowUpdaterDragStart : public WindowUpdaterTest, public testing::WithParamInterface<DragCase> {};

TEST_P(WindowUpdaterDragStart, StartsOnlyWhereAllowed) {
  const DragCase& c = GetParam();
  WindowUpdaterHud::Ref u = Ready();
  u->SetLocked(c.locked);
  auto item = AddProbe(*u, 31, 0.0, 0.0);
  Mouse(*u, c.kind, Centre(*u, *item), c.control);
  EXPECT_EQ(u->Input().DragIndex() >= 0, c.drags);
  u->SetLocked(true);
}

void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(Drags, WindowUpdaterDragStart,
                         testing::Values(DragCase{"LockedLeft", true, kMouseLeftPress, 0, false},
                                         DragCase{"LockedCtrlLeft", true, kMouseLeftPress, 1, true},
                                         DragCase{"LockedRight", true, kMouseRightPress, 0, false},
                                         DragCase{"UnlockedLeft", false, kMouseLeftPress, 0, true},
                                         DragCase{"UnlockedRight", false, kMouseRightPress, 0, true}),
                         [](const testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

TEST_F(WindowUpdaterTest, DraggingAnItemSendsItsNewPosition) {
  WindowUpdaterHud::Ref u = Ready();
  auto item = AddProbe(*u, 31, 0.0, 0.0);
  const wxPoint p = Centre(*u, *item);
  Mouse(*u, kMouseLeftPress, p, 1);
  Mouse(*u, kMouseMove, p + wxPoint(80, 60));
  EXPECT_NEAR(item->GetX(), 0.2, 1e-9);  // follows the pointer before any command
  Release(*u, kMouseLeftRelease, p + wxPoint(80, 60), 1);
  ASSERT_EQ(sent.item.size(), 1u);
  const HudCommand& c = sent.item[0];
  EXPECT_EQ(c.Code(), HUD_CMD_ITEM_MOVED);
  EXPECT_EQ(c.GetByteArg(0), HUD_ITEM_MOVED_MARKER);
  EXPECT_EQ(c.GetUIntArg(1), 31u);
  EXPECT_NEAR(c.GetDoubleArg(2), 80.0 / 400.0, 1e-9);
  EXPECT_NEAR(c.GetDoubleArg(3), 60.0 / 300.0, 1e-9);
  EXPECT_EQ(u->Input().DragIndex(), -1);
  EXPECT_EQ(windows.grabOwner, 0u);
}

// A press and release that never left the press point ends a drag like any
// other: the tracker hears the item's place, the one it gave to the bit (the
// item was not placed again), and nothing creeps however often it happens.
TEST_F(WindowUpdaterTest, AStillClickMovesNothingAndSendsThePlaceTheTrackerGave) {
  WindowUpdaterHud::Ref u = Ready();
  auto item = AddProbe(*u, 31, 0.3123456789012345, -0.2087654321098765);
  SharedPtr<TableItemHudMenu> menu = u->GetMenuItem();
  menu->SetSize(32, 32);  // as if its image had been measured
  menu->SetPosition(-0.5123456789012345, -0.4876543210987654);
  struct Case {
    const char* what;
    bool locked;
    bool menuIcon;
    int press, release, control;
    bool motionAtPress;  // the server reports a motion that went nowhere
    bool sends;
  } cases[] = {
      {"left click, unlocked", false, false, kMouseLeftPress, kMouseLeftRelease, 0, false, true},
      {"right click, unlocked", false, false, kMouseRightPress, kMouseRightRelease, 0, false, true},
      {"right click with a motion where it went down", false, false, kMouseRightPress, kMouseRightRelease, 0, true,
       true},
      {"click on the menu icon, unlocked", false, true, kMouseLeftPress, kMouseLeftRelease, 0, false, true},
      {"click on the menu icon with a motion where it went down", false, true, kMouseLeftPress, kMouseLeftRelease, 0,
       true, true},
      {"ctrl-click, locked", true, false, kMouseLeftPress, kMouseLeftRelease, 1, false, true},
      {"ctrl-click on the menu icon, locked", true, true, kMouseLeftPress, kMouseLeftRelease, 1, true, true},
      {"plain click, locked: no drag", true, false, kMouseLeftPress, kMouseLeftRelease, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    u->SetLocked(c.locked);
    sent.item.clear();
    TableItemHud& target = c.menuIcon ? static_cast<TableItemHud&>(*menu) : *item;
    const double x = target.GetX(), y = target.GetY();
    const wxPoint p = Centre(*u, target);
    for (int time = 0; time < 3; ++time) {
      Mouse(*u, c.press, p, c.control);
      if (c.motionAtPress) Mouse(*u, kMouseMove, p);
      Release(*u, c.release, p, c.control);
      EXPECT_EQ(target.GetX(), x) << "the item moved";
      EXPECT_EQ(target.GetY(), y);
      EXPECT_EQ(u->Input().DragIndex(), -1);
      EXPECT_EQ(windows.grabOwner, 0u) << "the pointer is let go";
    }
    if (!c.sends) {
      EXPECT_TRUE(sent.item.empty());
      continue;
    }
    ASSERT_EQ(sent.item.size(), 3u) << "a still click sent no place";
    for (const HudCommand& cmd : sent.item) {
      EXPECT_EQ(cmd.Code(), c.menuIcon ? HUD_CMD_TABLE_ACTION : HUD_CMD_ITEM_MOVED);
      EXPECT_EQ(cmd.GetByteArg(0), c.menuIcon ? uint8_t(TABLE_ACTION_MENU_ICON_MOVED) : HUD_ITEM_MOVED_MARKER);
      EXPECT_EQ(cmd.GetUIntArg(1), c.menuIcon ? kKey : 31u);
      EXPECT_EQ(cmd.GetDoubleArg(2), x) << "not the place the tracker gave";
      EXPECT_EQ(cmd.GetDoubleArg(3), y);
    }
  }
  EXPECT_EQ(item->clicks.size(), 3u * 2) << "the left clicks without Ctrl still reach the item";
  u->SetLocked(true);
}

// There is no drag threshold: a nudge of a pixel or three moves a panel and
// tells the tracker, as any drag does.
TEST_F(WindowUpdaterTest, ASmallDragMovesTheItemAndSendsItsPlace) {
  WindowUpdaterHud::Ref u = Ready();
  auto item = AddProbe(*u, 31, 0.3, -0.2);
  SharedPtr<TableItemHudMenu> menu = u->GetMenuItem();
  menu->SetPosition(-0.5, -0.5);
  struct Case {
    const char* what;
    bool unlocked;
    bool menuIcon;
    int press, release, control;
    wxPoint way;
  } cases[] = {
      {"ctrl-drag of 3 px", false, false, kMouseLeftPress, kMouseLeftRelease, 1, {3, 0}},
      {"left drag of 1 px, unlocked", true, false, kMouseLeftPress, kMouseLeftRelease, 0, {0, 1}},
      {"right drag of 3 px, unlocked", true, false, kMouseRightPress, kMouseRightRelease, 0, {3, -5}},
      {"ctrl-drag of the menu icon by 2 px", false, true, kMouseLeftPress, kMouseLeftRelease, 1, {-2, 0}},
  };
  const CoverLayout& l = u->Cover()->layout();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    u->SetLocked(!c.unlocked);
    sent.item.clear();
    TableItemHud& target = c.menuIcon ? static_cast<TableItemHud&>(*menu) : *item;
    menu->SetSize(32, 32);  // as if its image had been measured
    const wxPoint p = Centre(*u, target);
    Mouse(*u, c.press, p, c.control);
    Mouse(*u, kMouseMove, p + c.way);
    Release(*u, c.release, p + c.way, c.control);
    // The item's centre went where the pointer took it.
    const wxPoint centre = p + c.way;
    const double x = double(centre.x - l.overlapX) / l.halfWidth - 1;
    const double y = double(centre.y - l.overlapY) / l.halfHeight - 1;
    EXPECT_NEAR(target.GetX(), x, 1e-9) << "the item did not follow";
    EXPECT_NEAR(target.GetY(), y, 1e-9);
    ASSERT_EQ(sent.item.size(), 1u) << "no move was sent";
    const HudCommand& cmd = sent.item[0];
    EXPECT_EQ(cmd.Code(), c.menuIcon ? HUD_CMD_TABLE_ACTION : HUD_CMD_ITEM_MOVED);
    EXPECT_EQ(cmd.GetByteArg(0), c.menuIcon ? uint8_t(TABLE_ACTION_MENU_ICON_MOVED) : HUD_ITEM_MOVED_MARKER);
    EXPECT_EQ(cmd.GetUIntArg(1), c.menuIcon ? kKey : 31u);
    EXPECT_NEAR(cmd.GetDoubleArg(2), x, 1e-9);
    EXPECT_NEAR(cmd.GetDoubleArg(3), y, 1e-9);
  }
  u->SetLocked(true);
}

TEST_F(WindowUpdaterTest, DragPastTheRightEdgeStopsTheCentreOnIt) {
  WindowUpdaterHud::Ref u = Ready();
  auto item = AddProbe(*u, 31, 0.0, 0.0);
  Mouse(*u, kMouseLeftPress, Centre(*u, *item), 1);
  Mouse(*u, kMouseMove, {5000, 300});
  const CoverLayout& l = u->Cover()->layout();
  EXPECT_DOUBLE_EQ(item->GetX(), (l.width - l.overlapX) / l.halfWidth - 1.0);
}

TEST_F(WindowUpdaterTest, CtrlDragOfTheMenuIconSendsAction25) {
  WindowUpdaterHud::Ref u = Ready();
  SharedPtr<TableItemHudMenu> menu = u->GetMenuItem();
  menu->SetSize(32, 32);  // as if its image had been measured
  const wxPoint p = Centre(*u, *menu);
  Mouse(*u, kMouseLeftPress, p, 1);
  Mouse(*u, kMouseMove, p + wxPoint(-40, 30));
  Release(*u, kMouseLeftRelease, p + wxPoint(-40, 30), 1);
  ASSERT_EQ(sent.item.size(), 1u);
  EXPECT_EQ(sent.item[0].Code(), HUD_CMD_TABLE_ACTION);
  EXPECT_EQ(sent.item[0].GetByteArg(0), TABLE_ACTION_MENU_ICON_MOVED);
  EXPECT_EQ(sent.item[0].GetUIntArg(1), kKey);
  EXPECT_NEAR(sent.item[0].GetDoubleArg(2), -0.1, 1e-9);
  EXPECT_NEAR(sent.item[0].GetDoubleArg(3), -0.95 + 0.1, 1e-9);
}

TEST_F(WindowUpdaterTest, ItemRemovedMidDragIsStillTheOneThatMoved) {
  WindowUpdaterHud::Ref u = Ready();
  auto dragged = AddProbe(*u, 31, 0.0, 0.0);
  auto neighbour = AddProbe(*u, 32, 0.5, 0.5);
  Mouse(*u, kMouseLeftPress, Centre(*u, *dragged), 1);
  WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_REMOVEITEM, 31u));
  Mouse(*u, kMouseMove, {10, 10});
  Release(*u, kMouseLeftRelease, {10, 10}, 1);
  ASSERT_EQ(sent.item.size(), 1u);
  EXPECT_EQ(sent.item[0].GetUIntArg(1), 31u);
  EXPECT_DOUBLE_EQ(neighbour->GetX(), 0.5);
}

// A left-button story told to the cover window as the X server tells it, with
// the server's times: a quick release waits for the click timer, and the
// drag must not wait with it.
struct PointerStep {
  enum What { Down, Move, Up, ClickTimerRunsOut } what;
  uint64_t ms = 0;
  wxPoint way = wxPoint(0, 0);  // from the item's centre when the story starts
};

struct ReleaseCase {
  const char* name;
  std::vector<PointerStep> steps;
  wxPoint rest;               // where the item's centre stays, from where it was
  std::vector<wxPoint> sent;  // the places code 11 told, the same way; (0, 0) is the tracker's own
  size_t clicks;
  int doubleClicks;
};

void PrintTo(const ReleaseCase& c, std::ostream* os) { *os << c.name; }

class PointerStories : public WindowUpdaterTest {
 protected:
  // Tells the cover window of `u` the story, from the point `start` of the
  // cover, ticking after each step.
  void Tell(WindowUpdaterHud& u, wxPoint start, const std::vector<PointerStep>& steps) {
    const CoverLayout& l = u.Cover()->layout();
    platform::FakeOwnWindow* w = CoverWindow(u);
    ASSERT_TRUE(w);
    using Action = platform::PointerEvent::Action;
    for (const PointerStep& s : steps) {
      if (s.what == PointerStep::ClickTimerRunsOut) {
        w->FireTimer(WindowCover::kClickTimerId);
      } else {
        platform::PointerEvent e;
        e.action = s.what == PointerStep::Down ? Action::Press
                   : s.what == PointerStep::Up ? Action::Release
                                               : Action::Move;
        e.button = s.what == PointerStep::Move ? 0 : 1;
        e.x = start.x + s.way.x;
        e.y = start.y + s.way.y;
        e.rootX = e.x + l.x;
        e.rootY = e.y + l.y;
        e.timeMs = 1000 + s.ms;
        pointer = wxPoint(e.rootX, e.rootY);
        w->SendPointer(e);
      }
      WindowUpdaterHud::UpdateAll();
    }
  }
};

class DragRelease : public PointerStories, public testing::WithParamInterface<ReleaseCase> {};

TEST_P(DragRelease, TheDragEndsWhereTheButtonCameUp) {
  const ReleaseCase& c = GetParam();
  WindowUpdaterHud::Ref u = Ready();
  u->SetLocked(false);
  // Between pixels: a place re-derived from the pointer would show.
  const double x0 = 0.0123456789012345, y0 = -0.0234567890123456;
  auto item = AddProbe(*u, 31, x0, y0);
  const wxPoint start = Centre(*u, *item);
  Tell(*u, start, c.steps);
  const CoverLayout& l = u->Cover()->layout();
  // The item's place with its centre `way` from where it started.
  const auto expectPlace = [&](wxPoint way, double x, double y) {
    if (way == wxPoint(0, 0)) {
      EXPECT_EQ(x, x0);
      EXPECT_EQ(y, y0);
      return;
    }
    const wxPoint centre = start + way;
    EXPECT_NEAR(x, double(centre.x - l.overlapX) / l.halfWidth - 1, 1e-9);
    EXPECT_NEAR(y, double(centre.y - l.overlapY) / l.halfHeight - 1, 1e-9);
  };
  expectPlace(c.rest, item->GetX(), item->GetY());
  ASSERT_EQ(sent.item.size(), c.sent.size());
  for (size_t i = 0; i < c.sent.size(); ++i) {
    SCOPED_TRACE(i);
    const HudCommand& cmd = sent.item[i];
    EXPECT_EQ(cmd.Code(), HUD_CMD_ITEM_MOVED);
    expectPlace(c.sent[i], cmd.GetDoubleArg(2), cmd.GetDoubleArg(3));
  }
  EXPECT_EQ(item->clicks.size(), c.clicks);
  EXPECT_EQ(item->doubleClicks, c.doubleClicks);
  EXPECT_EQ(u->Input().DragIndex(), -1);
  EXPECT_EQ(windows.grabOwner, 0u);
  u->SetLocked(true);
}

using S = PointerStep;
INSTANTIATE_TEST_SUITE_P(
    Timings, DragRelease,
    testing::Values(
        ReleaseCase{"QuickDragThenTheHandMovesOn",
                    {{S::Down, 0},
                     {S::Move, 20, {60, 40}},
                     {S::Up, 50, {60, 40}},
                     {S::Move, 60, {150, 100}},
                     {S::Move, 100, {-30, 90}},
                     {S::ClickTimerRunsOut}},
                    {60, 40},
                    {{60, 40}},
                    0,
                    0},
        ReleaseCase{"SlowDragThenTheHandMovesOn",
                    {{S::Down, 0}, {S::Move, 150, {60, 40}}, {S::Up, 300, {60, 40}}, {S::Move, 320, {150, 100}}},
                    {60, 40},
                    {{60, 40}},
                    0,
                    0},
        ReleaseCase{"QuickDragReleasedPastItsLastMotion",
                    {{S::Down, 0},
                     {S::Move, 20, {30, 20}},
                     {S::Up, 50, {60, 40}},
                     {S::Move, 60, {150, 100}},
                     {S::ClickTimerRunsOut}},
                    {60, 40},
                    {{60, 40}},
                    0,
                    0},
        // A drag is no click: it cannot be the first half of a double click.
        ReleaseCase{"QuickDragThenAQuickClickOnTheItem",
                    {{S::Down, 0},
                     {S::Move, 20, {60, 40}},
                     {S::Up, 50, {60, 40}},
                     {S::Down, 100, {60, 40}},
                     {S::Up, 150, {60, 40}},
                     {S::ClickTimerRunsOut}},
                    {60, 40},
                    {{60, 40}, {60, 40}},
                    1,
                    0},
        // The first click's timer runs out while the second press holds the
        // item: that drag goes on to its own release.
        ReleaseCase{"QuickClickThenADragHeldPastTheTimer",
                    {{S::Down, 0},
                     {S::Up, 50},
                     {S::Down, 100},
                     {S::ClickTimerRunsOut},
                     {S::Move, 300, {60, 40}},
                     {S::Up, 400, {60, 40}}},
                    {60, 40},
                    {{0, 0}, {60, 40}},
                    1,
                    0},
        ReleaseCase{"TwoQuickClicksInPlaceMakeADoubleClick",
                    {{S::Down, 0}, {S::Up, 50}, {S::Down, 100}, {S::Up, 150}, {S::ClickTimerRunsOut}},
                    {0, 0},
                    {{0, 0}, {0, 0}},
                    0,
                    1},
        ReleaseCase{"AQuickClickInPlaceWaitsForTheTimerAndMovesNothing",
                    {{S::Down, 0}, {S::Up, 50}, {S::Move, 60, {30, 0}}, {S::ClickTimerRunsOut}},
                    {0, 0},
                    {{0, 0}},
                    1,
                    0},
        // The hand wobbles: the panel follows the pixel, and the two quick
        // releases are still one double click.
        ReleaseCase{
            "TwoQuickClicksWhoseFirstReleaseWobblesAPixelMakeADoubleClick",
            {{S::Down, 0}, {S::Up, 50, {1, 0}}, {S::Down, 100, {1, 0}}, {S::Up, 150, {1, 0}}, {S::ClickTimerRunsOut}},
            {1, 0},
            {{1, 0}, {1, 0}},
            0,
            1},
        ReleaseCase{"TwoQuickClicksThatBothWobbleMakeADoubleClick",
                    {{S::Down, 0},
                     {S::Move, 20, {0, -1}},
                     {S::Up, 50, {1, -1}},
                     {S::Down, 100, {1, -1}},
                     {S::Up, 150, {1, 0}},
                     {S::ClickTimerRunsOut}},
                    {1, 0},
                    {{1, -1}, {1, 0}},
                    0,
                    1},
        ReleaseCase{"AWobbleOfFivePixelsIsStillHalfOfADoubleClick",
                    {{S::Down, 0},
                     {S::Up, 50, {5, -5}},
                     {S::Down, 100, {5, -5}},
                     {S::Up, 150, {5, -5}},
                     {S::ClickTimerRunsOut}},
                    {5, -5},
                    {{5, -5}, {5, -5}},
                    0,
                    1},
        ReleaseCase{
            "ADragOfSixPixelsIsNoHalfOfADoubleClick",
            {{S::Down, 0}, {S::Up, 50, {0, 6}}, {S::Down, 100, {0, 6}}, {S::Up, 150, {0, 6}}, {S::ClickTimerRunsOut}},
            {0, 6},
            {{0, 6}, {0, 6}},
            1,
            0},
        // Where the hand went counts, not only where it let go.
        ReleaseCase{"ADragOutAndBackIsNoHalfOfADoubleClick",
                    {{S::Down, 0},
                     {S::Move, 20, {40, 0}},
                     {S::Up, 50, {1, 0}},
                     {S::Down, 100, {1, 0}},
                     {S::Up, 150, {1, 0}},
                     {S::ClickTimerRunsOut}},
                    {1, 0},
                    {{1, 0}, {1, 0}},
                    1,
                    0}),
    [](const testing::TestParamInfo<ReleaseCase>& info) { return std::string(info.param.name); });

// On a locked layout a plain press starts no drag: two quick clicks are a
// double click, also when the hand moved a pixel between press and release.
TEST_F(PointerStories, TwoQuickClicksThatWobbleAreADoubleClickOnALockedLayout) {
  WindowUpdaterHud::Ref u = Ready();
  ASSERT_TRUE(u->IsLocked());
  auto item = AddProbe(*u, 31, 0.0, 0.0);
  using S = PointerStep;
  Tell(*u, Centre(*u, *item),
       {{S::Down, 0}, {S::Up, 50, {1, 0}}, {S::Down, 100, {1, 0}}, {S::Up, 150, {1, 1}}, {S::ClickTimerRunsOut}});
  EXPECT_EQ(item->doubleClicks, 1);
  EXPECT_TRUE(item->clicks.empty());
  EXPECT_TRUE(sent.item.empty()) << "nothing moved";
}

// ---------------------------------------------------------------- hover and tooltip

TEST_F(WindowUpdaterTest, TooltipShowsAfter750msWhileThePointerStays) {
  WindowUpdaterHud::Ref u = Ready();
  auto item = AddProbe(*u, 31, 0.0, 0.0);
  item->tooltip = "VPIP 23";
  const std::vector<wxString>& shown = children->tooltips;
  const CoverLayout& l = u->Cover()->layout();
  const wxPoint inCover = Centre(*u, *item);
  pointer = inCover + wxPoint(l.x, l.y);
  Mouse(*u, kMouseMove, inCover);
  now += 700;
  WindowUpdaterHud::UpdateAll();
  EXPECT_TRUE(shown.empty());
  now += 50;
  WindowUpdaterHud::UpdateAll();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "VPIP 23");
  // Away to a spot without tooltip: the text goes; back again: a new delay.
  pointer = wxPoint(l.x + 1, l.y + 1);
  Mouse(*u, kMouseMove, {1, 1});
  EXPECT_TRUE(u->Input().Tooltip().Text().empty());
  pointer = inCover + wxPoint(l.x, l.y);
  Mouse(*u, kMouseMove, inCover);
  now += 749;
  WindowUpdaterHud::UpdateAll();
  EXPECT_EQ(shown.size(), 1u);
  now += 1;
  WindowUpdaterHud::UpdateAll();
  EXPECT_EQ(shown.size(), 2u);
}

class CoverTooltips : public WindowUpdaterTest {
 protected:
  void SetUp() override {
    WindowUpdaterTest::SetUp();
    u = Ready();
    item = AddProbe(*u, 31, 0.0, 0.0);
    item->tooltip = "VPIP 23";
  }
  // The pointer comes onto the item (its centre, moved by `way`).
  void Hover(wxPoint way = wxPoint(0, 0)) {
    const CoverLayout& l = u->Cover()->layout();
    const wxPoint inCover = Centre(*u, *item) + way;
    pointer = inCover + wxPoint(l.x, l.y);
    Mouse(*u, kMouseMove, inCover);
  }
  void Wait(int64_t ms) {
    now += ms;
    WindowUpdaterHud::UpdateAll();
  }
  bool Shown() const { return u->Cover()->HasTooltip(); }
  // The pointer rests on the item until its tooltip shows.
  void ShowIt() {
    Hover();
    Wait(TooltipTimeline::kDelayMs);
    ASSERT_TRUE(Shown());
  }
  // After a cancel, the pointer moving on the item starts a new delay.
  void ExpectANewDelay() {
    EXPECT_TRUE(u->Input().Tooltip().Text().empty()) << "the tooltip was not forgotten";
    const size_t before = children->tooltips.size();
    Hover(wxPoint(1, 0));
    Wait(TooltipTimeline::kDelayMs - 1);
    EXPECT_FALSE(Shown());
    Wait(1);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(children->tooltips.size(), before + 1);
  }

  WindowUpdaterHud::Ref u;
  std::shared_ptr<ProbeItem> item;
};

// A click on a statistic opens its popup under the pointer: neither the
// tooltip that was waiting nor one already shown may come over it.
TEST_F(CoverTooltips, APressEndsTheTooltipShownOrWaiting) {
  for (const int kind : {kMouseLeftPress, kMouseRightPress}) {
    SCOPED_TRACE(kind);
    Hover();
    Wait(300);
    Mouse(*u, kind, Centre(*u, *item));
    Wait(TooltipTimeline::kDelayMs);
    EXPECT_FALSE(Shown()) << "the waiting tooltip showed after the press";
    EXPECT_TRUE(children->tooltips.empty());
    Release(*u, kind == kMouseLeftPress ? kMouseLeftRelease : kMouseRightRelease, Centre(*u, *item));
    ExpectANewDelay();
    Mouse(*u, kind, Centre(*u, *item));
    EXPECT_FALSE(Shown()) << "the shown tooltip stayed after the press";
    Release(*u, kind == kMouseLeftPress ? kMouseLeftRelease : kMouseRightRelease, Centre(*u, *item));
    ExpectANewDelay();
    children->tooltips.clear();
    Mouse(*u, kMouseMove, {1, 1});  // off the item: its tooltip goes
    pointer = wxPoint(-500, -500);
    Wait(1);
    ASSERT_FALSE(Shown());
  }
}

// The cover's popups (opened by a click or by the tracker) lie above it: no
// tooltip of the cover's shows while the pointer is over one, and one shown
// goes when a popup opens under the pointer.
TEST_F(CoverTooltips, NoTooltipOfTheCoverShowsWhileThePointerIsOverItsPopup) {
  Hover();
  const wxPoint at = pointer;
  u->Cover()->AddPopup(std::make_unique<PlacedChild>(wxRect(at - wxPoint(5, 5), wxSize(100, 80))));
  Wait(TooltipTimeline::kDelayMs);
  EXPECT_FALSE(Shown()) << "the tooltip showed over the popup";
  EXPECT_TRUE(children->tooltips.empty());
  u->Cover()->DestroyAllPopups();
  ExpectANewDelay();

  u->Cover()->AddPopup(std::make_unique<PlacedChild>(wxRect(pointer - wxPoint(5, 5), wxSize(100, 80))));
  Wait(1);
  EXPECT_FALSE(Shown()) << "the tooltip stayed over a popup that opened under the pointer";
  u->Cover()->DestroyAllPopups();
  ExpectANewDelay();

  // A popup beside the pointer leaves the tooltip alone.
  u->Cover()->AddPopup(std::make_unique<PlacedChild>(wxRect(pointer + wxPoint(200, 0), wxSize(100, 80))));
  Wait(100);
  EXPECT_TRUE(Shown());
}

// The pointer stays where it is when the table moves or changes size: the
// tooltip goes rather than ride off with the table.
TEST_F(CoverTooltips, ATooltipGoesWhenItsTableMovesChangesSizeOrIsMinimised) {
  struct Change {
    const char* what;
    std::function<void(platform::FakeWindowSystem::Table&)> change, back;
  } changes[] = {
      {"moved", [](auto& t) { t.client.x += 40, t.window.x += 40; },
       [](auto& t) { t.client.x -= 40, t.window.x -= 40; }},
      {"resized", [](auto& t) { t.client.width -= 2, t.window.width -= 2; },
       [](auto& t) { t.client.width += 2, t.window.width += 2; }},
      {"minimised", [](auto& t) { t.minimised = true; }, [](auto& t) { t.minimised = false; }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    ShowIt();
    c.change(windows.tables[kTable]);
    windows.NotifyTableChanged(kTable);
    EXPECT_FALSE(Shown()) << "the tooltip went along with the table";
    Wait(1);
    EXPECT_FALSE(Shown());
    c.back(windows.tables[kTable]);
    windows.NotifyTableChanged(kTable);
    Wait(1);
    ExpectANewDelay();
    Mouse(*u, kMouseMove, {1, 1});
    pointer = wxPoint(-500, -500);
    Wait(1);
    ASSERT_FALSE(Shown());
  }
}

// A panel of 0xFF3060A0 that fades while the pointer is elsewhere (group
// flag 4), shown on the updater and drawn.
auto ShowFadingGroup(WindowUpdaterHud& u) {
  auto member = MakeItem<ProbeItem>(61, 0, 60, 24);
  StoreItemRef(61, member);
  auto group = MakeItem<TableItemHudGroup>(
      62,
      GroupItemSettings{
          .name = "g", .backgroundColour = 0xFF3060A0, .groupFlags = kGroupFadeWhenNotHovered, .members = {member}});
  StoreItemRef(62, group);
  group->SetPosition(0.3, 0.3);
  u.AddItem(group);
  u.ShowItem(group);
  u.RequestRedraw();
  WindowUpdaterHud::UpdateAll();
  return group;
}

// Only the group's rectangle is pushed when the pointer lights it and when it
// fades again, and the kept picture shows each state.
TEST_F(WindowUpdaterTest, AHoveredGroupIsRepaintedAlone) {
  WindowUpdaterHud::Ref u = Ready();
  auto group = ShowFadingGroup(*u);
  platform::FakeOwnWindow* w = CoverWindow(*u);
  ASSERT_TRUE(w);
  const wxPoint centre = Centre(*u, *group);
  const uint32_t faded = w->PixelAt(centre.x, centre.y);
  const CoverLayout& l = u->Cover()->layout();
  const int partial = w->damagePushCalls;
  pointer = centre + wxPoint(l.x, l.y);
  Mouse(*u, kMouseMove, centre);
  ASSERT_TRUE(group->IsHovered());
  WindowUpdaterHud::UpdateAll();
  const uint32_t lit = w->PixelAt(centre.x, centre.y);
  EXPECT_NE(lit, faded);
  EXPECT_EQ(w->damagePushCalls, partial + 1);
  ASSERT_FALSE(w->lastDamage.empty());
  const platform::ScreenRect& pushed = w->lastDamage[0];
  EXPECT_TRUE(pushed.Contains(centre.x, centre.y));
  EXPECT_LT(pushed.width * pushed.height, l.width * l.height / 10);
  pointer = wxPoint(-500, -500);
  WindowUpdaterHud::UpdateAll();
  WindowUpdaterHud::UpdateAll();
  EXPECT_EQ(w->PixelAt(centre.x, centre.y), faded);
}

// Without a compositor the screen shows no translucency: a faded group is
// drawn at full strength, not darkened. A compositor that starts or stops
// switches it at the next tick, with no command from the tracker.
TEST_F(WindowUpdaterTest, AFadedGroupKeepsFullStrengthWhileNoCompositorRuns) {
  windows.translucencyShown = false;
  WindowUpdaterHud::Ref u = Ready();
  auto group = ShowFadingGroup(*u);
  platform::FakeOwnWindow* w = CoverWindow(*u);
  ASSERT_TRUE(w);
  const wxPoint centre = Centre(*u, *group);
  EXPECT_EQ(w->PixelAt(centre.x, centre.y), 0xFF3060A0u) << "darkened without a compositor";
  for (const bool compositor : {true, false}) {
    SCOPED_TRACE(compositor ? "compositor started" : "compositor stopped");
    windows.translucencyShown = compositor;
    WindowUpdaterHud::UpdateAll();
    const uint32_t pixel = w->PixelAt(centre.x, centre.y);
    if (compositor)
      EXPECT_EQ(pixel >> 24, 25u) << std::hex << pixel;
    else
      EXPECT_EQ(pixel, 0xFF3060A0u);
  }
}

TEST_F(WindowUpdaterTest, PointerLeavingTheCoverEndsTheGroupHover) {
  WindowUpdaterHud::Ref u = Ready();
  u->GetMessageGroup()->SetSize(60, 20);
  u->ShowItem(u->GetMessageItem());
  const CoverLayout& l = u->Cover()->layout();
  const wxPoint inCover = Centre(*u, *u->GetMessageGroup());
  pointer = inCover + wxPoint(l.x, l.y);
  u->Cover()->QueueMouseEvent({kMouseMove, inCover.x, inCover.y, 0});
  u->Update();  // the tick draws and measures again; the hover is what counts here
  EXPECT_TRUE(u->GetMessageGroup()->IsHovered());
  pointer = wxPoint(-500, -500);
  WindowUpdaterHud::UpdateAll();
  EXPECT_FALSE(u->GetMessageGroup()->IsHovered());
}

}  // namespace
