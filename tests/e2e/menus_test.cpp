// The HUD's menus as a user meets them: the program on a private X server
// over a hud-testtable window, real GTK menus opened by clicks and driven by
// the keyboard with xdotool, the choices read from the tracker's channel.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/hud_codes.h"
#include "core/hud_command.h"
#include "core/make_hud_command.h"
#include "tracker/command_builder.h"
// Last: Xlib defines Bool, which the command arguments use as a name.
#include "table_hud_test.h"
#include "user_actions.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace e2e {
namespace {

constexpr uint32_t kKey = 1;
constexpr int kIconX = kMenuIconX, kIconY = kMenuIconY;
// Updater flags: fitted cover (3), "Display Last Hand" (0x10), tags (0x20).
constexpr uint32_t kFlags = 0x33;

class MenusEndToEnd : public TableHudTest {
 protected:
  MenusEndToEnd() { expectCleanExit_ = true; }
  void WriteData(const fs::path& data) override {
    WriteMenuIcon(data);
    WriteSolidImage(data / "Images" / "Tags" / "red.png", 16, 16, 0.9, 0.1, 0.1);
  }
  void SetUp() override {
    TableHudTest::SetUp();
    if (SetUpFailed()) return;
    CreateFittedHud(kKey, flags_);
    ShowMenuIcon(*tracker_, kKey);
  }
  void TearDown() override {
    Xdotool("key Escape");
    TableHudTest::TearDown();
  }

  std::optional<HudCommand> NextTableAction() { return tracker_->WaitFor(HUD_CMD_TABLE_ACTION, 5s); }

