/*
 * Registers the display's HUD-command handlers at start-up: updater commands go to
 * WindowUpdaterHud::command, and the item commands register next.
 */
#include "display/updater/display_command_handlers.h"

#include "core/hud_codes.h"
#include "core/hud_command.h"
#include "core/hud_command_handlers.h"
#include "display/items/item_command_handlers.h"
#include "display/updater/window_updater_hud.h"

void RegisterDisplayCommandHandlers() {
  SetHudCommandHandler(HUD_CMD_UPDATER, [](HudCommand& c) { WindowUpdaterHud::command(c); });
  RegisterItemCommandHandlers();
}
