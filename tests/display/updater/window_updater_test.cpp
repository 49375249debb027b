// The registry of updaters, their covers' life, the item list and the window-updater commands.
#include "display/updater/window_updater_hud.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "core/config.h"
#include "core/global_signals.h"
#include "core/hud_command_handlers.h"
#include "core/make_hud_command.h"
#include "core/process_clock.h"
#include "core/tracker_options.h"
#include "display/items/table_item_hud_group.h"
#include "display/items/table_item_hud_menu.h"
#include "display/items/table_item_hud_text.h"
#include "display/menus/hud_tag_manager.h"
#include "display/paint/recording_painter.h"
#include "display/render/shared_cover_picture.h"
#include "display/updater/display_command_handlers.h"
#include "display/windows/window_cover.h"
#include "display/windows/window_popup.h"
#include "support/temp_tree.h"
#include "window_updater_fixture.h"
// Last: Xlib defines names the code above uses.
#include "support/gui_test.h"

using namespace updater_test;

namespace {

// ---------------------------------------------------------------- registry and lifecycle

TEST_F(WindowUpdaterTest, NewUpdaterHasBuiltInItemsAndOnlyTheMenuIconShown) {
  WindowUpdaterHud::command(CreateCmd(kKey));
  WindowUpdaterHud::Ref u = WindowUpdaterHud::Find(kKey);
  ASSERT_TRUE(u);
  ItemList items = u->Items();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0]->GetType(), kItemMenu);
  EXPECT_EQ(items[1]->GetName(), "[MsgGroup]");
  EXPECT_EQ(items[2]->GetName(), "[Msg]");
  EXPECT_TRUE(items[0]->IsShown());
  EXPECT_FALSE(items[1]->IsShown());
  EXPECT_FALSE(items[2]->IsShown());
  EXPECT_DOUBLE_EQ(items[0]->GetX(), 0.0);
  EXPECT_DOUBLE_EQ(items[0]->GetY(), -0.95);
  EXPECT_EQ(u->GetMenuItem()->GetProfiles().size(), 2);  // the empty entry is dropped
  // The cover window waits for the GUI thread.
  EXPECT_TRUE(windows.windows().empty());
  EXPECT_EQ(gui.Pending(), 1u);
  gui.RunAll();
  ASSERT_EQ(windows.windows().size(), 1u);
  EXPECT_EQ(windows.windows()[0]->spec().title, "avTableCover");
}

TEST_F(WindowUpdaterTest, LockedFlagDefaultsByKind) {
  WindowUpdaterHud::command(CreateCmd(1));
  WindowUpdaterHud::command(CreateCmd(2, kUpdaterTableSelect | kCoverFitWidth | kCoverFitHeight));
  EXPECT_TRUE(WindowUpdaterHud::Find(1)->IsLocked());
  EXPECT_FALSE(WindowUpdaterHud::Find(2)->IsLocked());
}

