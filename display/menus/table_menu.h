// The table menu behind the right half of the menu icon: lock, save and reset
// the layout, switch every player's statistics, mucked cards, the table's
// profile, the table size the tracker assumes, and hiding the HUD. Host mode
// 0 builds the "Treat as" variant, host mode 1 the "Set as" one; a
// table-select updater has its own short menu.
#pragma once

#include <cstdint>
#include <memory>

#include "core/hud_codes.h"
#include "core/shared_array.h"
#include "display/menus/menu_model.h"
#include "display/menus/menu_table.h"

// Table menu ids.
enum TableMenuId : int {
  kIdLockLayout = 5999,
  kIdLockAndSave = 6000,
  kIdAllSessionStats = 6001,
  kIdAllLifetimeStats = 6002,
  kIdResetSessionStats = 6003,
  kIdSaveLayout = 6004,
  kIdResetPositions = 6005,
  kIdReselectTable = 6006,
  kIdMuckedCards = 6007,
  kIdShowHud = 6008,
  kIdShowAllTables = 6009,
  kIdHideAllTables = 6010,
  kIdProfileName = 6012,
  kIdFirstProfile = 6014,  // to 6043
  kIdProfileDefault = 6044,
  kIdApplyProfile = 6045,
  kIdSizeNormal = 6053,
};

constexpr int kMaxMenuProfiles = 30;

// What the menu shows, taken when it is built.
struct TableMenuState {
  uint32_t key = 0;
  uint32_t updaterFlags = 0;
  uint32_t menuBits = 0;
  bool hudShown = true;
  bool locked = true;
  bool mucked = false;
  bool secondHost = false;
  wxString profile;
  SharedArray<wxString> profiles;
  // The table whose locked and shown flags the menu changes; a choice made
  // after its HUD was destroyed changes nothing there (the tracker still hears it).
  std::weak_ptr<MenuTable> table;
};

MenuModel BuildTableMenu(const TableMenuState& state);
