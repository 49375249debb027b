#include "display/updater/window_updater_hud.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <wx/init.h>

#include "core/config.h"
#include "core/fake_gui_executor.h"
#include "core/hud_command_handlers.h"
#include "core/make_hud_command.h"
#include "core/process_clock.h"
#include "core/text_utils.h"
#include "core/tracker_options.h"
#include "display/item_test_support.h"
#include "display/items/item_table.h"
#include "display/items/string_lists.h"
#include "display/items/table_item_hud_group.h"
#include "display/items/table_item_hud_menu.h"
#include "display/items/table_item_hud_text.h"
#include "display/paint/recording_painter.h"
#include "display/updater/cover_child_windows.h"
#include "display/updater/display_command_handlers.h"
#include "display/windows/table_window_classes.h"
#include "display/windows/window_cover.h"
#include "display/windows/window_popup.h"
#include "platform/fake_windows.h"
#include "support/temp_tree.h"
// Last: Xlib defines names the code above uses.
#include "support/x_test_server.h"

using namespace items_test;

namespace {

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

HudCommand CreateCmd(uint32_t key, uint32_t flags = kCoverFitWidth | kCoverFitHeight, int baseW = 800,
                     int baseH = 600) {
  return CreateUpdater{.key = key,
                       .tableWindow = kTable,
                       .profiles = "Default||Tight",
                       .baseWidth = baseW,
                       .baseHeight = baseH,
                       .flags = flags};
}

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
    WindowUpdaterHud::SetPopupOpener(nullptr);
    WindowUpdaterHud::SetImagePopupOpener(nullptr);
    WindowUpdaterHud::SetTooltipShower(nullptr);
    SetTableWindowSystem(previous_);
    ItemTableTest::TearDown();
  }

  // A registered updater with its cover window made and drawn once; its tick
  // reads the test's pointer and clock.
  WindowUpdaterHud::Ref Ready(uint32_t flags = kCoverFitWidth | kCoverFitHeight) {
    WindowUpdaterHud::Create(kKey, kTable, "Default", SplitTokens("Default||Tight", "|"), wxSize(800, 600), 0, flags,
                             {[this] { return pointer; }, [this] { return now; }});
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
};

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

TEST_F(WindowUpdaterTest, CoverThatCannotBeMadeIsLogged) {
  struct Case {
    const char* label;
    bool tableGone;
    bool refuseWindows;
  };
  for (const Case& c : {Case{"table gone", true, false}, Case{"window refused", false, true}}) {
    SCOPED_TRACE(c.label);
    LogCapture log;
    windows.tables[kTable].exists = !c.tableGone;
    windows.refuseWindows = c.refuseWindows;
    WindowUpdaterHud::command(CreateCmd(kKey));
    gui.RunAll();
    WindowUpdaterHud::UpdateAll();
    EXPECT_TRUE(windows.windows().empty());
    EXPECT_EQ(log.Count("Unable to create table cover window (GetLastError: 0, Parent HWND: 00500001)"), 1);
    EXPECT_TRUE(WindowUpdaterHud::Find(kKey));  // the updater lives on without a window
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
  EXPECT_EQ(WindowUpdaterHud::QueuedForDestroy(), 0u);
  // A second destroy of the key finds nothing.
  WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_DESTROY));
  EXPECT_EQ(WindowUpdaterHud::QueuedForDestroy(), 0u);
}

