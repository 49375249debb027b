/*
 * Builds a table's menu as a model from a snapshot of its state. BuildTableMenu picks one of four
 * layouts from the updater flags, the shown flag and the host mode. Each action captures only the
 * updater key, values copied from the snapshot, or the weak table. A choice either sends a table
 * action to the tracker on the menu command signal, or goes through WithTable to change the live
 * table's locked or shown flag under its lock. Profile and size submenus are built afresh for
 * every menu.
 */
#include "display/menus/table_menu.h"

#include <algorithm>

#include "core/config.h"
#include "core/log.h"
#include "display/menus/table_action.h"

namespace {

const char* const kCategory = "TableMenu";

// One table size per menu bit. The 7-max entry shares the id and size of the
// 6-max one, the 3-max entry those of the 4-max one: the tracker knows no
// 7- or 3-seat layouts.
struct SizeChoice {
  // This is the bit of TableMenuState::menuBits that makes the size appear.
  uint32_t bit;
  int seats;  // in the label
  int id;
  // This is the seat count sent with the treat-as-size action; the Normal entry sends 0 instead.
  uint32_t sent;
};
// The order here is the order shown. With both the 7-max and 6-max bits set, both entries carry id
// 6049, so Find returns the 7-max one; it also sends 6, so either entry has the same effect.
constexpr SizeChoice kSizes[] = {
    {kMenuBit10Max, 10, 6046, 10}, {kMenuBit9Max, 9, 6047, 9}, {kMenuBit8Max, 8, 6048, 8},
    {kMenuBit7Max, 7, 6049, 6},    {kMenuBit6Max, 6, 6049, 6}, {kMenuBit5Max, 5, 6050, 5},
    {kMenuBit4Max, 4, 6051, 4},    {kMenuBit3Max, 3, 6051, 4}, {kMenuBit2Max, 2, 6052, 2},
};

// Runs `change` on the table when it still lives, under its lock.
template <class F>
void WithTable(const TableMenuState& state, F change) {
  // Once the table is released the lock yields null and the change is skipped, but the callers'
  // actions to the tracker still go out.
  if (std::shared_ptr<MenuTable> table = state.table.lock()) {
    // Holding the lock across both the read and the write keeps a toggle from racing other holders
    // of the lock.
    std::lock_guard<std::recursive_mutex> lock(table->Mutex());
    change(*table);
  }
}

void OnLockLayout(const TableMenuState& state) {
  // This toggles the table's live flag rather than the snapshot's, so a menu that has gone stale
  // still flips the current state.
  WithTable(state, [](MenuTable& table) { table.SetLocked(!table.IsLocked()); });
}

void OnLockAndSaveLayout(const TableMenuState& state) {
  // Lock & Save always ends with the table locked, then asks the tracker to save even when the
  // table is gone.
  WithTable(state, [](MenuTable& table) { table.SetLocked(true); });
  Log(kCategory, "menuSave");
  SendTableAction(TABLE_ACTION_SAVE_LAYOUT, state.key);
}

void OnShowHud(const TableMenuState& state) {
  // This fallback, the opposite of the build-time flag, is used only when the table is gone;
  // otherwise the live flag replaces it.
  bool shown = !state.hudShown;
  WithTable(state, [&](MenuTable& table) {
    shown = !table.IsHudShown();
    table.SetHudShown(shown);
  });
  // A table-select updater only hides locally. Other updaters also tell the tracker the new state,
  // for example true after choosing Show HUD on a hidden table.
  if (!(state.updaterFlags & kUpdaterTableSelect)) SendTableAction(TABLE_ACTION_SHOW_HUD, state.key, shown);
  Log(kCategory, wxString("menuEnable: ") + (shown ? "ENABLE" : "DISABLE"));
}

// A plain entry that logs (when `log` is set) and sends an action without
// further arguments.
void AddAction(MenuModel& menu, const TableMenuState& state, int id, const wxString& label, HudTableAction action,
               const char* log = nullptr) {
  // Only the key is captured, not the state. log must outlive the menu, as the string literals
  // passed here do.
  const uint32_t key = state.key;
  menu.AddPlain(id, label, [key, action, log] {
    if (log) Log(kCategory, log);
    SendTableAction(action, key);
  });
}

void AddLockEntries(MenuModel& menu, const TableMenuState& state, const wxString& unlockLabel) {
  // A locked table gets only the unlock entry, which shares the lock entry's id and toggle. An
  // unlocked table gets Lock and Lock & Save.
  if (state.locked) {
    menu.AddPlain(kIdLockLayout, unlockLabel, [state] { OnLockLayout(state); });
  } else {
    menu.AddPlain(kIdLockLayout, "Lock Layout", [state] { OnLockLayout(state); });
    menu.AddPlain(kIdLockAndSave, "Lock && Save Layout", [state] { OnLockAndSaveLayout(state); });
  }
}

void AddShowHud(MenuModel& menu, const TableMenuState& state, const wxString& label) {
  menu.AddPlain(kIdShowHud, label, [state] { OnShowHud(state); });
}

void AddShowAll(MenuModel& menu, const TableMenuState& state, int id) {
  const uint32_t key = state.key;
  // One builder serves both entries: kIdShowAllTables sends true, and any other id sends false.
  const bool show = id == kIdShowAllTables;
  menu.AddPlain(id, show ? "Show HUD on All Tables" : "Hide HUD on All Tables",
                [key, show] { SendTableAction(TABLE_ACTION_SHOW_HUD_ALL, key, show); });
}

void AddSessionEntries(MenuModel& menu, const TableMenuState& state) {
  AddAction(menu, state, kIdAllSessionStats, "Set All to Table Session Stats", TABLE_ACTION_ALL_SESSION_STATS,
            "Session Stats");
  AddAction(menu, state, kIdAllLifetimeStats, "Set All to Lifetime Stats", TABLE_ACTION_ALL_LIFETIME_STATS,
            "Lifetime Stats");
  AddAction(menu, state, kIdResetSessionStats, "Reset All Session Stats", TABLE_ACTION_RESET_SESSION_STATS,
            "Reset Stats");
}

void AddMucked(MenuModel& menu, const TableMenuState& state) {
  const uint32_t key = state.key;
  // The check mark comes from the snapshot. Choosing the entry only sends the action and never
  // changes the model's check state.
  menu.AddCheck(kIdMuckedCards, "Configure Mucked Cards", state.mucked,
                [key] { SendTableAction(TABLE_ACTION_MUCKED_CARDS, key); });
}

// The profile check entries, a separator, "Set Profile as Default..." and
// "Apply Profile...". The name sent is the one the entry shows, so a list
// that changes while the menu is open cannot shift a choice to another name.
MenuModel ProfileMenu(const TableMenuState& state) {
  MenuModel sub;
  const uint32_t key = state.key;
  // At most 30 profiles get entries, with ids 6014 to 6043, so profile ids never reach
  // kIdProfileDefault at 6044.
  const int count = std::min(state.profiles.size(), kMaxMenuProfiles);
  for (int i = 0; i < count; ++i) {
    const wxString name = state.profiles[i];
    // An entry is checked only when its name exactly matches the table's current profile.
    sub.AddCheck(kIdFirstProfile + i, MenuLabelText(name), name == state.profile, [key, name] {
      SendTableAction(TABLE_ACTION_CHANGE_PROFILE, key, name);
      Log(kCategory, "changingProfile: " + name);
    });
  }
  sub.AddSeparator();
  AddAction(sub, state, kIdProfileDefault, "Set Profile as Default for this Table Type", TABLE_ACTION_DEFAULT_PROFILE,
            "Making current profile the default");
  AddAction(sub, state, kIdApplyProfile, "Apply Profile to Open Tables of this Type", TABLE_ACTION_APPLY_PROFILE,
            "Making current profile active on all other tables of this type");
  return sub;
}

MenuModel SizeMenu(const TableMenuState& state, const wxString& verb) {
  MenuModel sub;
  const uint32_t key = state.key;
  for (const SizeChoice& size : kSizes) {
    // Only sizes whose bit is set appear. With menuBits 0 the submenu would hold just a separator
    // and Normal, which is why callers add it only for non-zero bits.
    if (!(state.menuBits & size.bit)) continue;
    const uint32_t sent = size.sent;
    sub.AddPlain(size.id, wxString::Format("%s %d max", verb, size.seats),
                 [key, sent] { SendTableAction(TABLE_ACTION_TREAT_AS_SIZE, key, sent); });
  }
  sub.AddSeparator();
  // Writing 0u keeps the argument the same unsigned 32-bit type as the sized entries' values.
  sub.AddPlain(kIdSizeNormal, verb + " Normal", [key] { SendTableAction(TABLE_ACTION_TREAT_AS_SIZE, key, 0u); });
  return sub;
}

void AppendTableSelectItems(MenuModel& menu, const TableMenuState& state) {
  // The label follows the snapshot's shown flag, while choosing the entry toggles the live flag.
  AddShowHud(menu, state, state.hudShown ? "Hide Table Select" : "Show Table Select");
  AddAction(menu, state, kIdSaveLayout, "Save Layout", TABLE_ACTION_SAVE_LAYOUT, "menuSave");
  AddLockEntries(menu, state, "Unlock Layout");
}

void AppendTreatAsItems(MenuModel& menu, const TableMenuState& state) {
  AddLockEntries(menu, state, "Unlock Layout");
  menu.AddSeparator();
  // The session block and its trailing separator are left out together when the updater has no
  // session stats.
  if (!(state.updaterFlags & kUpdaterNoSessionStats)) {
    AddSessionEntries(menu, state);
    menu.AddSeparator();
  }
  AddAction(menu, state, kIdSaveLayout, "Save Layout", TABLE_ACTION_SAVE_LAYOUT, "menuSave");
  AddAction(menu, state, kIdResetPositions, "Reset", TABLE_ACTION_RESET_POSITIONS);
  if (state.updaterFlags & kUpdaterReselectTable)
    AddAction(menu, state, kIdReselectTable, "Reselect Table", TABLE_ACTION_RESELECT_TABLE);
  AddMucked(menu, state);
  // A profile submenu appears only with two or more profiles.
  if (state.profiles.size() > 1) {
    menu.AddSeparator();
    menu.AddSubmenu("Change Profile", ProfileMenu(state));
  }
  if (state.menuBits != 0) {
    menu.AddSeparator();
    menu.AddSubmenu("&Treat as", SizeMenu(state, "Treat as"));
  }
  menu.AddSeparator();
  AddShowHud(menu, state, "Hide HUD on this Table");
  menu.AddSeparator();
  // This heading shows the current profile. It has no action, so choosing it does nothing.
  menu.AddPlain(kIdProfileName, MenuLabelText(state.profile), nullptr);
}

void AppendSetAsItems(MenuModel& menu, const TableMenuState& state) {
  AddLockEntries(menu, state, "Unlock Layout\t\tCtrl-Drag");
  AddAction(menu, state, kIdSaveLayout, "Save Layout", TABLE_ACTION_SAVE_LAYOUT, "menuSave");
  AddAction(menu, state, kIdResetPositions, "Reset HUD Positions", TABLE_ACTION_RESET_POSITIONS);
  AddMucked(menu, state);
  menu.AddSeparator();
  const bool session = !(state.updaterFlags & kUpdaterNoSessionStats);
  if (session) {
    MenuModel sub;
    AddSessionEntries(sub, state);
    menu.AddSubmenu("Toggle Session Stats", std::move(sub));
  }
  // A separator follows the size submenu, or the session submenu when there is no size submenu.
  // That closes the block before Hide HUD once, and not at all when both submenus are missing.
  if (state.menuBits != 0) {
    menu.AddSubmenu("Set Table Size", SizeMenu(state, "Set as"));
    menu.AddSeparator();
  } else if (session) {
    menu.AddSeparator();
  }
  AddShowHud(menu, state, "Hide HUD");
  AddShowAll(menu, state, kIdHideAllTables);
  AddShowAll(menu, state, kIdShowAllTables);
  if (state.updaterFlags & kUpdaterReselectTable)
    AddAction(menu, state, kIdReselectTable, "Reselect Table", TABLE_ACTION_RESELECT_TABLE);
  menu.AddSeparator();
  wxString title = state.profile;
  // Only the submenu title is shortened; the profile actions and check marks use the full names.
  if (title.StartsWith("Tournament - ")) title.Replace("Tournament - ", "Tourn. - ");
  menu.AddSubmenu(MenuLabelText(title), ProfileMenu(state));
}

}  // namespace

MenuModel BuildTableMenu(const TableMenuState& state) {
  MenuModel menu;
  // Table-select wins whatever the other flags are. A shown HUD gets the full menu for its host
  // mode. A hidden HUD gets only ways back, and host mode 1 adds the all-tables entries.
  if (state.updaterFlags & kUpdaterTableSelect) {
    AppendTableSelectItems(menu, state);
  } else if (state.hudShown) {
    if (state.secondHost)
      AppendSetAsItems(menu, state);
    else
      AppendTreatAsItems(menu, state);
  } else if (state.secondHost) {
    AddShowHud(menu, state, "Show HUD");
    // In this menu Show All comes before Hide All, the reverse of the shown menu's order.
    AddShowAll(menu, state, kIdShowAllTables);
    AddShowAll(menu, state, kIdHideAllTables);
  } else {
    AddShowHud(menu, state, "Show HUD on this Table");
  }
  return menu;
}
