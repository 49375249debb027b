#pragma once
// What an item holds: its child rows and, for a group, its members. An item
// that came to hold itself, directly or through others, would never be
// freed, so item commands ask here before they add a child.

#include "display/items/table_item_hud.h"

#include <cstddef>

// Items one search looks at before it gives up; a tracker's popup rows hold
// a few dozen.
inline constexpr std::size_t kMaxReachSearch = 65536;

enum class Reach {
  kNo,        // `target` is not held by `from`, however deep
  kYes,       // `from` is `target` or holds it
  kTooLarge,  // `from` holds more than kMaxReachSearch items
};

// Caller holds the item-table lock.
Reach ItemReaches(const TableItemHud* from, const TableItemHud* target);
