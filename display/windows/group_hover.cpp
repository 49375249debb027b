/*
 * Hover keeps two lists, lit_ and left_: Move rebuilds lit_ from the groups under the pointer and
 * queues the ones it lost in left_, and Settle darkens left_ at the tick. Holds and Drop compare
 * by identity, so each list holds a group once.
 */
#include "display/windows/group_hover.h"

#include <algorithm>

#include "display/items/table_item_hud_group.h"

namespace {

bool Holds(const ItemList& list, const TableItemHud* item) {
  return std::any_of(list.begin(), list.end(), [item](const ItemRef& entry) { return entry.get() == item; });
}

void Drop(ItemList& list, const TableItemHud* item) {
  std::erase_if(list, [item](const ItemRef& entry) { return entry.get() == item; });
}

void SetHovered(const ItemRef& group, bool hovered) { static_cast<TableItemHudGroup&>(*group).SetHovered(hovered); }

}  // namespace

bool GroupHover::Move(wxPoint screen, const ItemList& under) {
  lastMove_ = screen;
  ItemList now;
  for (const ItemRef& item : under)
    if (item && item->GetType() == kItemGroup && !Holds(now, item.get())) now.push_back(item);
  // A group the pointer moved off keeps its hover state until Settle, so a quick return before the
  // tick costs no redraw.
  for (const ItemRef& group : lit_)
    if (!Holds(now, group.get()) && !Holds(left_, group.get())) left_.push_back(group);
  bool lit = false;
  for (const ItemRef& group : now) {
    if (Holds(left_, group.get())) {
      // Back before the tick darkened it: it never went dark.
      Drop(left_, group.get());
    } else if (!Holds(lit_, group.get())) {
      // Only a group newly under the pointer is marked and reported; one that is lit already
      // leaves Move returning false.
      SetHovered(group, true);
      lit = true;
    }
  }
  lit_ = std::move(now);
  return lit;
}

bool GroupHover::Settle(const std::function<wxPoint()>& pointerNow) {
  if (!lit_.empty() && pointerNow() != lastMove_) {
    // No move told us: the pointer left the cover.
    for (const ItemRef& group : lit_)
      if (!Holds(left_, group.get())) left_.push_back(group);
    lit_.clear();
  }
  // With nothing to darken, no item is touched and the tick reports no redraw.
  if (left_.empty()) return false;
  for (const ItemRef& group : left_) SetHovered(group, false);
  left_.clear();
  return true;
}