// The locked flag lives in the INI file, under a key of its own for
// table-select updaters; the menu's lock entry writes it back.
TEST_F(WindowUpdaterTest, LockedFlagIsReadFromAndWrittenToTheConfigFile) {
  TempTree folder;
  SetConfigFile(wxString::FromUTF8(folder.Path("hud.ini")));
  struct Case {
    uint32_t flags;
    const char* stored;  // the file's text
    bool locked;
    const char* writtenKey;
  };
  const Case cases[] = {
      {0x3, "[HudMenu]\nLocked=N\nLockedTableSelect=Y\n", false, "Locked"},
      {0x3, "[HudMenu]\nLocked=Y\nLockedTableSelect=N\n", true, "Locked"},
      {0x103, "[HudMenu]\nLocked=N\nLockedTableSelect=Y\n", true, "LockedTableSelect"},
      {0x103, "[HudMenu]\nLocked=Y\nLockedTableSelect=N\n", false, "LockedTableSelect"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    folder.Write("hud.ini", c.stored);
    WindowUpdaterHud::command(CreateCmd(kKey, c.flags));
    WindowUpdaterHud::Ref u = WindowUpdaterHud::Find(kKey);
    ASSERT_TRUE(u);
    EXPECT_EQ(u->IsLocked(), c.locked);
    const wxString otherKey = wxString(c.writtenKey) == "Locked" ? "LockedTableSelect" : "Locked";
    const bool other = ReadConfigBool("HudMenu", otherKey, false);
    u->SetLocked(!c.locked);
    EXPECT_EQ(u->IsLocked(), !c.locked);
    EXPECT_EQ(ReadConfigBool("HudMenu", c.writtenKey, c.locked), !c.locked);
    EXPECT_EQ(ReadConfigBool("HudMenu", otherKey, !other), other);  // the other kind's key is left alone
    // A later updater of the same kind starts with the stored value.
    WindowUpdaterHud::command(CreateCmd(kKey, c.flags));
    EXPECT_EQ(WindowUpdaterHud::Find(kKey)->IsLocked(), !c.locked);
  }
  SetConfigFile("");
}

TEST_F(WindowUpdaterTest, TableRectIsTheTwoCornerFormOfTheFrame) {
  WindowUpdaterHud::Ref u = Ready();
  // The frame is 810 x 635 at (95, 20): its far corner lies at (905, 655).
  EXPECT_EQ(u->GetTableRect(), wxRect(95, 20, 811, 636));
  EXPECT_EQ(u->GetTableRect().GetBottomRight(), wxPoint(905, 655));
}

// A cover the window system refused over a table that is there is tried
// again, less and less often, with one log line for the run; a cover whose
// table is gone (at the create, or closed under it) is never made again,
// not even when a window of the table's id comes back.
TEST_F(WindowUpdaterTest, ACoverRefusedForATableThatIsThereIsTriedAgainLessAndLessOften) {
  struct Case {
    const char* label;
    bool refuseWindows;
    bool tableThere;
    bool closeUnderTheCover;
    int windowsAsked;  // in 20 s of ticks
    int refusalLines;
  };
  const Case cases[] = {
      // At the create, then after 0.1, 0.3, 0.7, 1.5, 3.1, 6.3, 12.7 and 19.1 s.
      {"window refused", true, true, false, 9, 1},
      {"table gone", false, false, false, 0, 1},
      {"table closed under the cover", false, true, true, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    LogCapture log;
    windows.windowsAsked = 0;
    windows.tables[kTable].exists = c.tableThere;
    windows.refuseWindows = c.refuseWindows;
    const auto tick = [&](int64_t ms) {
      for (const int64_t end = now + ms; now < end; now += 10) WindowUpdaterHud::UpdateAll();
    };
    WindowUpdaterHud::Ref u = Ready();
    if (c.closeUnderTheCover) {
      windows.tables[kTable].exists = false;
      tick(100);
      windows.tables[kTable].exists = true;
    }
    tick(20'000);
    EXPECT_EQ(windows.windowsAsked, c.windowsAsked);
    EXPECT_EQ(log.Count("Unable to create table cover window (GetLastError: 0, Parent HWND: 00500001)"),
              c.refusalLines);
    EXPECT_TRUE(WindowUpdaterHud::Find(kKey));  // the updater lives on without a window
    // The window system takes windows again, the table is there: only the
    // refused cover is made, at its next try.
    windows.refuseWindows = false;
    windows.tables[kTable].exists = true;
    tick(6'400);
    EXPECT_EQ(u->Cover()->HasWindow(), c.refuseWindows);
    EXPECT_EQ(windows.windows().size(), c.refuseWindows ? 1u : 0u);
    u.reset();
    WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_DESTROY));
    WindowUpdaterHud::UpdateAll();
  }
}

// Flag 0x4: a window of the table's program right above the table stays
// above the cover; it is named in the log.
TEST_F(WindowUpdaterTest, FlagBelowPreviousStacksUnderTheWindowAboveTheTable) {
  constexpr uint32_t kToolbar = 0x600001;
  windows.classNames[kToolbar] = "PokerToolbar";
  struct Case {
    uint32_t flags;
    uint32_t above;
    bool logged;
  };
  const Case cases[] = {{0x7, kToolbar, true}, {0x7, 0, false}, {0x3, kToolbar, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.flags << " above " << c.above);
    LogCapture log;
    windows.tables[kTable].above = c.above;
    WindowUpdaterHud::command(CreateCmd(kKey, c.flags));
    gui.RunAll();
    WindowUpdaterHud::Ref u = WindowUpdaterHud::Find(kKey);
    platform::FakeOwnWindow* w = CoverWindow(*u);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->stackedBelow(), c.logged ? kToolbar : 0u);
    EXPECT_EQ(w->stackedAbove(), c.logged ? 0u : kTable);
    EXPECT_EQ(log.Count("Create: Parent window has previous window."), c.logged ? 1 : 0);
    EXPECT_EQ(log.Count("Previous window class name: PokerToolbar"), c.logged ? 1 : 0);
    const std::vector<std::string> order = log.Lines("WindowCover");
    if (c.logged) {
      // After the line that names the table, before the scales.
      const auto at = [&](const std::string& text) {
        return std::find_if(order.begin(), order.end(),
                            [&](const std::string& line) { return line.find(text) != std::string::npos; }) -
               order.begin();
      };
      EXPECT_LT(at("Create: Cover object created"), at("Create: Parent window has previous window."));
      EXPECT_LT(at("Previous window class name"), at("Create: DPI:"));
    }
    u.reset();
    WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_DESTROY));
    WindowUpdaterHud::UpdateAll();
  }
}

