#pragma once
// The item factory of the create sub-command: one table from item type to
// the function that reads that type's create arguments. An item kind is made
// by adding its row; a type without a row makes no item.

#include "display/items/table_item_hud.h"

#include <cstdint>

class HudCommand;

using ItemCreateFunction = ItemRef (*)(const HudCommand& command, std::uint32_t id);

// The create function of a type, or null.
ItemCreateFunction FindItemCreator(int type);

// Reads a text item's create layout (arguments 3 to 21).
ItemRef CreateTextItem(const HudCommand& command, std::uint32_t id);
// Reads a group's create layout (arguments 3 to 11 + n).
ItemRef CreateGroupItem(const HudCommand& command, std::uint32_t id);
ItemRef CreateNoteItem(const HudCommand& command, std::uint32_t id);
