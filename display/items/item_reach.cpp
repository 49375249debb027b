/*
 * Searches depth first from `from` through child rows and, for groups, members, looking for
 * `target`. A seen set skips items already queued, so shared items and cycles are visited once.
 */
#include "display/items/item_reach.h"

#include "display/items/table_item_hud_group.h"

#include <unordered_set>
#include <vector>

Reach ItemReaches(const TableItemHud* from, const TableItemHud* target) {
  if (from == nullptr) return Reach::kNo;
  std::unordered_set<const TableItemHud*> seen{from};
  std::vector<const TableItemHud*> pending{from};
  // Explicit stack: a chain of items may be far deeper than the thread's stack.
  while (!pending.empty()) {
    const TableItemHud* item = pending.back();
    pending.pop_back();
    if (item == target) return Reach::kYes;
    auto visit = [&](const ItemRef& next) {
      // Null references are skipped, and insert().second is false for an item already seen.
      if (next && seen.insert(next.get()).second) pending.push_back(next.get());
    };
    for (const ItemList& row : item->GetChildRows())
      for (const ItemRef& child : row) visit(child);
    // The type test runs before the dynamic_cast, so only items reporting kItemGroup are cast.
    if (item->GetType() == kItemGroup)
      if (const auto* group = dynamic_cast<const TableItemHudGroup*>(item))
        for (const ItemRef& member : group->GetMembers()) visit(member);
    // The count includes discovered but unvisited items, so a large graph gives kTooLarge even
    // when `target` lies within it.
    if (seen.size() > kMaxReachSearch) return Reach::kTooLarge;
  }
  return Reach::kNo;
}