TEST_F(WindowUpdaterTest, QueuedUpdaterIsGoneAtOnceAndItsCoverAtTheNextTick) {
  WindowUpdaterHud::Ref u = Ready();
  u.reset();
  WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_DESTROY));
  EXPECT_FALSE(WindowUpdaterHud::Find(kKey));
  EXPECT_EQ(windows.windows().size(), 1u);
  WindowUpdaterHud::UpdateAll();
  EXPECT_TRUE(windows.windows().empty());
  EXPECT_EQ(UpdaterRegistry::QueuedForDestroy(), 0u);
  // A second destroy of the key finds nothing.
  WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_DESTROY));
  EXPECT_EQ(UpdaterRegistry::QueuedForDestroy(), 0u);
}

// The covers' one picture follows the largest live cover: a huge table's
// cover, gone with its updater, gives its memory back at the tick.
TEST_F(WindowUpdaterTest, AGoneCoverGivesTheCoversPictureBackAtTheTick) {
  if (!wxtest::StartWxLibraryOnTestServer()) GTEST_SKIP() << "no X display";
  constexpr uint32_t kHugeTable = 0x500002;
  platform::FakeWindowSystem::Table huge;
  huge.client = huge.window = {0, 0, 4000, 3000};
  windows.tables[kHugeTable] = huge;
  WindowUpdaterHud::Ref u = Ready();
  WindowUpdaterHud::command(CreateUpdater{.key = 8,
                                          .tableWindow = kHugeTable,
                                          .baseWidth = 4000,
                                          .baseHeight = 3000,
                                          .flags = kCoverFitWidth | kCoverFitHeight});
  gui.RunAll();
  WindowUpdaterHud::UpdateAll();
  const SharedCoverPicture& picture = SharedCoverPicture::Process();
  EXPECT_EQ(picture.Bytes(), 4000u * 3000 * 4);
  WindowUpdaterHud::command(UpdaterCommand(8, HCMD_WUP_DESTROY));
  WindowUpdaterHud::UpdateAll();
  EXPECT_EQ(picture.Bytes(), 0u);
  u->RequestRedraw();
  WindowUpdaterHud::UpdateAll();
  EXPECT_EQ(picture.Bytes(), 800u * 600 * 4) << "the covers left draw on a picture of their size";
}

TEST_F(WindowUpdaterTest, SecondCreateForAKeyRetiresTheFirstCover) {
  WindowUpdaterHud::Ref first = Ready();
  WindowUpdaterHud::command(CreateCmd(kKey));
  EXPECT_NE(WindowUpdaterHud::Find(kKey).get(), first.get());
  gui.RunAll();
  WindowUpdaterHud::UpdateAll();
  EXPECT_EQ(first->Cover(), nullptr);
  EXPECT_EQ(windows.windows().size(), 1u);
  EXPECT_EQ(UpdaterRegistry::RegisteredKeys(), std::vector<uint32_t>{kKey});
}

TEST_F(WindowUpdaterTest, CreatorRunningAfterTheDestroyMakesNothing) {
  WindowUpdaterHud::command(CreateCmd(kKey));
  WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_DESTROY));
  WindowUpdaterHud::UpdateAll();
  gui.RunAll();  // the creator still holds the updater, whose cover is gone
  EXPECT_TRUE(windows.windows().empty());
}

// Creators run before the tick drains the destroy queue: a burst for one key
// must not make a window (and a cover-sized picture) per create.
TEST_F(WindowUpdaterTest, BurstsForOneKeyMakeAtMostOneWindow) {
  struct Case {
    const char* name;
    int rounds;
    bool destroyEachRound;
    bool createAtTheEnd;
    size_t windowsLeft;
  };
  const Case cases[] = {
      {"create again and again", 200, false, false, 1},
      {"create then destroy", 200, true, false, 0},
      {"create then destroy, then create", 200, true, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < c.rounds; ++i) {
      WindowUpdaterHud::command(CreateCmd(kKey));
      if (c.destroyEachRound) WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_DESTROY));
    }
    if (c.createAtTheEnd) WindowUpdaterHud::command(CreateCmd(kKey));
    gui.RunAll();
    EXPECT_EQ(windows.windows().size(), c.windowsLeft);  // before any tick
    WindowUpdaterHud::UpdateAll();
    EXPECT_EQ(windows.windows().size(), c.windowsLeft);
    EXPECT_EQ(UpdaterRegistry::QueuedForDestroy(), 0u);
    if (c.windowsLeft) {
      WindowUpdaterHud::Ref live = WindowUpdaterHud::Find(kKey);
      ASSERT_TRUE(live);
      EXPECT_EQ(CoverWindow(*live), windows.windows()[0]);
    }
    WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_DESTROY));
    WindowUpdaterHud::UpdateAll();
    ASSERT_TRUE(windows.windows().empty());
  }
}

