#include "display/menus/menu_openers.h"

#include "core/hud_codes.h"
#include "core/hud_command_handlers.h"
#include "core/log.h"
#include "core/tracker_options.h"
#include "display/items/table_item_hud_menu.h"
#include "display/menus/hud_tag_manager.h"
#include "display/menus/wx_menu.h"
#include "display/updater/window_updater_hud.h"

namespace {

void OpenMenu(TableItemHudMenu& clicked, TableItemHudMenu::MenuKind kind) {
  // The item keeps only its updater's key; the menus hold the updater and the
  // item weakly, so they may outlive both.
  WindowUpdaterHud::Ref updater = WindowUpdaterHud::Find(clicked.GetUpdaterKey());
  if (!updater) return;
  std::shared_ptr<TableItemHudMenu> item = updater->GetMenuItem();
  if (item.get() != &clicked) return;
  if (kind == TableItemHudMenu::MenuKind::Flag)
    PopUpMenuModel(BuildFlagMenu(FlagMenuStateOf(updater, item)));
  else
    PopUpMenuModel(BuildTableMenu(TableMenuStateOf(updater, item)));
}

void ToggleNextHandTag(uint32_t tableId, const wxString& hand, const wxString& tag) {
  HudTagManager::Instance().ToggleTag(tableId, hand, tag);
}

}  // namespace

TableMenuState TableMenuStateOf(const std::shared_ptr<WindowUpdaterHud>& updater,
                                const std::shared_ptr<TableItemHudMenu>& item) {
  TableMenuState state;
  state.key = updater->GetKey();
  state.updaterFlags = updater->GetFlags();
  state.menuBits = updater->GetMenuBits();
  state.hudShown = updater->IsHudShown();
  state.locked = updater->IsLocked();
  state.mucked = updater->IsMucked();
  state.secondHost = IsSecondHost();
  state.updater = updater;
  std::lock_guard<std::recursive_mutex> lock(item->Mutex());
  state.profile = item->GetProfile();
  state.profiles = item->GetProfiles().clone();
  return state;
}

FlagMenuState FlagMenuStateOf(const std::shared_ptr<WindowUpdaterHud>& updater,
                              const std::shared_ptr<TableItemHudMenu>& item) {
  FlagMenuState state;
  state.key = updater->GetKey();
  state.updaterFlags = updater->GetFlags();
  state.tableWindow = updater->GetTableWindow();
  state.secondHost = IsSecondHost();
  state.item = item;
  state.updater = updater;
  std::lock_guard<std::recursive_mutex> lock(item->Mutex());
  const SharedArray<RecentHandEntry> recent = item->GetRecentHands();
  state.recentHands.assign(recent.begin(), recent.end());
  return state;
}

void InstallMenus() {
  TableItemHudMenu::SetMenuOpener(OpenMenu);
  TableItemHudMenu::SetTagToggler(ToggleNextHandTag);
  RegisterTagCommandHandler();
}

void UninstallMenus() {
  TableItemHudMenu::SetMenuOpener(nullptr);
  TableItemHudMenu::SetTagToggler(nullptr);
  SetHudCommandHandler(HUD_CMD_TAGS, nullptr);
  HudTagManager::Instance().Clear();
}
