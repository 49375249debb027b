/*
 * Checks that BuildGroupMenu gives a disabled heading with the player's name, then a separator,
 * then check entries chosen by the flags and the second-host switch. It also checks that choosing
 * an entry sends a table action carrying the table key and the name exactly as given.
 */
#include "display/menus/group_menu.h"

#include "core/make_hud_command.h"
#include "display/item_test_support.h"
#include "display/menus/menu_outline.h"

using menus_test::Outline;

namespace {

TEST(GroupMenu, BuildsTheHeadingAndTheEntriesThePlayerFlagsAllow) {
  struct Case {
    const char* player;
    uint32_t flags;
    bool secondHost;
    const char* outline;
  };
  // Per these cases, an empty name shows as Player, and a label doubles an ampersand and turns a
  // tab into a blank. A second host loses the Buddy entry, and flags 0x80000001 leave only the
  // heading and separator.
  const Case cases[] = {
      {"Ann", 0, false, "(off) 6065 Ann\n-\n6001 [ ] Session Stats\n6067 [ ] Buddy\n"},
      {"Ann", 0x40000001, false, "(off) 6065 Ann\n-\n6001 [x] Session Stats\n6067 [x] Buddy\n"},
      {"Ann", 0x1, true, "(off) 6065 Ann\n-\n6001 [x] Session Stats\n"},
      {"Ann", 0x80000001, false, "(off) 6065 Ann\n-\n"},
      {"", 0, true, "(off) 6065 Player\n-\n6001 [ ] Session Stats\n"},
      {"R&D\tbot", 0, true, "(off) 6065 R&&D bot\n-\n6001 [ ] Session Stats\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Outline(BuildGroupMenu(9, wxString::FromUTF8(c.player), c.flags, c.secondHost)), c.outline)
        << c.player << " " << c.flags;
}

TEST(GroupMenu, ChoicesSendThePlayersNameAsWritten) {
  // Only the label is escaped; the commands below must carry R&D unchanged.
  const MenuModel menu = BuildGroupMenu(9, "R&D", 0x1, false);
  items_test::SentCommands sent;
  EXPECT_FALSE(menu.Choose(kIdGroupPlayer));  // the heading is disabled
  EXPECT_TRUE(menu.Choose(kIdGroupSessionStats));
  EXPECT_TRUE(menu.Choose(kIdGroupBuddy));
  ASSERT_EQ(sent.menu.size(), 2u);
  EXPECT_EQ(sent.menu[0], MakeHudCommand(HUD_CMD_TABLE_ACTION, uint8_t{27}, 9u, "R&D"));
  EXPECT_EQ(sent.menu[1], MakeHudCommand(HUD_CMD_TABLE_ACTION, uint8_t{26}, 9u, "R&D"));
}

}  // namespace
