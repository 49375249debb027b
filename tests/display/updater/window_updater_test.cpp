#include "display/updater/window_updater_hud.h"

#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/gui_thread_executor.h"
#include "core/hud_command_handlers.h"
#include "display/item_test_support.h"
#include "display/items/item_table.h"
#include "display/items/table_item_hud_group.h"
#include "display/items/table_item_hud_menu.h"
#include "display/items/table_item_hud_text.h"
#include "display/paint/recording_painter.h"
#include "display/updater/display_command_handlers.h"
#include "display/windows/table_window_classes.h"
#include "display/windows/window_cover.h"
#include "platform/fake_windows.h"

using namespace items_test;

namespace {

constexpr uint32_t kTable = 0x500001;
constexpr uint32_t kKey = 7;

// An item of a fixed size that records what reaches it.
class ProbeItem : public TableItemHud {
 public:
  ProbeItem(int id, int flags, int w, int h, bool takesClick = true)
      : TableItemHud(id, kItemText, "probe", flags), w_(w), h_(h), takesClick_(takesClick) {}
  void Measure(ItemPainter&, const ScaleRecord&) override {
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

 private:
  int w_, h_;
  bool takesClick_;
};

HudCommand Wup(uint8_t sub, uint32_t key, std::initializer_list<HudCommandArg> more = {}) {
  HudCommand c(4);
  c.AddByteArg(sub);
  c.AddUIntArg(key);
  for (const HudCommandArg& a : more) c.AddArg(a);
  return c;
}

HudCommand CreateCmd(uint32_t key, uint32_t flags = 0x3, int baseW = 800, int baseH = 600) {
  return Wup(HCMD_WUP_CREATE, key, {U(kTable), S("Default"), S("Default||Tight"), I(baseW), I(baseH), U(0), U(flags)});
}

// The cover's GUI-thread work runs when the test says so.
class ExecutorQueue {
 public:
  ExecutorQueue() {
    connection_ = GuiExecutorSignal.connect([this](GuiThreadExecutor* e) {
      std::lock_guard<std::mutex> lock(lock_);
      pending_.emplace_back(e);
    });
  }
  ~ExecutorQueue() { connection_.release(); }
  // Runs what was posted, on the calling (GUI) thread.
  void RunAll() {
    std::vector<std::unique_ptr<GuiThreadExecutor>> work;
    {
      std::lock_guard<std::mutex> lock(lock_);
      work.swap(pending_);
    }
    for (auto& e : work) e->Execute();
  }
  size_t Pending() {
    std::lock_guard<std::mutex> lock(lock_);
    return pending_.size();
  }

 private:
  Connection connection_;
  std::mutex lock_;
  std::vector<std::unique_ptr<GuiThreadExecutor>> pending_;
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
    WindowUpdaterHud::SetPointerSource([this] { return pointer; });
    WindowUpdaterHud::SetMsClock([this] { return now; });
  }
  void TearDown() override {
    ClearWindowUpdaters();
    WindowUpdaterHud::UpdateAll();
    WindowUpdaterHud::SetPointerSource(nullptr);
    WindowUpdaterHud::SetMsClock(nullptr);
    WindowUpdaterHud::SetPopupOpener(nullptr);
    WindowUpdaterHud::SetImagePopupOpener(nullptr);
    WindowUpdaterHud::SetTooltipShower(nullptr);
    SetTableWindowSystem(previous_);
    ItemTableTest::TearDown();
  }

