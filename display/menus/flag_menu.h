// The flag menu behind the left half of the main menu icon: the hand history
// viewer, the tracker's "Display Last Hand", and in host mode 0 the tag menus
// of the hand in progress and of the last five hands (newest first).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "display/items/table_item_hud_menu.h"
#include "display/menus/menu_model.h"
#include "display/menus/menu_table.h"

enum FlagMenuId : int {
  kIdDisplayLastHand = 6011,
  kIdHandHistoryViewer = 6054,
};

struct FlagMenuState {
  uint32_t key = 0;
  uint32_t updaterFlags = 0;
  uint32_t tableWindow = 0;
  bool secondHost = false;
  std::vector<RecentHandEntry> recentHands;  // oldest first
  // The menu icon (hand records, viewer, pending tag) and the table (its
  // rectangle); either may be gone by the time an entry is chosen.
  std::weak_ptr<TableItemHudMenu> item;
  std::weak_ptr<MenuTable> table;
};

MenuModel BuildFlagMenu(const FlagMenuState& state);

// "Hand History Viewer" and every "View Hand History": host mode 1 sends the
// newest hand record to the tracker (code 18); host mode 0 places an open
// viewer beside the table or opens one, then selects the hand.
void ShowHandHistory(const FlagMenuState& state, const wxString& hand);