  uint32_t flags_ = kFlags;
};

// The same table with the hand history viewer offered in the flag menu, and
// a player's note icon.
class MenusWithViewerEndToEnd : public MenusEndToEnd {
 protected:
  MenusWithViewerEndToEnd() { flags_ = kFlags | kUpdaterHandViewer; }
  void WriteData(const fs::path& data) override {
    MenusEndToEnd::WriteData(data);
    WriteSolidImage(data / "Images" / "Hud" / "notes-n.png", 12, 12, 0.8, 0.8, 0.8);
  }
  std::string OpenViewer() { return OpenViewerFromFlagMenu(*tracker_, kKey); }
};

// The same table with its layout unlocked in the settings file.
class MenusOnAnUnlockedLayout : public MenusEndToEnd {
 protected:
  MenusOnAnUnlockedLayout() { withConfigFile_ = true; }
  void WriteData(const fs::path& data) override {
    MenusEndToEnd::WriteData(data);
    std::ofstream(sandbox_.Path("hud.ini")) << "[HudMenu]\nLocked=N\n";
  }
};

TEST_F(MenusEndToEnd, TheIconsTooltipGoesWhenItsMenuOpensAndNoneShowsWhileItIsOpen) {
  // The pointer rests on the icon until its tooltip ("Profile: Default") shows.
  ASSERT_TRUE(Xdotool("mousemove 1 1"));
  ASSERT_TRUE(Xdotool("mousemove --sync " + std::to_string(kIconX - 6) + " " + std::to_string(kIconY)));
  ASSERT_TRUE(xtest::PumpUntil(TooltipShown, 5000)) << "no tooltip on the icon";
  ASSERT_TRUE(Xdotool("click 1"));
  ASSERT_TRUE(xtest::PumpUntil([] { return MenuWindows() > 0; }, 5000)) << "no menu on the screen";
  EXPECT_TRUE(xtest::PumpUntil([] { return !TooltipShown(); }, 1000)) << "the tooltip stayed under the menu";
  // The pointer stays on the icon, under the open menu, longer than a tooltip's delay.
  EXPECT_FALSE(xtest::SeenWithin(TooltipShown, 1500)) << "a tooltip showed while the menu was open";
  EXPECT_GT(MenuWindows(), 0);
}

TEST_F(MenusEndToEnd, RightHalfOfTheIconOpensTheTableMenuAndSaveLayoutSendsAction20) {
  OpenMenuAt(kIconX + 6, kIconY);
  // Unlock Layout, three session entries, Save Layout.
  ASSERT_TRUE(ChooseBy(5));
  auto action = NextTableAction();
  ASSERT_TRUE(action) << "no table action";
  EXPECT_EQ(*action, TableAction(kKey, TABLE_ACTION_SAVE_LAYOUT));
  EXPECT_TRUE(xtest::PumpUntil([] { return MenuWindows() == 0; }, 5000)) << "the menu stayed open";
}

// On an unlocked layout a click on the icon is a drag that went nowhere: the
// tracker hears the icon's place, and the menu opens as on a locked one.
TEST_F(MenusOnAnUnlockedLayout, AStillClickOnTheIconSendsItsPlaceAndOpensItsMenu) {
  for (const int x : {kIconX + 6, kIconX - 6}) {
    SCOPED_TRACE(x);
    OpenMenuAt(x, kIconY);
    auto action = NextTableAction();
    ASSERT_TRUE(action) << "no place sent";
    EXPECT_EQ(*action, TableAction(kKey, TABLE_ACTION_MENU_ICON_MOVED, 0.0, -0.5));
    ASSERT_TRUE(Xdotool("key Escape"));
    ASSERT_TRUE(xtest::PumpUntil([] { return MenuWindows() == 0; }, 5000)) << "Escape left the menu open";
  }
}

TEST_F(MenusEndToEnd, EscapeClosesTheMenuWithoutSending) {
  OpenMenuAt(kIconX + 6, kIconY);
  ASSERT_TRUE(Xdotool("key Escape"));
  ASSERT_TRUE(xtest::PumpUntil([] { return MenuWindows() == 0; }, 5000)) << "Escape left the menu open";
  EXPECT_FALSE(tracker_->WaitFor(HUD_CMD_TABLE_ACTION, 500ms));
  // The next click opens a menu again.
  OpenMenuAt(kIconX + 6, kIconY);
}

TEST_F(MenusEndToEnd, LeftHalfOfTheIconOpensTheFlagMenuAndDisplayLastHandSendsAction33) {
  OpenMenuAt(kIconX - 6, kIconY);
  ASSERT_TRUE(ChooseBy(1));
  auto action = NextTableAction();
  ASSERT_TRUE(action) << "no table action";
  EXPECT_EQ(*action, TableAction(kKey, TABLE_ACTION_LAST_HAND));
}

TEST_F(MenusEndToEnd, RightClickOnAPlayerGroupOpensItsMenuAndSessionStatsSendsAction27) {
  // A group of one text in the table's centre, with a player.
  tracker_->Send(CreateText{.id = 10, .textColour = 0xFFFF0000, .pointSize = 28, .text = "VPIP 23"});
  tracker_->Send(CreateGroup{.id = 20, .name = "grp", .backgroundColour = 0xFF203040, .members = {10}});
  tracker_->Send(ItemCommand(20, ITEM_CMD_PLAYER, "Ann & Bob", 0u));
  tracker_->Send(ItemCommand(20, ITEM_CMD_POSITION, 0.0, 0.3));
  tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_ADDITEM, 20u));
  tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_SHOWITEM, 20u));
  tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_REDRAW));
  const int gx = kTableX + 300, gy = kTableY + 260;
  ASSERT_TRUE(xtest::PumpUntil([&] { return xtest::ScreenPixel(gx, gy) != kTableColour; }, 10000)) << "no group";
  OpenMenuAt(gx, gy, 3);
  // The player's name is a disabled heading: the first Down reaches "Session Stats".
  ASSERT_TRUE(ChooseBy(1));
  auto action = NextTableAction();
  ASSERT_TRUE(action) << "no table action";
  EXPECT_EQ(*action, TableAction(kKey, TABLE_ACTION_SESSION_STATS, "Ann & Bob"));
}

// "Hide HUD on this Table" tells the tracker and turns the menu at once; the
// tracker's items stay drawn until the tracker hides them.
TEST_F(MenusEndToEnd, HideHudOnThisTableSendsAction23AndLeavesTheItemsToTheTracker) {
  static constexpr unsigned long kPanel = 0x1565C0;
  const auto panelPixels = [] {
    const std::vector<unsigned long> pixels = xtest::ScreenPixels(kTableX, kTableY + 200, kTableW, kTableH - 200);
    return std::count(pixels.begin(), pixels.end(), kPanel);
  };
  ShowTextPanel(kKey, CreateText{.id = 10, .pointSize = 20, .text = "VPIP 23"}, 20, kPanel, 0.0, 0.5);
  ASSERT_TRUE(xtest::PumpUntil([&] { return panelPixels() > 100; }, 10000)) << "no panel";

  OpenMenuAt(kIconX + 6, kIconY);
  // Unlock Layout, three session entries, Save Layout, Reset, mucked cards, Hide HUD on this Table.
  ASSERT_TRUE(ChooseBy(8));
  auto action = NextTableAction();
  ASSERT_TRUE(action) << "no table action";
  EXPECT_EQ(*action, TableAction(kKey, TABLE_ACTION_SHOW_HUD, false));
  xtest::Pump(500);
  EXPECT_GT(panelPixels(), 100) << "the HUD hid the tracker's items itself";
  tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_HIDEITEM, 20u));
  tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_REDRAW));
  EXPECT_TRUE(xtest::PumpUntil([&] { return panelPixels() == 0; }, 10000)) << "the hidden panel stayed";

  // The menu holds only "Show HUD on this Table" now.
  OpenMenuAt(kIconX + 6, kIconY);
  ASSERT_TRUE(ChooseBy(1));
  action = NextTableAction();
  ASSERT_TRUE(action) << "no table action";
  EXPECT_EQ(*action, TableAction(kKey, TABLE_ACTION_SHOW_HUD, true));
}