TEST_F(WindowUpdaterTest, SecondCreateForAKeyRetiresTheFirstCover) {
  WindowUpdaterHud::Ref first = Ready();
  WindowUpdaterHud::command(CreateCmd(kKey));
  EXPECT_NE(WindowUpdaterHud::Find(kKey).get(), first.get());
  gui.RunAll();
  WindowUpdaterHud::UpdateAll();
  EXPECT_EQ(first->Cover(), nullptr);
  EXPECT_EQ(windows.windows().size(), 1u);
  EXPECT_EQ(WindowUpdaterHud::RegisteredKeys(), std::vector<uint32_t>{kKey});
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
    EXPECT_EQ(WindowUpdaterHud::QueuedForDestroy(), 0u);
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
  ASSERT_EQ(u->GetDragIndex(), 3);
  EXPECT_NE(windows.grabOwner, 0u);
  windows.tables[kTable].exists = false;
  WindowUpdaterHud::UpdateAll();
  EXPECT_TRUE(windows.windows().empty());
  EXPECT_EQ(u->GetDragIndex(), -1);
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

// ---------------------------------------------------------------- sub-commands

TEST_F(WindowUpdaterTest, ShowHudHidesGroupsOnlyOnTableSelectUpdaters) {
  WindowUpdaterHud::command(CreateCmd(1));
  WindowUpdaterHud::command(CreateCmd(2, kUpdaterTableSelect | kCoverFitWidth | kCoverFitHeight));
  gui.RunAll();
  for (uint32_t key : {1u, 2u}) {
    WindowUpdaterHud::Ref u = WindowUpdaterHud::Find(key);
    u->ShowItem(u->GetMessageItem());
    WindowUpdaterHud::UpdateAll();
    ASSERT_FALSE(u->NeedsRedraw());
    WindowUpdaterHud::command(UpdaterCommand(key, HCMD_WUP_SHOWHUD, false));
    EXPECT_FALSE(u->IsHudShown());
  }
  EXPECT_TRUE(WindowUpdaterHud::Find(1)->GetMessageGroup()->IsShown());
  EXPECT_FALSE(WindowUpdaterHud::Find(1)->NeedsRedraw());
  EXPECT_FALSE(WindowUpdaterHud::Find(2)->GetMessageGroup()->IsShown());
  EXPECT_TRUE(WindowUpdaterHud::Find(2)->NeedsRedraw());
}

TEST_F(WindowUpdaterTest, TableSelectListKeepsItsIndexInside) {
  WindowUpdaterHud::Ref u = Ready(kUpdaterTableSelect | kCoverFitWidth | kCoverFitHeight);
  for (uint32_t e : {5u, 6u, 5u, 7u}) WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_TSELADD, e));
  WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_TSELREMOVE, 5u));
  EXPECT_EQ(u->GetTableChoices(), (std::vector<uint32_t>{6, 7}));
  u->SetTableSelectIndex(-3);
  u->RefreshTableSelect();
  EXPECT_EQ(u->GetTableSelectIndex(), 0);
  WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_TSELADD, 8u));
  u->SetTableSelectIndex(5);
  u->RefreshTableSelect();
  EXPECT_EQ(u->GetTableSelectIndex(), 2);
  u->SendTableChoice();
  ASSERT_EQ(sent.item.size(), 1u);
  EXPECT_EQ(sent.item[0].Code(), HUD_CMD_TABLE_ACTION);
  EXPECT_EQ(sent.item[0].GetByteArg(0), TABLE_ACTION_TABLE_CHOSEN);
  EXPECT_EQ(sent.item[0].GetUIntArg(1), kKey);
  EXPECT_EQ(sent.item[0].GetUIntArg(2), 8u);
  for (uint32_t e : {6u, 7u, 8u}) WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_TSELREMOVE, e));
  EXPECT_EQ(u->GetTableSelectIndex(), -1);
  u->RefreshTableSelect();
  u->SendTableChoice();  // an empty list sends nothing
  EXPECT_EQ(sent.item.size(), 1u);
}

