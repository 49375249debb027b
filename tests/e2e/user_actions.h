// What a user does to the HUD over the test table, for the tests that drive
// it as a user: the menu icon and its GTK menus (a click, then keys through
// xdotool), the hand history viewer opened from the flag menu, a player's
// note icon and the notes dialog it opens.
// Include after table_hud_test.h: Xlib defines Bool, which the command
// arguments use as a name.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/hud_codes.h"
#include "test_table_screen.h"
#include "test_tracker.h"
#include "tracker/command_builder.h"

namespace e2e {

// The menu icon's centre: menu position (0, -0.5) on the 600 x 400 table.
constexpr int kMenuIconX = kTableX + 300, kMenuIconY = kTableY + 100;
// A player's note icon: in a panel at (0, 0.5), a quarter up from the table's bottom.
constexpr int kNoteIconX = kTableX + kTableW / 2, kNoteIconY = kTableY + kTableH * 3 / 4;
// The title of the viewer of the hands OpenViewerFromFlagMenu sends.
inline constexpr const char* kViewerTitle = "Hands for Corvina II";

// Mapped override-redirect windows that are not the HUD's own: the open menus.
inline int MenuWindows() {
  int menus = 0;
  for (const TopWindow& w : TopWindows()) {
    // Covers, popups and tooltips are ours (window class "avTable..."); the
    // rest are the toolkit's menus.
    const bool ours = w.className.rfind("avTable", 0) == 0;
    if (w.mapped && w.overrideRedirect && !ours && w.width > 8 && w.height > 8) ++menus;
  }
  return menus;
}

// Presses Down `downs` times, then Return.
inline bool ChooseBy(int downs, const std::string& before = "") {
  std::string keys = before;
  for (int i = 0; i < downs; ++i) keys += " Down";
  return Xdotool("key --delay 40" + keys + " Return");
}

// Clicks (button 1, or 3) at the point and waits for a menu on the screen; a
// fatal failure when none comes.
inline void OpenMenuAt(int x, int y, int button = 1) {
  // Away first: a synchronous move to where the pointer already is would
  // wait for a motion that never comes.
  ASSERT_TRUE(Xdotool("mousemove 1 1"));
  ASSERT_TRUE(xtest::Click(x, y, button));
  ASSERT_TRUE(xtest::PumpUntil([] { return MenuWindows() > 0; }, 5000)) << "no menu on the screen";
  // GTK takes the keyboard a moment after the menu maps: a key pressed
  // before that goes elsewhere.
  xtest::Pump(250);
}

// The menu icon of updater `key` (made with "Display Last Hand" and the
// hand history viewer among its flags for the viewer), shown and drawn; a
// fatal failure when it does not show.
inline void ShowMenuIcon(TestTracker& tracker, uint32_t key) {
  tracker.Send(UpdaterCommand(key, HCMD_WUP_PROFILE, "Default", uint32_t{kIconMain}));
  tracker.Send(UpdaterCommand(key, HCMD_WUP_MENUPOS, 0.0, -0.5));
  tracker.Send(UpdaterCommand(key, HCMD_WUP_REDRAW));
  ASSERT_TRUE(xtest::PumpUntil([] { return xtest::ScreenPixel(kMenuIconX, kMenuIconY) != kTableColour; }, 10000))
      << "no menu icon";
}

// Three hands of "Corvina II" for updater `key`, and the viewer opened from
// its flag menu: the viewer's window ids, empty when none opened.
inline std::string OpenViewerFromFlagMenu(TestTracker& tracker, uint32_t key) {
  for (int hand = 101; hand <= 103; ++hand) {
    const std::string number = std::to_string(hand);
    const std::string record = "<AV3Hand Site=\"S\">\n<HandInfo TableType=\"Cash\" Limit=\"$1/$2\" HandNo=\"" + number +
                               "\" TableName=\"Corvina II\"/>\n<Player name=\"Ann\" seat=\"1\" chips=\"50\" "
                               "position=\"0\" winner=\"true\"/>\n<Winner player=\"Ann\" amount=\"3\"/>\n</AV3Hand>";
    tracker.Send(UpdaterCommand(key, HCMD_WUP_LASTHAND, number, "", "", "Ann:3", record));
  }
  OpenMenuAt(kMenuIconX - 6, kMenuIconY);
  if (testing::Test::HasFatalFailure() || !ChooseBy(1)) return {};  // "Hand History Viewer"
  std::string viewer;
  xtest::PumpUntil([&] { return !(viewer = VisibleWindowIds(kViewerTitle)).empty(); }, 10000);
  return viewer;
}

// Ann's note icon (item 30 in group 31) on updater `key`, its image
// Images/Hud/notes-n.png in the data folder; a fatal failure when it does
// not show.
inline void ShowNoteIcon(TestTracker& tracker, uint32_t key) {
  tracker.Send(ItemCommand(30, ITEM_CMD_CREATE, kItemNoteEditor));
  tracker.Send(ItemCommand(30, ITEM_CMD_NOTE_DATA, 5, "Ann", "", 1, "old note", false, 0));
  tracker.Send(CreateGroup{.id = 31, .backgroundColour = 0xFF203040, .members = {30}});
  tracker.Send(ItemCommand(31, ITEM_CMD_POSITION, 0.0, 0.5));
  tracker.Send(UpdaterCommand(key, HCMD_WUP_ADDITEM, 31u));
  tracker.Send(UpdaterCommand(key, HCMD_WUP_SHOWITEM, 31u));
  tracker.Send(UpdaterCommand(key, HCMD_WUP_REDRAW));
  ASSERT_TRUE(xtest::PumpUntil([] { return xtest::ScreenPixel(kNoteIconX, kNoteIconY) != kTableColour; }, 10000))
      << "no note icon";
}

// Clicks Ann's note icon: true when her notes dialog came on the screen.
inline bool OpenNotesFromIcon() {
  return Xdotool("mousemove 1 1") && xtest::Click(kNoteIconX, kNoteIconY) &&
         xtest::PumpUntil([] { return !VisibleWindowIds("Notes for Ann").empty(); }, 5000);
}

}  // namespace e2e