TEST_F(MenusWithViewerEndToEnd, HandHistoryViewerEntryOpensTheViewerBesideTheTable) {
  const std::string viewer = OpenViewer();
  ASSERT_FALSE(viewer.empty()) << "no hand history viewer";
  // Beside the table, not over it.
  int x = 0, width = 0;
  if (FILE* pipe = popen(("xdotool getwindowgeometry --shell " + viewer.substr(0, viewer.find('\n'))).c_str(), "r")) {
    char line[128];
    while (fgets(line, sizeof line, pipe)) {
      std::sscanf(line, "X=%d", &x);
      std::sscanf(line, "WIDTH=%d", &width);
    }
    pclose(pipe);
  }
  ASSERT_GT(width, 0);
  EXPECT_TRUE(x >= kTableX + kTableW || x + width <= kTableX) << "viewer at x " << x << ", width " << width;
}

// A table whose window closes takes its cover along and the tracker hears
// nothing; the table's viewer and a player's notes dialog stay open. The
// tracker's destroy then closes the viewer, not the notes.
TEST_F(MenusWithViewerEndToEnd, AClosedTableTakesItsCoverButNotItsDialogsAndTheTrackerHearsNothing) {
  // A note icon in a panel low on the table.
  ShowNoteIcon(*tracker_, kKey);
  ASSERT_TRUE(OpenNotesFromIcon()) << "no notes dialog";
  ASSERT_FALSE(OpenViewer().empty()) << "no hand history viewer";

  ASSERT_TRUE(table_->Command("close"));
  ASSERT_TRUE(xtest::PumpUntil([] { return WindowsNamed("avTableCover").empty(); }, 5000)) << "the cover stayed";
  xtest::Pump(300);
  // The first thing the HUD sends after the close is the answer to this ping.
  tracker_->SendPing(7.0, "after the close", "");
  const std::optional<HudCommand> first = tracker_->Next(5s);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Code(), HUD_CMD_PING_REPLY);
  EXPECT_FALSE(VisibleWindowIds(kViewerTitle).empty()) << "the viewer closed with the table";
  EXPECT_FALSE(VisibleWindowIds("Notes for Ann").empty()) << "the notes dialog closed with the table";

  tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_DESTROY));
  EXPECT_TRUE(xtest::PumpUntil([] { return VisibleWindowIds(kViewerTitle).empty(); }, 5000))
      << "the destroy left the viewer open";
  xtest::Pump(300);
  EXPECT_FALSE(VisibleWindowIds("Notes for Ann").empty()) << "the destroy closed the notes dialog";
}

TEST_F(MenusEndToEnd, ATagOnARecentHandSendsAction39OnThenOff) {
  tracker_->Send(MakeHudCommand(HUD_CMD_TAGS, HUD_TAGS_MARKER, int32_t{2}, "Bluff", "red.png", "Value", "missing.png"));
  tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_LASTHAND, "4711", "Ah Kd Qs", "Jc Jd", "Ann:5", "<hand/>"));
  for (bool expected : {true, false}) {
    // Display Last Hand, Tag Hand In Progress, then the hand: into its
    // submenu, past "View Hand History" to the first tag.
    OpenMenuAt(kIconX - 6, kIconY);
    ASSERT_TRUE(Xdotool("key --delay 60 Down Down Down Right Down Return"));
    auto action = NextTableAction();
    ASSERT_TRUE(action) << "no table action";
    EXPECT_EQ(*action, TableAction(kKey, TABLE_ACTION_HAND_TAGGED, "4711", "Bluff", expected));
    ASSERT_TRUE(xtest::PumpUntil([] { return MenuWindows() == 0; }, 5000));
  }
}