TEST_F(WindowUpdaterTest, ClosedTableTakesTheCoverWindowAndTheDragWithIt) {
  WindowUpdaterHud::Ref u = Ready();
  u->SetLocked(false);
  auto item = AddProbe(*u, 11, 0.0, 0.0);
  Mouse(*u, kMouseLeftPress, Centre(*u, *item));
  ASSERT_EQ(u->Input().DragIndex(), 3);
  EXPECT_NE(windows.grabOwner, 0u);
  windows.tables[kTable].exists = false;
  WindowUpdaterHud::UpdateAll();
  EXPECT_TRUE(windows.windows().empty());
  EXPECT_EQ(u->Input().DragIndex(), -1);
  EXPECT_EQ(windows.grabOwner, 0u);
  EXPECT_TRUE(WindowUpdaterHud::Find(kKey));  // the tracker destroys the updater
  WindowUpdaterHud::UpdateAll();              // and later ticks leave it alone
}

TEST_F(WindowUpdaterTest, TableMovesWithoutRedrawAndResizesWithOne) {
  WindowUpdaterHud::Ref u = Ready();
  platform::FakeOwnWindow* w = CoverWindow(*u);
  ASSERT_TRUE(w);
  const int pushes = w->pushCalls;
  windows.tables[kTable].client.x += 30;
  windows.tables[kTable].window.x += 30;
  WindowUpdaterHud::UpdateAll();
  EXPECT_EQ(w->rect().x, 130);
  EXPECT_EQ(w->pushCalls, pushes);
  windows.tables[kTable].client.width = 400;
  windows.tables[kTable].window.width = 410;
  WindowUpdaterHud::UpdateAll();
  EXPECT_EQ(w->pushCalls, pushes + 1);
  EXPECT_FALSE(u->NeedsRedraw());
  // Minimised: hidden once however many ticks pass; restored: shown once.
  const int hides = w->hideCalls, shows = w->showCalls;
  windows.tables[kTable].minimised = true;
  for (int i = 0; i < 3; ++i) WindowUpdaterHud::UpdateAll();
  EXPECT_EQ(w->hideCalls, hides + 1);
  windows.tables[kTable].minimised = false;
  for (int i = 0; i < 3; ++i) WindowUpdaterHud::UpdateAll();
  EXPECT_EQ(w->showCalls, shows + 1);
}

// The window system's word that the table changed moves the cover at once,
// before any tick; a new size asks the next tick for a picture.
TEST_F(WindowUpdaterTest, TableChangeMovesTheCoverAtOnceAndAResizeAsksForARedraw) {
  WindowUpdaterHud::Ref u = Ready();
  platform::FakeOwnWindow* w = CoverWindow(*u);
  ASSERT_TRUE(w);
  const int pushes = w->pushCalls;
  windows.tables[kTable].client.x += 30;
  windows.tables[kTable].window.x += 30;
  windows.NotifyTableChanged(kTable);
  EXPECT_EQ(w->rect().x, 130);
  EXPECT_FALSE(u->NeedsRedraw());
  windows.tables[kTable].client.width = 400;
  windows.NotifyTableChanged(kTable);
  EXPECT_TRUE(u->NeedsRedraw());
  EXPECT_EQ(w->pushCalls, pushes) << "drawn by the tick, not by the event";
  WindowUpdaterHud::UpdateAll();
  EXPECT_EQ(w->pushCalls, pushes + 1);
  EXPECT_EQ(w->rect().width, 400);
}