// The table-select panel shows the selected table's lines and its place in
// the list; an empty list shows its empty form, not the last table's lines.
TEST_F(WindowUpdaterTest, TableSelectPanelFollowsTheListCommands) {
  WindowUpdaterHud::Ref u = Ready(kUpdaterTableSelect | kCoverFitWidth | kCoverFitHeight);
  SetStringList(MakeHudCommand(HUD_CMD_SET_STRING_LIST, 501u, 2, "Table A", "NL 0.50/1"));
  SetStringList(MakeHudCommand(HUD_CMD_SET_STRING_LIST, 502u, 1, "Table B"));
  FontSpec font;
  auto text = [&](const char* name) {
    return MakeItem<TableItemHudText>(
        -1, TextItemSettings{
                .textColour = 0xFFFFFFFF, .backgroundColour = 0xFF000000, .font = font, .columnSpan = 0, .name = name});
  };
  auto line1 = text("[Line]"), line2 = text("[Line]"), count = text("[Table Count]");
  auto panel = MakeItem<TableItemHudGroup>(60, GroupItemSettings{.name = "Table Select Group",
                                                                 .spacing = 1,
                                                                 .backgroundColour = 0xFF000000,
                                                                 .separatorColour = 0xFFFFFFFF,
                                                                 .members = ItemList{line1, line2, count}});
  StoreItemRef(60, panel);
  WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_ADDITEM, 60u));

  struct Step {
    uint8_t sub;
    uint32_t entry;
    int index;  // set before the command; -9 leaves it
    std::vector<wxString> texts;
    std::vector<bool> shown;
  };
  const Step steps[] = {
      {HCMD_WUP_TSELADD, 501, -9, {"Table A", "NL 0.50/1", " Table 1 of 1 "}, {true, true, true}},
      {HCMD_WUP_TSELADD, 502, -9, {"Table A", "NL 0.50/1", " Table 1 of 2 "}, {true, true, true}},
      {HCMD_WUP_TSELREFRESH, 0, 1, {"Table B", "", " Table 2 of 2 "}, {true, false, true}},
      {HCMD_WUP_TSELREMOVE, 502, -9, {"Table A", "NL 0.50/1", " Table 1 of 1 "}, {true, true, true}},
      {HCMD_WUP_TSELREMOVE, 501, -9, {"", "", "No Tables Found"}, {false, false, true}},
      {HCMD_WUP_TSELREFRESH, 0, -9, {"", "", "No Tables Found"}, {false, false, true}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << int(step.sub) << " " << step.entry);
    if (step.index != -9) u->SetTableSelectIndex(step.index);
    line1->SetShown(true);
    line2->SetShown(true);
    WindowUpdaterHud::UpdateAll();
    ASSERT_FALSE(u->NeedsRedraw());
    WindowUpdaterHud::command(UpdaterCommand(kKey, static_cast<hud_sub_cmd_e>(step.sub), uint32_t(step.entry)));
    EXPECT_EQ((std::vector<wxString>{line1->GetText(), line2->GetText(), count->GetText()}), step.texts);
    EXPECT_EQ((std::vector<bool>{line1->IsShown(), line2->IsShown(), count->IsShown()}), step.shown);
    EXPECT_TRUE(u->NeedsRedraw());
  }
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
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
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
  WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_MSGPOS, 0.5, -0.5));
  EXPECT_DOUBLE_EQ(u->GetMessageGroup()->GetX(), 0.5);
  WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_MSGCOLOURS, 0xFFFF0000u, 0x80000010u));
  EXPECT_EQ(u->GetMessageItem()->GetTextColour(), 0xFFFF0000u);
  EXPECT_EQ(u->GetMessageGroup()->GetBackgroundColour(), 0x80000010u);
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
  EXPECT_EQ(u->GetMessageItem()->GetFont().face, "Tahoma");
}

