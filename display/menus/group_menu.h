// The menu of one player's panel, opened by a right click on a group with a
// player while the layout is locked: the player's name, "Session Stats" and
// (host mode 0) "Buddy", each sent to the tracker with the player's name.
#pragma once

#include <cstdint>

#include "display/menus/menu_model.h"

enum GroupMenuId : int {
  kIdGroupPlayer = 6065,
  kIdGroupSessionStats = 6001,
  kIdGroupBuddy = 6067,
};

MenuModel BuildGroupMenu(uint32_t key, const wxString& player, uint32_t playerFlags, bool secondHost);