// The cover window keeps no copy of its picture: what it loses (shown
// again, resized, uncovered) is drawn and pushed again at once, before any
// tick.
TEST_F(WindowUpdaterTest, WhatTheCoverWindowLosesIsDrawnAgainAtOnce) {
  // Text is drawn for real: the GUI library needs the test's X server.
  if (!wxtest::StartWxLibraryOnTestServer()) GTEST_SKIP() << "no X display";
  WindowUpdaterHud::Ref u = Ready();
  platform::FakeOwnWindow* w = CoverWindow(*u);
  ASSERT_TRUE(w);
  // A panel at the top of the cover.
  TableItemHud::command(CreateText{.id = 900});
  TableItemHud::command(ItemCommand(900, ITEM_CMD_TEXT, "VPIP 23"));
  TableItemHud::command(CreateGroup{.id = 901, .members = {900}});
  TableItemHud::command(ItemCommand(901, ITEM_CMD_POSITION, 0.0, -0.9));
  u->AddItem(GetItemRef(901));
  u->ShowItem(GetItemRef(901));
  u->RequestRedraw();
  WindowUpdaterHud::UpdateAll();
  const std::vector<uint32_t> before = w->pixels();
  const platform::ScreenRect lost{0, 0, 800, 120};
  ASSERT_GT(std::count_if(before.begin(), before.begin() + 800 * 120, [](uint32_t p) { return p != 0; }), 0);
  const int pushes = w->pushCalls;
  w->LosePixels(lost);
  EXPECT_EQ(w->pushCalls, pushes + 1) << "pushed at once, not at the next tick";
  EXPECT_EQ(w->pixels(), before);
  EXPECT_FALSE(u->NeedsRedraw());
}

// ---------------------------------------------------------------- item list

// The item list may hold an item many times over; one draw of the cover
// still visits a bounded number of items, front of the list first.
TEST_F(WindowUpdaterTest, OneDrawVisitsABoundedNumberOfItems) {
  WindowUpdaterHud::Ref u = Ready();
  LogCapture log;
  auto front = AddProbe(*u, 30, 0.0, 0.0);
  auto leaf = MakeItem<ProbeItem>(31, 0, 2, 2);
  ItemRef group = MakeItem<TableItemHudGroup>(
      32,
      GroupItemSettings{
          .name = "g", .backgroundColour = 0xFF000000, .separatorColour = 0xFFFFFFFF, .members = ItemList(2000, leaf)});
  StoreItemRef(32, group);
  for (int i = 0; i < 100; ++i) WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_ADDITEM, 32u));
  WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_SHOWITEM, 32u));
  for (int draw = 0; draw < 2; ++draw) {
    leaf->measures = 0;
    front->measures = 0;
    WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_REDRAW));
    WindowUpdaterHud::UpdateAll();
    EXPECT_EQ(front->measures, 1);
    EXPECT_GT(leaf->measures, 0);
    EXPECT_LE(leaf->measures, kMaxRenderWalk);
  }
  EXPECT_EQ(log.Count("too many items to draw"), 1);
}

TEST_F(WindowUpdaterTest, ItemListStopsAtItsLimit) {
  WindowUpdaterHud::Ref u = Ready();
  LogCapture log;
  auto probe = MakeItem<ProbeItem>(40, 3, 2, 2);
  StoreItemRef(40, probe);
  for (size_t i = 0; i < kMaxUpdaterItems + 50; ++i)
    WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_ADDITEM, 40u));
  EXPECT_EQ(u->Items().size(), kMaxUpdaterItems);
  EXPECT_EQ(log.Count("further items refused"), 1);
  // Room again once items go.
  WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_REMOVEITEM, uint32_t(kRemoveAllItems)));
  WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_ADDITEM, 40u));
  EXPECT_EQ(u->Items().size(), 4u);
}

TEST_F(WindowUpdaterTest, RemoveAllKeepsBuiltInsAndShowFindsTheGroup) {
  WindowUpdaterHud::Ref u = Ready();
  auto a = AddProbe(*u, 21, 0, 0);
  auto b = AddProbe(*u, 22, 0, 0);
  WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_REMOVEITEM, 22u));
  EXPECT_EQ(u->Items().size(), 4u);
  WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_REMOVEITEM, kRemoveAllItems));
  ASSERT_EQ(u->Items().size(), 3u);
  EXPECT_EQ(u->Items()[0]->GetType(), kItemMenu);
  // The message item is a member of the message group: showing it shows the group.
  u->ShowItem(u->GetMessageItem());
  EXPECT_TRUE(u->GetMessageGroup()->IsShown());
  EXPECT_FALSE(u->GetMessageItem()->IsShown());
  // An item neither listed nor a member changes nothing: not itself, not the list.
  b->SetShown(false);
  std::vector<bool> before;
  for (const ItemRef& item : u->Items()) before.push_back(item->IsShown());
  u->ShowItem(b);
  EXPECT_FALSE(b->IsShown());
  std::vector<bool> after;
  for (const ItemRef& item : u->Items()) after.push_back(item->IsShown());
  EXPECT_EQ(after, before);
}

