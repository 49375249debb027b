/*
 * Computes the damage between two snapshots. If the items both snapshots share changed their
 * order, everything repaints. Otherwise the damage takes the old places of vanished items, the old
 * and new places of changed or moved ones, the earlier strays and the lost areas, and then grows
 * to whole item places. Ids are only compared, never followed.
 */
#include "display/render/frame_snapshot.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {

using Ids = std::unordered_set<const void*>;

Ids IdsOf(const std::vector<PlacedItem>& items) {
  Ids ids;
  for (const PlacedItem& p : items) ids.insert(p.id);
  return ids;
}

std::vector<const void*> OrderOfThoseIn(const std::vector<PlacedItem>& items, const Ids& others) {
  std::vector<const void*> order;
  for (const PlacedItem& p : items)
    if (others.count(p.id)) order.push_back(p.id);
  return order;
}

// Whether the items in both kept their order among themselves.
bool SameOrder(const std::vector<PlacedItem>& before, const Ids& idsBefore, const std::vector<PlacedItem>& now,
               const Ids& idsNow) {
  // Example: before A, B, C and now B, A, D compare A, B against B, A, so the whole picture
  // repaints; adding D or removing C alone leaves the two orders equal.
  return OrderOfThoseIn(before, idsNow) == OrderOfThoseIn(now, idsBefore);
}

// Adding one place can merge rectangles into a union that now partly meets another item, so passes
// repeat until one adds nothing; a region that is empty or already whole stops at once.
void TakeInWholeItems(const std::vector<PlacedItem>& items, DamageRegion& region) {
  for (bool grown = !region.Empty(); grown && !region.IsWhole();) {
    grown = false;
    for (const PlacedItem& p : items) {
      if (!region.Intersects(p.rect) || region.Contains(p.rect)) continue;
      region.Add(p.rect);
      grown = true;
    }
  }
}

}  // namespace

DamageRegion DamageBetween(const FrameSnapshot& before, const FrameSnapshot& now, wxSize picture,
                           std::span<const wxRect> lost) {
  DamageRegion region(picture);
  const Ids present = IdsOf(now.items);
  if (!SameOrder(before.items, IdsOf(before.items), now.items, present)) {
    region.AddAll();
    return region;
  }
  // A multimap keeps every earlier place of an id that appears more than once.
  std::unordered_multimap<const void*, wxRect> placesBefore;
  for (const PlacedItem& p : before.items) placesBefore.emplace(p.id, p.rect);
  // Gone (removed or hidden): its old place.
  for (const PlacedItem& p : before.items)
    if (!present.count(p.id)) region.Add(p.rect);
  for (const PlacedItem& p : now.items) {
    const auto [first, last] = placesBefore.equal_range(p.id);
    const bool samePlace = std::any_of(first, last, [&](const auto& entry) { return entry.second == p.rect; });
    // Skipped only when the stamp is no newer than the earlier snapshot and one earlier place
    // equals the current one; otherwise the new place and every earlier place of that id are
    // damaged, so a move from (0,0,10,10) to (20,0,10,10) adds both.
    if (p.change <= before.taken && samePlace) continue;
    region.Add(p.rect);
    for (auto it = first; it != last; ++it) region.Add(it->second);
  }
  for (const wxRect& r : before.strays) region.Add(r);
  for (const wxRect& r : lost) region.Add(r);
  TakeInWholeItems(now.items, region);
  return region;
}