TEST_F(WindowUpdaterTest, ProfileMenuPositionAndLastHandReachTheMenuIcon) {
  WindowUpdaterHud::Ref u = Ready();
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

TEST_F(WindowUpdaterTest, ImagePopupNeedsTwoNumbersAndAName) {
  Ready();
  std::vector<std::pair<wxString, wxPoint>> opened;
  WindowUpdaterHud::SetImagePopupOpener(
      [&](const WindowUpdaterHud::Ref&, const wxString& image, wxPoint p) { opened.emplace_back(image, p); });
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
  EXPECT_TRUE(WindowUpdaterHud::RegisteredKeys().empty());
  EXPECT_TRUE(sent.item.empty());
}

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
  int opened = 0;
  WindowUpdaterHud::SetPopupOpener([&](WindowUpdaterHud&, wxPoint, const ItemList&) { ++opened; });
  auto item = AddProbe(*u, 31, 0.0, 0.0, 3, 40, 20, false);
  const wxPoint p = Centre(*u, *item);
  Mouse(*u, kMouseLeftPress, p);
  Mouse(*u, kMouseClick, p);
  EXPECT_EQ(item->clicks.size(), 1u);
  EXPECT_EQ(opened, 0);
  // With a child row the popup opens at the screen point of the click.
  auto child = MakeItem<ProbeItem>(40, 0, 5, 5);
  item->AddChild(child);
  wxPoint at;
  WindowUpdaterHud::SetPopupOpener([&](WindowUpdaterHud&, wxPoint s, const ItemList& rows) {
    ++opened;
    at = s;
    EXPECT_EQ(rows.size(), 1u);
  });
  Mouse(*u, kMouseLeftPress, p);
  Mouse(*u, kMouseClick, p);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(at, p + wxPoint(u->Cover()->layout().x, u->Cover()->layout().y));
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
  EXPECT_EQ(u->GetDragIndex() >= 0, c.drags);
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
  Mouse(*u, kMouseClick, p + wxPoint(80, 60), 1);
  ASSERT_EQ(sent.item.size(), 1u);
  const HudCommand& c = sent.item[0];
  EXPECT_EQ(c.Code(), HUD_CMD_ITEM_MOVED);
  EXPECT_EQ(c.GetByteArg(0), HUD_ITEM_MOVED_MARKER);
  EXPECT_EQ(c.GetUIntArg(1), 31u);
  EXPECT_NEAR(c.GetDoubleArg(2), 80.0 / 400.0, 1e-9);
  EXPECT_NEAR(c.GetDoubleArg(3), 60.0 / 300.0, 1e-9);
  EXPECT_EQ(u->GetDragIndex(), -1);
  EXPECT_EQ(windows.grabOwner, 0u);
}