// With "VectorScaling" off every item is measured at scale 1, whatever the
// table's size.
TEST_F(WindowUpdaterTest, VectorScalingOffMeasuresAtScaleOne) {
  windows.tables[kTable].client.height = 300;  // half the base height, which gives the scale
  for (bool vector : {true, false}) {
    SCOPED_TRACE(vector);
    SetVectorScaling(vector);
    WindowUpdaterHud::Ref u = Ready();
    auto item = AddProbe(*u, 31, 0.0, 0.0);
    EXPECT_DOUBLE_EQ(item->lastScale.tableScale, vector ? 0.5 : 1.0);
    EXPECT_DOUBLE_EQ(item->lastScale.imageScale, vector ? 0.5 : 1.0);
    EXPECT_DOUBLE_EQ(item->lastScale.fontScale, vector ? 0.5 : 1.0);
    EXPECT_DOUBLE_EQ(item->lastScale.dpiScale, 1.0);
  }
  SetVectorScaling(true);
}

// A sub-command that takes more than 10 ms (here: waiting for the updater's
// lock, which the GUI thread holds) is named in the log.
TEST_F(WindowUpdaterTest, SlowCommandWritesTheHighCommandLine) {
  InitClock();
  WindowUpdaterHud::Ref u = Ready();
  LogCapture log;
  WindowUpdaterHud::command(UpdaterCommand(99, HCMD_WUP_REDRAW));  // unknown key: nothing to wait for
  EXPECT_EQ(log.Count("HIGH Command"), 0);
  std::atomic<bool> held{false};
  std::thread gui([&] {
    std::lock_guard<std::recursive_mutex> lock(u->Mutex());
    held = true;
    // Far past the 10 ms mark, so a busy machine that is slow to start the
    // command still leaves it waiting long enough.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  });
  while (!held) std::this_thread::yield();
  WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_MUCKED, true));
  gui.join();
  const std::vector<std::string> lines = log.Lines("HIGH Command");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("WindowUpdaterHud"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("HIGH Command: 10 Time: "), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("ms"), std::string::npos) << lines[0];
}

TEST_F(WindowUpdaterTest, MessageTextShowsAndHidesTheMessageGroup) {
  WindowUpdaterHud::Ref u = Ready();
  WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_MSGTEXT, "Waiting for hands"));
  EXPECT_TRUE(u->GetMessageGroup()->IsShown());
  EXPECT_EQ(u->GetMessageItem()->GetText(), "Waiting for hands");
  EXPECT_EQ(u->GetMessageItem()->GetTextColour(), 0xFFFFFFFFu);  // white on black, at the centre
  EXPECT_EQ(u->GetMessageGroup()->GetBackgroundColour(), 0xFF000000u);
  EXPECT_DOUBLE_EQ(u->GetMessageGroup()->GetX(), 0.0);
  EXPECT_DOUBLE_EQ(u->GetMessageGroup()->GetY(), 0.0);
  WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_MSGPOS, 0.5, -0.5));
  EXPECT_DOUBLE_EQ(u->GetMessageGroup()->GetX(), 0.5);
  WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_MSGCOLOURS, 0xFFFF0000u, 0x80000010u));
  EXPECT_EQ(u->GetMessageItem()->GetTextColour(), 0xFFFF0000u);
  EXPECT_EQ(u->GetMessageGroup()->GetBackgroundColour(), 0x80000010u);
  EXPECT_DOUBLE_EQ(u->GetMessageGroup()->GetOpacity(), 0x80 / 255.0);  // the panel's opacity is the colour's alpha
  WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_MSGTEXT, ""));
  EXPECT_FALSE(u->GetMessageGroup()->IsShown());
}

TEST_F(WindowUpdaterTest, MessageFontSizeReachesTheMessageText) {
  WindowUpdaterHud::Ref u = Ready();
  WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_MSGTEXT, "Hi"));
  WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_MSGSIZE, 14));
  RecordingPainter painter;
  u->GetMessageItem()->Measure(painter, ScaleRecord{});
  EXPECT_EQ(u->GetMessageItem()->GetFont().pointSize, 14);
  // The message asks for "Tahoma": kept where fontconfig knows the name, the
  // default face where it does not (how a face is judged is tested with the
  // item commands).
  const wxString face = u->GetMessageItem()->GetFont().face;
  EXPECT_TRUE(face == "Tahoma" || face.empty()) << face;
}

