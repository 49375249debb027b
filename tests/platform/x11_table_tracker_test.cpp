// Table tracking from X events on a private Xvfb, without a window manager
// (the table is its own frame), next to hud-testtable.

// First: Xlib's macros (None, Bool) would break GoogleTest's names.
#include <gtest/gtest.h>

#include "platform/x11_table_tracker.h"

#include <gdk/gdkx.h>

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/x11_window_system.h"
#include "support/x_test_server.h"

namespace {

using platform::ScreenRect;
using platform::TableState;

struct RecordingTableListener : platform::TableListener {
  void OnTableChanged(uint32_t table) override { told.push_back(table); }
  std::vector<uint32_t> told;
};

std::unique_ptr<platform::WindowSystem> MakeSystem() {
  std::string error;
  auto system = platform::CreateX11WindowSystem(&error);
  EXPECT_NE(system, nullptr) << error;
  return system;
}

unsigned long NextRequestSerial() { return NextRequest(gdk_x11_get_default_xdisplay()); }

// Once followed, a table that does not change costs the server nothing:
// questions are answered from what its events said.
TEST(X11TableTracker, UnchangedTableIsAnsweredWithoutAskingTheServer) {
  XTEST_REQUIRE_SERVER();
  xtest::TestTable table({"--geometry", "400x300+120+80"});
  ASSERT_NE(table.id(), 0u);
  auto system = MakeSystem();
  system->FollowTable(table.id());
  const std::optional<TableState> first = system->TableSnapshot(table.id());
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->client, (ScreenRect{120, 80, 400, 300}));
  EXPECT_EQ(first->frame, table.id());
  EXPECT_FALSE(first->minimised);
  EXPECT_FALSE(first->shaded);

  const unsigned long serial = NextRequestSerial();
  for (int tick = 0; tick < 10; ++tick) {
    EXPECT_EQ(system->TableSnapshot(table.id()), first);
    EXPECT_TRUE(system->TableExists(table.id()));
    EXPECT_EQ(system->TableFrame(table.id()), table.id());
  }
  EXPECT_EQ(NextRequestSerial(), serial) << "an unchanged table was asked about";

  // A move of an unframed table says all in its event: still no question.
  ASSERT_TRUE(table.Command("move 200 150"));
  const std::optional<TableState> moved = system->TableSnapshot(table.id());
  ASSERT_TRUE(moved.has_value());
  EXPECT_EQ(moved->client, (ScreenRect{200, 150, 400, 300}));
  EXPECT_EQ(moved->window, (ScreenRect{200, 150, 400, 300}));
  EXPECT_EQ(NextRequestSerial(), serial);

  // Minimised: asked once after the change, then known again.
  ASSERT_TRUE(table.Command("minimise"));
  EXPECT_TRUE(system->TableMinimised(table.id()));
  const unsigned long afterMinimise = NextRequestSerial();
  EXPECT_TRUE(system->TableMinimised(table.id()));
  EXPECT_EQ(NextRequestSerial(), afterMinimise);
  system->UnfollowTable(table.id());
}

// Listeners hear of moves, raises and the table's end from the event loop,
// with nobody asking; a raise shows as a new stacking number.
TEST(X11TableTracker, ListenersHearOfMovesRaisesAndTheEnd) {
  XTEST_REQUIRE_SERVER();
  xtest::TestTable table({"--geometry", "400x300+120+80"});
  ASSERT_NE(table.id(), 0u);
  xtest::TestTable other({"--geometry", "200x100+140+90"});
  ASSERT_NE(other.id(), 0u);
  auto system = MakeSystem();
  RecordingTableListener listener;
  system->FollowTable(table.id(), &listener);
  const std::optional<TableState> before = system->TableSnapshot(table.id());
  ASSERT_TRUE(before.has_value());

  ASSERT_TRUE(table.Command("move 220 180"));
  ASSERT_TRUE(xtest::PumpUntil([&] { return !listener.told.empty(); }));
  EXPECT_EQ(listener.told.front(), table.id());
  const std::optional<TableState> moved = system->TableSnapshot(table.id());
  ASSERT_TRUE(moved.has_value());
  EXPECT_EQ(moved->client, (ScreenRect{220, 180, 400, 300}));
  EXPECT_EQ(moved->stacking, before->stacking) << "a move is no restack";

  listener.told.clear();
  ASSERT_TRUE(table.Command("raise"));
  ASSERT_TRUE(xtest::PumpUntil([&] { return !listener.told.empty(); }));
  const std::optional<TableState> raised = system->TableSnapshot(table.id());
  ASSERT_TRUE(raised.has_value());
  EXPECT_NE(raised->stacking, moved->stacking);
  EXPECT_EQ(raised->client, moved->client);

  listener.told.clear();
  ASSERT_TRUE(table.Command("close"));
  ASSERT_TRUE(xtest::PumpUntil([&] { return !listener.told.empty(); }));
  EXPECT_FALSE(system->TableSnapshot(table.id()).has_value());
  EXPECT_FALSE(system->TableExists(table.id()));
  system->UnfollowTable(table.id(), &listener);
}

struct NoPointer : platform::OwnWindowListener {
  void OnPointer(const platform::PointerEvent&) override {}
  void OnTimer(int) override {}
  void OnExposed(std::span<const platform::ScreenRect>) override {}
};

