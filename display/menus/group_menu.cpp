/*
 * Builds a player's panel menu: a disabled header with the player's name, or "Player" when empty,
 * then check entries ticked from playerFlags whose actions send a table action with the key and
 * player name.
 */
#include "display/menus/group_menu.h"

#include "core/hud_codes.h"
#include "core/log.h"
#include "display/menus/table_action.h"

MenuModel BuildGroupMenu(uint32_t key, const wxString& player, uint32_t playerFlags, bool secondHost) {
  MenuModel menu;
  menu.AddPlain(kIdGroupPlayer, player.empty() ? wxString("Player") : MenuLabelText(player), nullptr).enabled = false;
  menu.AddSeparator();
  // This flag leaves only the header and separator.
  if (playerFlags & kPlayerNoMenuEntries) return menu;
  menu.AddCheck(kIdGroupSessionStats, "Session Stats", (playerFlags & kPlayerSessionStats) != 0, [key, player] {
    Log("GroupMenu", "Session Stats: " + player);
    SendTableAction(TABLE_ACTION_SESSION_STATS, key, player);
  });
  if (!secondHost) {
    menu.AddCheck(kIdGroupBuddy, "Buddy", (playerFlags & kPlayerBuddy) != 0, [key, player] {
      Log("GroupMenu", "Marking Buddy: " + player);
      SendTableAction(TABLE_ACTION_MARK_BUDDY, key, player);
    });
  }
  return menu;
}