// How many pixels of the topmost open menu are within 40 of each channel of rgb.
int MenuPixelsNear(unsigned long rgb) {
  std::optional<TopWindow> menu;
  for (const TopWindow& w : TopWindows())
    if (w.mapped && w.overrideRedirect && w.className.rfind("avTable", 0) != 0 && w.width > 8 && w.height > 8) menu = w;
  if (!menu) return 0;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 0;
  int count = 0;
  if (XImage* image =
          XGetImage(display, menu->id, 0, 0, unsigned(menu->width), unsigned(menu->height), AllPlanes, ZPixmap)) {
    for (int y = 0; y < menu->height; ++y) {
      for (int x = 0; x < menu->width; ++x) {
        const unsigned long pixel = XGetPixel(image, x, y);
        bool near = true;
        for (int shift : {16, 8, 0})
          near = near && std::abs(int((pixel >> shift) & 0xFF) - int((rgb >> shift) & 0xFF)) <= 40;
        if (near) ++count;
      }
    }
    XDestroyImage(image);
  }
  XCloseDisplay(display);
  return count;
}

// A checked tag shows its own image with the check mark over it, not a
// square of the mark's transparent pixels.
TEST_F(MenusEndToEnd, ACheckedTagKeepsItsColourUnderTheCheckMark) {
  // A green diagonal stroke on a transparent 16 x 16 mark.
  const fs::path mark = sandbox_.Path("data") / "Images" / "Icons" / "sml_check.png";
  fs::create_directories(mark.parent_path());
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 16);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0.1, 0.7, 0.1);
  cairo_set_line_width(cr, 2);
  cairo_move_to(cr, 3, 13);
  cairo_line_to(cr, 13, 3);
  cairo_stroke(cr);
  cairo_destroy(cr);
  cairo_surface_write_to_png(surface, mark.c_str());
  cairo_surface_destroy(surface);

  tracker_->Send(MakeHudCommand(HUD_CMD_TAGS, HUD_TAGS_MARKER, int32_t{1}, "Bluff", "red.png"));
  tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_LASTHAND, "4711", "Ah Kd Qs", "Jc Jd", "Ann:5", "<hand/>"));
  OpenMenuAt(kIconX - 6, kIconY);
  ASSERT_TRUE(Xdotool("key --delay 60 Down Down Down Right Down Return"));
  ASSERT_TRUE(NextTableAction()) << "the tag was not set";
  ASSERT_TRUE(xtest::PumpUntil([] { return MenuWindows() == 0; }, 5000));

  // Back into the hand's submenu, where the tag now shows checked.
  OpenMenuAt(kIconX - 6, kIconY);
  ASSERT_TRUE(Xdotool("key --delay 60 Down Down Down Right"));
  const unsigned long red = 0xE61A1A, green = 0x1AB31A;
  xtest::PumpUntil([&] { return MenuPixelsNear(green) > 0; }, 3000);
  EXPECT_GT(MenuPixelsNear(green), 5) << "no check mark on the tag";
  EXPECT_GT(MenuPixelsNear(red), 16 * 16 / 2) << "the tag's colour is gone under the mark";
}

TEST_F(MenusEndToEnd, DestroyingTheUpdaterWhileItsMenuIsOpenThenChoosingDoesNoHarm) {
  OpenMenuAt(kIconX + 6, kIconY);
  tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_DESTROY));
  // The ticks run on while the menu is open: the cover goes.
  tracker_->SendPing(2.0, "after destroy", "");
  ASSERT_TRUE(tracker_->WaitFor(HUD_CMD_PING_REPLY, 5s));
  xtest::Pump(300);
  // "Hide HUD on this Table" changes the gone updater and tells the tracker.
  ASSERT_TRUE(ChooseBy(8));
  auto action = NextTableAction();
  ASSERT_TRUE(action) << "no table action";
  EXPECT_EQ(*action, TableAction(kKey, TABLE_ACTION_SHOW_HUD, false));
  tracker_->SendPing(3.0, "still alive", "");
  EXPECT_TRUE(tracker_->WaitFor(HUD_CMD_PING_REPLY, 5s)) << "the HUD died";
}

TEST_F(MenusEndToEnd, AStopWhileAMenuIsOpenClosesTheMenuThenEndsCleanly) {
  OpenMenuAt(kIconX + 6, kIconY);
  tracker_->SendStop();
  auto status = hud_->WaitForExit(10s);
  ASSERT_TRUE(status) << "the HUD did not stop while its menu was open";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  const std::string log = ReadText(sandbox_.Path("hud.log"));
  const size_t closed = log.find("Stop while a menu is open");
  ASSERT_NE(closed, std::string::npos) << "the stop did not meet the open menu";
  EXPECT_NE(log.find("Exiting Hud application", closed), std::string::npos);
  hud_.reset();
}

}  // namespace
}  // namespace e2e
