// The menus the updater opens as the item host of its menu icon and groups,
// and the tag of a finished hand.
#include "core/tracker_options.h"
#include "display/items/table_item_hud_menu.h"
#include "display/menus/flag_menu.h"
#include "display/menus/group_menu.h"
#include "display/menus/hud_tag_manager.h"
#include "display/menus/table_menu.h"
#include "display/menus/wx_menu.h"
#include "display/updater/window_updater_hud.h"

namespace {

// The updater a menu of `icon` is for: the one registered under the key,
// when `icon` is its menu icon; an updater already replaced or destroyed
// opens no menu.
WindowUpdaterHud::Ref MenuUpdater(uint32_t key, const TableItemHudMenu& icon) {
  WindowUpdaterHud::Ref updater = WindowUpdaterHud::Find(key);
  if (!updater || updater->GetMenuItem().get() != &icon) return WindowUpdaterHud::Ref();
  return updater;
}

// What the table's menus show now (takes the icon's lock).
TableMenuState TableMenuStateOf(const WindowUpdaterHud::Ref& updater) {
  const SharedPtr<TableItemHudMenu> item = updater->GetMenuItem();
  TableMenuState state;
  state.key = updater->GetKey();
  state.updaterFlags = updater->GetFlags();
  state.menuBits = updater->GetMenuBits();
  state.hudShown = updater->IsHudShown();
  state.locked = updater->IsLocked();
  state.mucked = updater->IsMucked();
  state.secondHost = IsSecondHost();
  state.table = updater;
  std::lock_guard<std::recursive_mutex> lock(item->Mutex());
  state.profile = item->GetProfile();
  state.profiles = item->GetProfiles().clone();
  return state;
}

FlagMenuState FlagMenuStateOf(const WindowUpdaterHud::Ref& updater) {
  const SharedPtr<TableItemHudMenu> item = updater->GetMenuItem();
  FlagMenuState state;
  state.key = updater->GetKey();
  state.updaterFlags = updater->GetFlags();
  state.tableWindow = updater->GetTableWindow();
  state.secondHost = IsSecondHost();
  state.item = item;
  state.table = updater;
  std::lock_guard<std::recursive_mutex> lock(item->Mutex());
  const SharedArray<RecentHandEntry> recent = item->GetRecentHands();
  state.recentHands.assign(recent.begin(), recent.end());
  return state;
}

}  // namespace

void WindowUpdaterHud::ShowGroupMenu(TableItemHudGroup& /*group*/, const wxString& playerName, uint32_t playerFlags) {
  // The menu keeps the key and the name, never the group or the updater.
  PopUpMenuModel(BuildGroupMenu(key_, playerName, playerFlags, IsSecondHost()));
}

void WindowUpdaterHud::ShowFlagMenu(TableItemHudMenu& icon) {
  // The menus hold the updater and the item weakly, so they may outlive both.
  if (Ref updater = MenuUpdater(key_, icon)) PopUpMenuModel(BuildFlagMenu(FlagMenuStateOf(updater)));
}

void WindowUpdaterHud::ShowTableMenu(TableItemHudMenu& icon) {
  if (Ref updater = MenuUpdater(key_, icon)) PopUpMenuModel(BuildTableMenu(TableMenuStateOf(updater)));
}

void WindowUpdaterHud::TagHand(const wxString& handNumber, const wxString& tag) {
  HudTagManager::Instance().ToggleTag(key_, handNumber, tag);
}
