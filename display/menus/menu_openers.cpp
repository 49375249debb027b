/*
 * Start-up routes code 6 to the tag handler; exit unhooks code 6 and clears every stored tag.
 */
#include "display/menus/menu_openers.h"

#include "core/hud_codes.h"
#include "core/hud_command_handlers.h"
#include "display/menus/hud_tag_manager.h"

void InstallMenus() { RegisterTagCommandHandler(); }

void UninstallMenus() {
  SetHudCommandHandler(HUD_CMD_TAGS, nullptr);
  HudTagManager::Instance().Clear();
}