TEST_F(WindowUpdaterTest, APlainClickOnAnUnlockedLayoutMovesNothingAndSendsNoMove) {
  WindowUpdaterHud::Ref u = Ready();
  u->SetLocked(false);
  auto item = AddProbe(*u, 31, 0.3, -0.2);
  SharedPtr<TableItemHudMenu> menu = u->GetMenuItem();
  menu->SetSize(32, 32);  // as if its image had been measured
  menu->SetPosition(-0.5, -0.5);
  struct Case {
    const char* what;
    bool menuIcon;
    int press, release;
    wxPoint wobble;  // the pointer's way between press and release
  } cases[] = {
      {"left click", false, kMouseLeftPress, kMouseClick, {0, 0}},
      {"right click", false, kMouseRightPress, kMouseRightRelease, {0, 0}},
      {"shaky right click", false, kMouseRightPress, kMouseRightRelease, {3, -5}},
      {"click on the menu icon", true, kMouseLeftPress, kMouseClick, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TableItemHud& target = c.menuIcon ? static_cast<TableItemHud&>(*menu) : *item;
    const double x = target.GetX(), y = target.GetY();
    const wxPoint p = Centre(*u, target);
    Mouse(*u, c.press, p);
    if (c.wobble != wxPoint(0, 0)) Mouse(*u, kMouseMove, p + c.wobble);
    EXPECT_EQ(target.GetX(), x) << "the item twitched";
    Mouse(*u, c.release, p);
    EXPECT_EQ(target.GetX(), x);
    EXPECT_EQ(target.GetY(), y);
    EXPECT_EQ(u->GetDragIndex(), -1);
    EXPECT_EQ(windows.grabOwner, 0u) << "the pointer is let go";
  }
  EXPECT_TRUE(sent.item.empty()) << "a click sent a layout change";
  EXPECT_EQ(item->clicks.size(), 1u) << "the left click still reaches the item";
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
  Mouse(*u, kMouseClick, p + wxPoint(-40, 30), 1);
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
  Mouse(*u, kMouseClick, {10, 10}, 1);
  ASSERT_EQ(sent.item.size(), 1u);
  EXPECT_EQ(sent.item[0].GetUIntArg(1), 31u);
  EXPECT_DOUBLE_EQ(neighbour->GetX(), 0.5);
}

// ---------------------------------------------------------------- hover and tooltip

TEST_F(WindowUpdaterTest, TooltipShowsAfter750msWhileThePointerStays) {
  WindowUpdaterHud::Ref u = Ready();
  auto item = AddProbe(*u, 31, 0.0, 0.0);
  item->tooltip = "VPIP 23";
  std::vector<wxString> shown;
  WindowUpdaterHud::SetTooltipShower([&](WindowCover&, wxPoint, const wxString& t) { shown.push_back(t); });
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
  EXPECT_TRUE(u->Tooltip().Text().empty());
  pointer = inCover + wxPoint(l.x, l.y);
  Mouse(*u, kMouseMove, inCover);
  now += 749;
  WindowUpdaterHud::UpdateAll();
  EXPECT_EQ(shown.size(), 1u);
  now += 1;
  WindowUpdaterHud::UpdateAll();
  EXPECT_EQ(shown.size(), 2u);
}

// Only the group's rectangle is pushed when the pointer lights it and when it
// fades again, and the kept picture shows each state.
TEST_F(WindowUpdaterTest, AHoveredGroupIsRepaintedAlone) {
  WindowUpdaterHud::Ref u = Ready();
  auto member = MakeItem<ProbeItem>(61, 0, 60, 24);
  StoreItemRef(61, member);
  auto group = MakeItem<TableItemHudGroup>(
      62,
      GroupItemSettings{
          .name = "g", .backgroundColour = 0xFF3060A0, .groupFlags = kGroupFadeWhenNotHovered, .members = {member}});
  StoreItemRef(62, group);
  group->SetPosition(0.3, 0.3);
  u->AddItem(group);
  u->ShowItem(group);
  u->RequestRedraw();
  WindowUpdaterHud::UpdateAll();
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

namespace {

class WindowUpdaterThreaded : public WindowUpdaterTest {};

// The receive thread creates, changes and destroys updaters while the GUI
// thread ticks and runs the creators: nothing may race (TSan) or deadlock.
TEST_F(WindowUpdaterThreaded, CommandsWhileTicking) {
  std::atomic<bool> done{false};
  auto probe = MakeItem<ProbeItem>(50, 3, 30, 10);
  StoreItemRef(50, probe);
  std::thread receive([&] {
    for (int i = 0; i < 200; ++i) {
      const uint32_t key = 100 + i % 3;
      WindowUpdaterHud::command(CreateCmd(key));
      WindowUpdaterHud::command(UpdaterCommand(key, HCMD_WUP_ADDITEM, 50u));
      WindowUpdaterHud::command(UpdaterCommand(key, HCMD_WUP_SHOWITEM, 50u));
      // (No text: pango's own font thread is not instrumented and upsets TSan.)
      WindowUpdaterHud::command(UpdaterCommand(key, HCMD_WUP_MSGPOS, double(0.1 * (i % 5)), 0.0));
      WindowUpdaterHud::command(UpdaterCommand(key, HCMD_WUP_MENUPOS, 0.0, 0.1));
      WindowUpdaterHud::command(UpdaterCommand(key, HCMD_WUP_REDRAW));
      if (i % 2) WindowUpdaterHud::command(UpdaterCommand(key, HCMD_WUP_DESTROY));
    }
    done = true;
  });
  while (!done) {
    gui.RunAll();
    WindowUpdaterHud::UpdateAll();
    DeleteQueuedItems();
  }
  receive.join();
  gui.RunAll();
  WindowUpdaterHud::UpdateAll();
  EXPECT_LE(WindowUpdaterHud::RegisteredKeys().size(), 3u);
  EXPECT_EQ(WindowUpdaterHud::QueuedForDestroy(), 0u);
}

// The table's changes reach the cover on the GUI thread while the receive
// thread's commands read and change the same updater.
TEST_F(WindowUpdaterThreaded, TableChangesWhileCommandsArrive) {
  WindowUpdaterHud::Ref u = Ready();
  std::atomic<bool> done{false};
  std::thread receive([&] {
    for (int i = 0; i < 2000; ++i) {
      WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_MENUPOS, double(0.1 * (i % 5)), 0.1));
      WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_REDRAW));
    }
    done = true;
  });
  int step = 0;
  while (!done) {
    auto& table = windows.tables[kTable];
    table.client.x = 100 + (++step % 40);
    table.client.width = 700 + step % 3 * 50;
    ++table.stacking;
    windows.NotifyTableChanged(kTable);
    WindowUpdaterHud::UpdateAll();
  }
  receive.join();
  WindowUpdaterHud::UpdateAll();
  EXPECT_EQ(u->Cover()->coverRect().x, windows.tables[kTable].client.x);
}

