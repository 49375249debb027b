#pragma once
// The process-wide item table: item references indexed by the tracker's item
// id, and the lock that guards the table and every item's fields. Item
// commands hold it on the receive thread; clicks and tooltips hold it on the
// GUI thread inside the updater's lock, the render one listed item at a time
// with no other lock, so the two never see an item half changed. The lock is
// recursive.
//
// The table is sparse: its slots live in pages of kItemTablePageSlots made on
// the first item stored in them and freed with their last, so memory follows
// the live items, not the largest id.

#include "display/items/item_table_lock.h"
#include "display/items/table_item_hud.h"

#include <cstdint>
#include <mutex>

class HudCommand;

inline constexpr std::uint32_t kInitialItemTableSize = 262144;
// Ids at or beyond this are refused: the table never grows past it.
inline constexpr std::uint32_t kMaxItemTableSize = 4194304;
inline constexpr std::uint32_t kItemTablePageSlots = 1024;

std::recursive_mutex& ItemTableMutex();

// Start-up: a table of 262,144 empty slots (no page made yet).
void InitItemTable();
// Shutdown: release every reference and leave no table.
void ClearItemTable();
// Slots in the table (0 when there is none): ids below it may be stored
// without growing it. Only pages that hold an item take memory.
std::uint32_t ItemTableSize();
// Pages that hold at least one item (for tests and benches).
std::uint32_t ItemTablePages();

// A copy of the slot's reference; empty for an id outside the table.
ItemRef GetItemRef(std::uint32_t id);

// Puts a reference in slot id, growing the table by doubling until the id
// fits (logging each new size). False, and nothing stored, for an id at or
// beyond kMaxItemTableSize. Storing an empty reference makes no page.
bool StoreItemRef(std::uint32_t id, const ItemRef& item);

// Reads a count at argument `start` and that many item ids after it. Returns
// -1 and leaves *out as it was when the count is negative or the command
// carries fewer ids than announced; otherwise *out becomes the references
// (empty ones for ids outside the table) and the result is start + 1 + n.
int CollectItemRefs(ItemList* out, const HudCommand& command, int start);