// A face fontconfig lacks is logged when the tracker named it, never when the
// HUD picked it: the "Tahoma" of the message, of buttons and of separators
// would send a tracker author looking for a face they never sent. Such
// requests are logged at 1, 2, 4, ... of them, counted for the whole process:
// the test learns the count N from a line of its own, and after the HUD's
// own fonts are made and drawn, the next line comes after exactly N more
// requests from the tracker, as none of the HUD's counted.
TEST_F(WindowUpdaterTest, OnlyFacesTheTrackerNamedAreLoggedAsUnknown) {
  if (!wxtest::StartWxLibraryOnTestServer()) GTEST_SKIP() << "no X display";
  LogCapture log;
  const std::string face = "No Face Of This Name";
  const auto lines = [&] { return log.Lines("Font face \"" + face + "\" is not known to fontconfig"); };
  const auto trackerNamesTheFace = [&] { TableItemHud::command(CreateText{.id = 90, .face = face}); };
  for (int i = 0; i < 1 << 16 && lines().empty(); ++i) trackerNamesTheFace();
  ASSERT_EQ(lines().size(), 1u);
  const std::string first = lines()[0];
  const size_t count = std::stoul(first.substr(first.rfind('(') + 1));

  WindowUpdaterHud::Ref u = Ready();
  WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_MSGTEXT, "Waiting for hands"));
  TableItemHud::command(CreateText{.id = 91, .text = "VPIP 23"});
  TableItemHud::command(ItemCommand(92, ITEM_CMD_CREATE, kItemButton, "Next", "Next"));
  // A separator after a button is in the buttons' bold face.
  TableItemHud::command(CreateGroup{.id = 93, .separator = " | ", .members = {92, 91}});
  TableItemHud::command(ItemCommand(93, ITEM_CMD_POSITION, 0.0, 0.5));
  u->AddItem(GetItemRef(93));
  u->ShowItem(GetItemRef(93));
  u->RequestRedraw();
  WindowUpdaterHud::UpdateAll();
  ASSERT_GT(GetItemRef(93)->GetWidth(), 0) << "the panel was not drawn";
  EXPECT_EQ(log.Count("Tahoma"), 0);

  for (size_t i = 1; i < count; ++i) trackerNamesTheFace();
  EXPECT_EQ(lines().size(), 1u) << "the HUD's own faces were counted as unknown faces the tracker named";
  trackerNamesTheFace();
  ASSERT_EQ(lines().size(), 2u);
  EXPECT_NE(lines()[1].find("(" + std::to_string(2 * count) + " such requests)"), std::string::npos) << lines()[1];
}

TEST_F(WindowUpdaterTest, ProfileMenuPositionAndLastHandReachTheMenuIcon) {
  WindowUpdaterHud::Ref u = Ready();
  // The create's profile names the table, but the icon's tooltip comes only with sub-command 8.
  EXPECT_EQ(u->GetProfile(), "Default");
  EXPECT_EQ(u->GetMenuItem()->GetTooltipText(), "");
  WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_PROFILE, "Tight", kIconReplayer));
  EXPECT_EQ(u->GetProfile(), "Tight");
  EXPECT_EQ(u->GetMenuItem()->GetIconState(), kIconReplayer);
  EXPECT_EQ(u->GetMenuItem()->GetTooltipText(), "Profile: Tight");
  u->HideItem(u->Items()[0]);
  WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_MENUPOS, 0.25, 0.75));
  EXPECT_TRUE(u->Items()[0]->IsShown());
  EXPECT_DOUBLE_EQ(u->Items()[0]->GetX(), 0.25);
  WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_LASTHAND, "1", "b", "AhKd", "Ann:3", ""));
  EXPECT_EQ(u->GetMenuItem()->GetRecentHands().size(), 0);
  WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_LASTHAND, "1", "b", "AhKd", "Ann:3", "<hand/>"));
  EXPECT_EQ(u->GetMenuItem()->GetRecentHands().size(), 1);
  WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_MUCKED, true));
  EXPECT_TRUE(u->IsMucked());
}

// The tag chosen for the hand in progress goes to the next hand the tracker
// reports for the table, and only to that one.
TEST_F(WindowUpdaterTest, APendingTagGoesToTheNextHandOfTheTable) {
  WindowUpdaterHud::Ref u = Ready();
  HudTagManager::Instance().Clear();
  std::vector<HudCommand> tagged;
  Connection connection = TagCommandSignal.connect([&](const HudCommand& c) { tagged.push_back(c); });
  u->GetMenuItem()->SetPendingTag("Bluff");
  WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_LASTHAND, "41", "b", "AhKd", "Ann:3", "<hand/>"));
  WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_LASTHAND, "42", "b", "AhKd", "Ann:3", "<hand/>"));
  ASSERT_EQ(tagged.size(), 1u);
  EXPECT_EQ(tagged[0],
            MakeHudCommand(HUD_CMD_TABLE_ACTION, uint8_t{TABLE_ACTION_HAND_TAGGED}, kKey, "41", "Bluff", true));
  EXPECT_TRUE(HudTagManager::Instance().IsTagged(kKey, "41", "Bluff"));
  connection.release();
  HudTagManager::Instance().Clear();
}

