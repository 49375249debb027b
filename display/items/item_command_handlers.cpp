/*
 * Registers the receive-thread handlers that pass item commands to TableItemHud::command and set
 * or erase commands to the string-list functions.
 */
#include "display/items/item_command_handlers.h"

#include "core/hud_codes.h"
#include "core/hud_command.h"
#include "core/hud_command_handlers.h"
#include "display/items/string_lists.h"
#include "display/items/table_item_hud.h"

void RegisterItemCommandHandlers() {
  SetHudCommandHandler(HUD_CMD_ITEM, [](HudCommand& command) { TableItemHud::command(command); });
  SetHudCommandHandler(HUD_CMD_SET_STRING_LIST, [](HudCommand& command) { SetStringList(command); });
  SetHudCommandHandler(HUD_CMD_ERASE_STRING_LIST, [](HudCommand& command) { EraseStringList(command); });
}