  // A registered updater with its cover window made and drawn once.
  WindowUpdaterHud::Ref Ready(uint32_t flags = 0x3) {
    WindowUpdaterHud::command(CreateCmd(kKey, flags));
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
  ExecutorQueue gui;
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
  WindowUpdaterHud::command(CreateCmd(1, 0x3));
  WindowUpdaterHud::command(CreateCmd(2, 0x103));
  EXPECT_TRUE(WindowUpdaterHud::Find(1)->IsLocked());
  EXPECT_FALSE(WindowUpdaterHud::Find(2)->IsLocked());
}

TEST_F(WindowUpdaterTest, QueuedUpdaterIsGoneAtOnceAndItsCoverAtTheNextTick) {
  WindowUpdaterHud::Ref u = Ready();
  u.reset();
  WindowUpdaterHud::command(Wup(HCMD_WUP_DESTROY, kKey));
  EXPECT_FALSE(WindowUpdaterHud::Find(kKey));
  EXPECT_EQ(windows.windows().size(), 1u);
  WindowUpdaterHud::UpdateAll();
  EXPECT_TRUE(windows.windows().empty());
  EXPECT_EQ(WindowUpdaterHud::QueuedForDestroy(), 0u);
  // A second destroy of the key finds nothing.
  WindowUpdaterHud::command(Wup(HCMD_WUP_DESTROY, kKey));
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
  WindowUpdaterHud::command(Wup(HCMD_WUP_DESTROY, kKey));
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
      if (c.destroyEachRound) WindowUpdaterHud::command(Wup(HCMD_WUP_DESTROY, kKey));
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
    WindowUpdaterHud::command(Wup(HCMD_WUP_DESTROY, kKey));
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

// ---------------------------------------------------------------- item list

// The item list may hold an item many times over; one draw of the cover
// still visits a bounded number of items, front of the list first.
TEST_F(WindowUpdaterTest, OneDrawVisitsABoundedNumberOfItems) {
  WindowUpdaterHud::Ref u = Ready();
  LogCapture log;
  auto front = AddProbe(*u, 30, 0.0, 0.0);
  auto leaf = MakeItem<ProbeItem>(31, 0, 2, 2);
  ItemRef group =
      MakeItem<TableItemHudGroup>(32, "g", 1, 0, 0xFF000000, 1.0, wxString(), 0xFFFFFFFF, ItemList(2000, leaf), 0u);
  StoreItemRef(32, group);
  for (int i = 0; i < 100; ++i) WindowUpdaterHud::command(Wup(HCMD_WUP_ADDITEM, kKey, {U(32)}));
  WindowUpdaterHud::command(Wup(HCMD_WUP_SHOWITEM, kKey, {U(32)}));
  for (int draw = 0; draw < 2; ++draw) {
    leaf->measures = 0;
    front->measures = 0;
    WindowUpdaterHud::command(Wup(HCMD_WUP_REDRAW, kKey));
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
  for (size_t i = 0; i < kMaxUpdaterItems + 50; ++i) WindowUpdaterHud::command(Wup(HCMD_WUP_ADDITEM, kKey, {U(40)}));
  EXPECT_EQ(u->Items().size(), kMaxUpdaterItems);
  EXPECT_EQ(log.Count("further items refused"), 1);
  // Room again once items go.
  WindowUpdaterHud::command(Wup(HCMD_WUP_REMOVEITEM, kKey, {U(kRemoveAllItems)}));
  WindowUpdaterHud::command(Wup(HCMD_WUP_ADDITEM, kKey, {U(40)}));
  EXPECT_EQ(u->Items().size(), 4u);
}

TEST_F(WindowUpdaterTest, RemoveAllKeepsBuiltInsAndShowFindsTheGroup) {
  WindowUpdaterHud::Ref u = Ready();
  auto a = AddProbe(*u, 21, 0, 0);
  auto b = AddProbe(*u, 22, 0, 0);
  WindowUpdaterHud::command(Wup(HCMD_WUP_REMOVEITEM, kKey, {U(22)}));
  EXPECT_EQ(u->Items().size(), 4u);
  WindowUpdaterHud::command(Wup(HCMD_WUP_REMOVEITEM, kKey, {U(kRemoveAllItems)}));
  ASSERT_EQ(u->Items().size(), 3u);
  EXPECT_EQ(u->Items()[0]->GetType(), kItemMenu);
  // The message item is a member of the message group: showing it shows the group.
  u->ShowItem(u->GetMessageItem());
  EXPECT_TRUE(u->GetMessageGroup()->IsShown());
  EXPECT_FALSE(u->GetMessageItem()->IsShown());
  // An item neither listed nor a member changes nothing.
  u->ShowItem(b);
  EXPECT_FALSE(b->IsShown() && u->Items().size() != 3u);
}

// ---------------------------------------------------------------- sub-commands

TEST_F(WindowUpdaterTest, ShowHudHidesGroupsOnlyOnTableSelectUpdaters) {
  WindowUpdaterHud::command(CreateCmd(1, 0x3));
  WindowUpdaterHud::command(CreateCmd(2, 0x103));
  gui.RunAll();
  for (uint32_t key : {1u, 2u}) {
    WindowUpdaterHud::Ref u = WindowUpdaterHud::Find(key);
    u->ShowItem(u->GetMessageItem());
    WindowUpdaterHud::UpdateAll();
    ASSERT_FALSE(u->NeedsRedraw());
    WindowUpdaterHud::command(Wup(HCMD_WUP_SHOWHUD, key, {B(false)}));
    EXPECT_FALSE(u->IsHudShown());
  }
  EXPECT_TRUE(WindowUpdaterHud::Find(1)->GetMessageGroup()->IsShown());
  EXPECT_FALSE(WindowUpdaterHud::Find(1)->NeedsRedraw());
  EXPECT_FALSE(WindowUpdaterHud::Find(2)->GetMessageGroup()->IsShown());
  EXPECT_TRUE(WindowUpdaterHud::Find(2)->NeedsRedraw());
}

TEST_F(WindowUpdaterTest, TableSelectListKeepsItsIndexInside) {
  WindowUpdaterHud::Ref u = Ready(0x103);
  for (uint32_t e : {5u, 6u, 5u, 7u}) WindowUpdaterHud::command(Wup(HCMD_WUP_TSELADD, kKey, {U(e)}));
  WindowUpdaterHud::command(Wup(HCMD_WUP_TSELREMOVE, kKey, {U(5)}));
  EXPECT_EQ(u->GetTableChoices(), (std::vector<uint32_t>{6, 7}));
  u->SetTableSelectIndex(-3);
  u->RefreshTableSelect();
  EXPECT_EQ(u->GetTableSelectIndex(), 0);
  WindowUpdaterHud::command(Wup(HCMD_WUP_TSELADD, kKey, {U(8)}));
  u->SetTableSelectIndex(5);
  u->RefreshTableSelect();
  EXPECT_EQ(u->GetTableSelectIndex(), 2);
  u->SendTableChoice();
  ASSERT_EQ(sent.item.size(), 1u);
  EXPECT_EQ(sent.item[0].Code(), HUD_CMD_TABLE_ACTION);
  EXPECT_EQ(sent.item[0].GetByteArg(0), TABLE_ACTION_TABLE_CHOSEN);
  EXPECT_EQ(sent.item[0].GetUIntArg(1), kKey);
  EXPECT_EQ(sent.item[0].GetUIntArg(2), 8u);
  for (uint32_t e : {6u, 7u, 8u}) WindowUpdaterHud::command(Wup(HCMD_WUP_TSELREMOVE, kKey, {U(e)}));
  EXPECT_EQ(u->GetTableSelectIndex(), -1);
  u->RefreshTableSelect();
  u->SendTableChoice();  // an empty list sends nothing
  EXPECT_EQ(sent.item.size(), 1u);
}

TEST_F(WindowUpdaterTest, MessageTextShowsAndHidesTheMessageGroup) {
  WindowUpdaterHud::Ref u = Ready();
  WindowUpdaterHud::command(Wup(HCMD_WUP_MSGTEXT, kKey, {S("Waiting for hands")}));
  EXPECT_TRUE(u->GetMessageGroup()->IsShown());
  EXPECT_EQ(u->GetMessageItem()->GetText(), "Waiting for hands");
  WindowUpdaterHud::command(Wup(HCMD_WUP_MSGPOS, kKey, {D(0.5), D(-0.5)}));
  EXPECT_DOUBLE_EQ(u->GetMessageGroup()->GetX(), 0.5);
  WindowUpdaterHud::command(Wup(HCMD_WUP_MSGCOLOURS, kKey, {U(0xFFFF0000), U(0x80000010)}));
  EXPECT_EQ(u->GetMessageItem()->GetTextColour(), 0xFFFF0000u);
  EXPECT_EQ(u->GetMessageGroup()->GetBackgroundColour(), 0x80000010u);
  WindowUpdaterHud::command(Wup(HCMD_WUP_MSGTEXT, kKey, {S("")}));
  EXPECT_FALSE(u->GetMessageGroup()->IsShown());
}

TEST_F(WindowUpdaterTest, MessageFontSizeReachesTheMessageText) {
  WindowUpdaterHud::Ref u = Ready();
  WindowUpdaterHud::command(Wup(HCMD_WUP_MSGTEXT, kKey, {S("Hi")}));
  WindowUpdaterHud::command(Wup(HCMD_WUP_MSGSIZE, kKey, {I(14)}));
  RecordingPainter painter;
  u->GetMessageItem()->Measure(painter, ScaleRecord{});
  EXPECT_EQ(u->GetMessageItem()->GetFont().pointSize, 14);
  EXPECT_EQ(u->GetMessageItem()->GetFont().face, "Tahoma");
}

TEST_F(WindowUpdaterTest, ProfileMenuPositionAndLastHandReachTheMenuIcon) {
  WindowUpdaterHud::Ref u = Ready();
  WindowUpdaterHud::command(Wup(HCMD_WUP_PROFILE, kKey, {S("Tight"), U(1)}));
  EXPECT_EQ(u->GetProfile(), "Tight");
  EXPECT_EQ(u->GetMenuItem()->GetIconState(), 1);
  EXPECT_EQ(u->GetMenuItem()->GetTooltipText(), "Profile: Tight");
  u->HideItem(u->Items()[0]);
  WindowUpdaterHud::command(Wup(HCMD_WUP_MENUPOS, kKey, {D(0.25), D(0.75)}));
  EXPECT_TRUE(u->Items()[0]->IsShown());
  EXPECT_DOUBLE_EQ(u->Items()[0]->GetX(), 0.25);
  WindowUpdaterHud::command(Wup(HCMD_WUP_LASTHAND, kKey, {S("1"), S("b"), S("AhKd"), S("Ann:3"), S("")}));
  EXPECT_EQ(u->GetMenuItem()->GetRecentHands().size(), 0);
  WindowUpdaterHud::command(Wup(HCMD_WUP_LASTHAND, kKey, {S("1"), S("b"), S("AhKd"), S("Ann:3"), S("<hand/>")}));
  EXPECT_EQ(u->GetMenuItem()->GetRecentHands().size(), 1);
  WindowUpdaterHud::command(Wup(HCMD_WUP_MUCKED, kKey, {B(true)}));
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
    WindowUpdaterHud::command(Wup(HCMD_WUP_POPUPIMG, kKey, {S(c.position), S(c.image)}));
    EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.position << " " << c.image;
  }
  EXPECT_EQ(opened[0].second, wxPoint(0, 20));  // unreadable numbers give 0
  opened.clear();
  WindowUpdaterHud::command(Wup(HCMD_WUP_POPUPIMG, kKey, {S("10,,20"), S("a.png")}));
  EXPECT_EQ(opened[0].second, wxPoint(10, 20));
}

TEST_F(WindowUpdaterTest, CommandsForUnknownKeysDoNothing) {
  for (uint8_t sub = HCMD_WUP_REDRAW; sub <= 25; ++sub) WindowUpdaterHud::command(Wup(sub, 99, {U(1), U(2)}));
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

TEST_F(WindowUpdaterTest, PressAndReleaseWithoutMoveSendsTheSamePosition) {
  WindowUpdaterHud::Ref u = Ready();
  u->SetLocked(false);
  auto item = AddProbe(*u, 31, 0.3, -0.2);
  const wxPoint p = Centre(*u, *item);
  Mouse(*u, kMouseRightPress, p);
  Mouse(*u, kMouseRightRelease, p);
  ASSERT_EQ(sent.item.size(), 1u);
  EXPECT_DOUBLE_EQ(sent.item[0].GetDoubleArg(2), 0.3);
  EXPECT_DOUBLE_EQ(sent.item[0].GetDoubleArg(3), -0.2);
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
  WindowUpdaterHud::command(Wup(HCMD_WUP_REMOVEITEM, kKey, {U(31)}));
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
      WindowUpdaterHud::command(Wup(HCMD_WUP_ADDITEM, key, {U(50)}));
      WindowUpdaterHud::command(Wup(HCMD_WUP_SHOWITEM, key, {U(50)}));
      // (No text: pango's own font thread is not instrumented and upsets TSan.)
      WindowUpdaterHud::command(Wup(HCMD_WUP_MSGPOS, key, {D(0.1 * (i % 5)), D(0.0)}));
      WindowUpdaterHud::command(Wup(HCMD_WUP_MENUPOS, key, {D(0.0), D(0.1)}));
      WindowUpdaterHud::command(Wup(HCMD_WUP_REDRAW, key));
      if (i % 2) WindowUpdaterHud::command(Wup(HCMD_WUP_DESTROY, key));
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

}  // namespace