// Another program's window put directly above the table's frame lies between
// the table and its cover: that is a change of the table's stacking. Moving
// it where it lies, or our own windows taking that place, is not.
TEST(X11TableTracker, AWindowPutDirectlyAboveTheFrameIsARestack) {
  XTEST_REQUIRE_SERVER();
  xtest::TestTable table({"--geometry", "400x300+120+80"});
  ASSERT_NE(table.id(), 0u);
  xtest::TestTable dialog({"--geometry", "200x100+600+400"});
  ASSERT_NE(dialog.id(), 0u);
  auto system = MakeSystem();
  RecordingTableListener listener;
  system->FollowTable(table.id(), &listener);
  // The table above the other window first: it was made later and lies on top.
  ASSERT_TRUE(table.Command("raise"));
  ASSERT_TRUE(xtest::PumpUntil([&] { return !listener.told.empty(); }));
  listener.told.clear();
  const std::optional<TableState> before = system->TableSnapshot(table.id());
  ASSERT_TRUE(before.has_value());
  Display* display = gdk_x11_get_default_xdisplay();

  XWindowChanges above{};
  above.sibling = table.id();
  above.stack_mode = Above;
  XConfigureWindow(display, dialog.id(), CWSibling | CWStackMode, &above);
  XFlush(display);
  ASSERT_TRUE(xtest::PumpUntil([&] { return !listener.told.empty(); })) << "not told of the window above the frame";
  EXPECT_EQ(listener.told.front(), table.id());
  const std::optional<TableState> covered = system->TableSnapshot(table.id());
  ASSERT_TRUE(covered.has_value());
  EXPECT_NE(covered->stacking, before->stacking);
  EXPECT_EQ(covered->client, before->client);

  listener.told.clear();
  XMoveWindow(display, dialog.id(), 620, 420);
  NoPointer noPointer;
  auto own = system->CreateOwnWindow({"cover", "avTableCover", "", {120, 80, 400, 300}}, &noPointer);
  ASSERT_NE(own, nullptr);
  own->RestackAbove(table.id());
  XSync(display, False);
  xtest::Pump(300);
  EXPECT_TRUE(listener.told.empty()) << "a move in place or our own restack was taken for news";
  const std::optional<TableState> after = system->TableSnapshot(table.id());
  ASSERT_TRUE(after.has_value());
  EXPECT_EQ(after->stacking, covered->stacking);
  own.reset();
  system->UnfollowTable(table.id(), &listener);
}

// A table followed twice stays followed until both follows are undone; an
// unfollowed listener hears nothing more.
TEST(X11TableTracker, FollowsAreCounted) {
  XTEST_REQUIRE_SERVER();
  xtest::TestTable table({"--geometry", "400x300+120+80"});
  ASSERT_NE(table.id(), 0u);
  auto system = MakeSystem();
  RecordingTableListener first, second;
  system->FollowTable(table.id(), &first);
  system->FollowTable(table.id(), &second);
  system->UnfollowTable(table.id(), &first);
  ASSERT_TRUE(system->TableSnapshot(table.id()).has_value());
  ASSERT_TRUE(table.Command("move 300 200"));
  ASSERT_TRUE(xtest::PumpUntil([&] { return !second.told.empty(); }));
  EXPECT_TRUE(first.told.empty());
  system->UnfollowTable(table.id(), &second);
}

// The server gives a dead table's id to the next client's first window: a
// table followed again while the end of the old window is known, or still on
// its way, is the new window, with a new incarnation, and its events are
// heard. Those who followed the old one see another incarnation.
TEST(X11TableTracker, ANewWindowWithADeadTablesIdIsFollowedAsANewTable) {
  XTEST_REQUIRE_SERVER();
  auto system = MakeSystem();
  const struct {
    const char* label;
    bool endHeard;  // the old window's end was taken in before the new window came
  } cases[] = {{"end heard", true}, {"end on its way", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    xtest::WindowWatcher watcher;
    auto old = std::make_unique<xtest::ClientWindow>(120, 80, 400, 300, 0x2E7D32);
    const Window id = old->id();
    ASSERT_NE(id, 0u);
    RecordingTableListener first, second;
    system->FollowTable(id, &first);
    const std::optional<TableState> before = system->TableSnapshot(id);
    ASSERT_TRUE(before.has_value());
    old.reset();
    // Without running the event loop: the table's end stays unread.
    for (int i = 0; i < 2500 && watcher.Exists(id); ++i) usleep(2000);
    ASSERT_FALSE(watcher.Exists(id));
    if (c.endHeard) {
      EXPECT_FALSE(system->TableSnapshot(id).has_value());
    }
    xtest::ClientWindow fresh(300, 200, 200, 150, 0x2E7D32);
    if (fresh.id() != id) GTEST_SKIP() << "the X server did not give the dead window's id again";

    EXPECT_TRUE(system->TableExists(id));
    system->FollowTable(id, &second);
    const std::optional<TableState> after = system->TableSnapshot(id);
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->client, (ScreenRect{300, 200, 200, 150}));
    EXPECT_NE(after->incarnation, before->incarnation);
    XMoveWindow(fresh.display(), fresh.id(), 320, 210);
    XSync(fresh.display(), False);
    ASSERT_TRUE(xtest::PumpUntil([&] { return !second.told.empty(); })) << "the new window's move was not heard";
    EXPECT_EQ(system->TableSnapshot(id)->client, (ScreenRect{320, 210, 200, 150}));
    system->UnfollowTable(id, &first);
    system->UnfollowTable(id, &second);
  }
}

}  // namespace