// The GUI thread ticks eight covers, and one cover's push is held until the
// receive thread has gone round its loop of registry look-ups, sub-commands
// to that very updater and item commands to its items three more times. A
// tick that held the registry, updater or item-table lock while drawing
// would keep the gate shut (and end the wait at its bail-out).
TEST_F(WindowUpdaterThreaded, ReceiveSideGoesOnWhileACoverIsDrawn) {
  constexpr uint32_t kCovers = 8;
  constexpr uint32_t kFirstKey = 300;
  for (uint32_t k = 0; k < kCovers; ++k) {
    WindowUpdaterHud::command(CreateCmd(kFirstKey + k));
    for (uint32_t i = 0; i < 4; ++i) {
      const uint32_t id = 1000 + k * 10 + i;
      auto probe = MakeItem<ProbeItem>(int(id), 3, 30, 10);
      StoreItemRef(id, probe);
      WindowUpdaterHud::command(UpdaterCommand(kFirstKey + k, HCMD_WUP_ADDITEM, id));
      WindowUpdaterHud::command(UpdaterCommand(kFirstKey + k, HCMD_WUP_SHOWITEM, id));
    }
  }
  gui.RunAll();
  WindowUpdaterHud::UpdateAll();
  const WindowUpdaterHud::Ref held = WindowUpdaterHud::Find(kFirstKey + 3);
  ASSERT_TRUE(held);
  platform::FakeOwnWindow* window = CoverWindow(*held);
  ASSERT_NE(window, nullptr);

  std::atomic<bool> done{false};
  std::atomic<bool> armed{false};
  std::atomic<int> rounds{0};
  std::mutex gateLock;
  std::condition_variable gate;
  bool heldPushSawProgress = false;
  int heldPushes = 0;
  window->onPush = [&] {
    if (!armed.exchange(false)) return;
    ++heldPushes;
    const int start = rounds.load();
    std::unique_lock<std::mutex> lock(gateLock);
    // The bail-out only keeps a broken build from hanging; passing needs the rounds.
    heldPushSawProgress = gate.wait_for(lock, std::chrono::seconds(20), [&] { return rounds.load() >= start + 3; });
  };
  std::thread receive([&] {
    for (int i = 0; !done; ++i) {
      const uint32_t key = kFirstKey + 3;
      if (!WindowUpdaterHud::Find(key)) break;
      WindowUpdaterHud::command(UpdaterCommand(key, HCMD_WUP_MENUPOS, 0.0, 0.01 * (i % 7)));
      WindowUpdaterHud::command(UpdaterCommand(key, HCMD_WUP_MSGPOS, 0.02 * (i % 5), 0.0));
      WindowUpdaterHud::command(ItemCommand(1000 + 3 * 10 + uint32_t(i % 4), ITEM_CMD_POSITION, 0.1 * (i % 9), -0.2));
      WindowUpdaterHud::command(UpdaterCommand(key, HCMD_WUP_REDRAW));
      {
        std::lock_guard<std::mutex> lock(gateLock);
        ++rounds;
      }
      gate.notify_all();
    }
  });
  // Three held pushes, each waiting for three rounds; ticks go on until then
  // (the receive thread may start late), each holding at most one push.
  for (int tick = 0; tick < 100000 && heldPushes < 3; ++tick) {
    armed = true;
    for (uint32_t k = 0; k < kCovers; ++k)
      if (auto u = WindowUpdaterHud::Find(kFirstKey + k)) u->RequestRedraw();
    WindowUpdaterHud::UpdateAll();
    DeleteQueuedItems();
    if (heldPushes > 0 && !heldPushSawProgress) break;
  }
  done = true;
  receive.join();
  EXPECT_EQ(heldPushes, 3);
  EXPECT_TRUE(heldPushSawProgress);
}

}  // namespace