TEST_F(WindowUpdaterTest, ImagePopupNeedsTwoNumbersAndAName) {
  Ready();
  std::vector<std::pair<wxString, wxPoint>>& opened = children->images;
  struct Case {
    const char* position;
    const char* image;
    bool opens;
  } cases[] = {{"10,20", "a.png", true},  {"10,,20", "a.png", true}, {"10;20", "a.png", false}, {"10", "a.png", false},
               {"1,2,3", "a.png", false}, {"10,20", "", false},      {"x,20", "a.png", true}};
  for (const Case& c : cases) {
    opened.clear();
    WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_POPUPIMG, c.position, c.image));
    EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.position << " " << c.image;
  }
  EXPECT_EQ(opened[0].second, wxPoint(0, 20));  // unreadable numbers give 0
  opened.clear();
  WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_POPUPIMG, "10,,20", "a.png"));
  EXPECT_EQ(opened[0].second, wxPoint(10, 20));
}

TEST_F(WindowUpdaterTest, CommandsForUnknownKeysDoNothing) {
  for (uint8_t sub = HCMD_WUP_REDRAW; sub <= 25; ++sub)
    WindowUpdaterHud::command(UpdaterCommand(99, static_cast<hud_sub_cmd_e>(sub), 1u, 2u));
  EXPECT_TRUE(UpdaterRegistry::RegisteredKeys().empty());
  EXPECT_TRUE(sent.item.empty());
}

TEST_F(WindowUpdaterTest, StartUpRoutesTheDisplayCodesToTheirHandlers) {
  RegisterDisplayCommandHandlers();
  for (int code : {HUD_CMD_UPDATER, HUD_CMD_ITEM, HUD_CMD_SET_STRING_LIST, HUD_CMD_ERASE_STRING_LIST})
    EXPECT_NE(GetHudCommandHandler(code), nullptr) << code;
  HudCommand create = CreateCmd(kKey);
  GetHudCommandHandler(HUD_CMD_UPDATER)(create);
  EXPECT_TRUE(WindowUpdaterHud::Find(kKey));
}

TEST_F(WindowUpdaterTest, AnImagePopupForATableWithoutCoverWindowOpensNothing) {
  WindowUpdaterHud::Ref u = Ready(kCoverFitWidth | kCoverFitHeight, true);
  windows.tables[kTable].exists = false;
  WindowUpdaterHud::UpdateAll();
  ASSERT_FALSE(u->Cover()->HasWindow());
  LogCapture log;
  WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_POPUPIMG, "300,200", "chart.png"));
  gui.RunAll();
  EXPECT_EQ(log.Count("Image popup refused"), 1);
  EXPECT_TRUE(u->Cover()->popups().empty());
  EXPECT_EQ(windows.windows().size(), 0u);
}

TEST_F(WindowUpdaterTest, ATextChangeAndARedrawRequestRedrawAnOpenPopupWithoutAClick) {
  // Text is drawn for real: the GUI library needs the test's X server.
  if (!wxtest::StartWxLibraryOnTestServer()) GTEST_SKIP() << "no X display";
  WindowUpdaterHud::Ref u = Ready(kCoverFitWidth | kCoverFitHeight, /*realChildren=*/true);
  TableItemHud::command(CreateText{.id = 60, .pointSize = 14});
  TableItemHud::command(ItemCommand(60, ITEM_CMD_TEXT, "VPIP 23"));
  auto panel = AddProbe(*u, 31, 0.0, 0.0, 3, 40, 20, false);
  panel->AddChild(GetItemRef(60));
  const wxPoint p = Centre(*u, *panel);
  Mouse(*u, kMouseLeftPress, p);
  Mouse(*u, kMouseClick, p);
  ASSERT_EQ(u->Cover()->popups().size(), 1u);
  const auto& popup = static_cast<const WindowPopup&>(*u->Cover()->popups()[0]);
  platform::FakeOwnWindow* window = windows.Find(popup.WindowId());
  ASSERT_NE(window, nullptr);
  const std::vector<uint32_t> before = window->pixels();

  TableItemHud::command(ItemCommand(60, ITEM_CMD_TEXT, "FOLD 88"));
  WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_REDRAW));
  WindowUpdaterHud::UpdateAll();
  EXPECT_NE(window->pixels(), before) << "the open popup still shows the old text";
  EXPECT_EQ(u->Cover()->popups().size(), 1u);
}

}  // namespace