namespace {

TEST_F(WindowUpdaterTest, StartUpRoutesTheDisplayCodesToTheirHandlers) {
  RegisterDisplayCommandHandlers();
  for (int code : {HUD_CMD_UPDATER, HUD_CMD_ITEM, HUD_CMD_SET_STRING_LIST, HUD_CMD_ERASE_STRING_LIST})
    EXPECT_NE(GetHudCommandHandler(code), nullptr) << code;
  HudCommand create = CreateCmd(kKey);
  GetHudCommandHandler(HUD_CMD_UPDATER)(create);
  EXPECT_TRUE(WindowUpdaterHud::Find(kKey));
}

// ---------------------------------------------------------------- table select and child windows

TEST_F(WindowUpdaterTest, TableSelectStepsClampAndTheTickRefillsTheList) {
  WindowUpdaterHud::Ref u = Ready();
  TableItemHud::command(CreateText{.id = 60, .name = "[Table Count]"});
  TableItemHud::command(CreateGroup{.id = 61, .name = "Table Select Group", .members = {60}});
  u->AddItem(GetItemRef(61));
  for (uint32_t entry : {7u, 8u, 9u}) u->AddTableChoice(entry);
  const auto count = [] { return static_cast<TableItemHudText&>(*GetItemRef(60)).GetText(); };
  EXPECT_EQ(count(), " Table 1 of 3 ");
  struct Step {
    int step;
    int index;
    const char* text;
  } steps[] = {{1, 1, " Table 2 of 3 "}, {5, 2, " Table 3 of 3 "}, {-10, 0, " Table 1 of 3 "}};
  for (const Step& s : steps) {
    const wxString before = count();
    u->StepTableSelect(s.step);
    EXPECT_EQ(u->GetTableSelectIndex(), s.index);
    EXPECT_EQ(count(), before) << "refilled inside the click";
    WindowUpdaterHud::UpdateAll();
    EXPECT_EQ(count(), s.text);
  }
  u->SendTableChoice();
  ASSERT_EQ(sent.item.size(), 1u);
  EXPECT_EQ(sent.item[0].GetByteArg(0), TABLE_ACTION_TABLE_CHOSEN);
  EXPECT_EQ(sent.item[0].GetUIntArg(2), 7u);
}

TEST_F(WindowUpdaterTest, AnImagePopupForATableWithoutCoverWindowOpensNothing) {
  InstallCoverChildWindows();
  WindowUpdaterHud::Ref u = Ready();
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
  static wxInitializer* wx = ::xtest::Server::Get().error().empty() ? new wxInitializer : nullptr;
  if (!wx || !wx->IsOk()) GTEST_SKIP() << "no X display";
  InstallCoverChildWindows();
  WindowUpdaterHud::Ref u = Ready();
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
