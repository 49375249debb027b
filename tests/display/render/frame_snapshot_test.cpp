/*
 * Builds an earlier and a later FrameSnapshot of placed items and checks that DamageBetween
 * returns just the rectangles to redraw. These cover changed, moved, appeared, gone and lost
 * areas, each grown to take in the unchanged items it meets and clipped to the picture. Reordering
 * the items damages the whole picture.
 */
#include "display/render/frame_snapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Three items by identity; the stamps around the earlier snapshot's.
const int a = 1, b = 2, c = 3;
// An item counts as changed only when its stamp is newer than kTaken: kNew is, while kOld and
// kTaken itself are not.
constexpr std::uint64_t kTaken = 10;
constexpr std::uint64_t kOld = 5;
constexpr std::uint64_t kNew = 11;

// The item's identity is the address of id, so cases pass the globals a, b and c; equal values at
// different addresses would be different items.
PlacedItem At(const int& id, int x, int y, int w, int h, std::uint64_t change = kOld) {
  return {&id, wxRect(x, y, w, h), change};
}

// Sorts by x, y, width and height so the comparison ignores the order in which DamageBetween lists
// the rectangles.
std::vector<wxRect> Sorted(std::vector<wxRect> rects) {
  std::sort(rects.begin(), rects.end(), [](const wxRect& l, const wxRect& r) {
    return std::tie(l.x, l.y, l.width, l.height) < std::tie(r.x, r.y, r.width, r.height);
  });
  return rects;
}

TEST(FrameSnapshot, DamageIsWhatChangedBetweenTwoSnapshots) {
  struct Case {
    std::string name;
    std::vector<PlacedItem> before;
    std::vector<wxRect> strays;
    std::vector<PlacedItem> now;
    std::vector<wxRect> expected;
    std::vector<wxRect> lost = {};  // parts the window asks for again
  };
  // In the chain case, a's newer stamp damages 10 to 20, which meets b (15 to 35), which meets c
  // (34 to 38), giving one 28 x 28 square; the lost strip from 15 to 35 joins a's 10 to 20 for 25
  // x 10.
  const Case cases[] = {
      {"nothing changed", {At(a, 10, 10, 10, 10)}, {}, {At(a, 10, 10, 10, 10)}, {}},
      {"a newer stamp in place", {At(a, 10, 10, 10, 10)}, {}, {At(a, 10, 10, 10, 10, kNew)}, {{10, 10, 10, 10}}},
      {"a stamp from before the snapshot", {At(a, 10, 10, 10, 10)}, {}, {At(a, 10, 10, 10, 10, kTaken)}, {}},
      {"moved: old and new place",
       {At(a, 10, 10, 10, 10)},
       {},
       {At(a, 50, 50, 10, 10)},
       {{10, 10, 10, 10}, {50, 50, 10, 10}}},
      {"grew in place", {At(a, 10, 10, 10, 10)}, {}, {At(a, 10, 10, 14, 10)}, {{10, 10, 14, 10}}},
      {"appeared", {At(a, 10, 10, 10, 10)}, {}, {At(a, 10, 10, 10, 10), At(b, 60, 60, 5, 5)}, {{60, 60, 5, 5}}},
      {"went", {At(a, 10, 10, 10, 10), At(b, 60, 60, 5, 5)}, {}, {At(a, 10, 10, 10, 10)}, {{60, 60, 5, 5}}},
      {"one went, the others kept their order",
       {At(a, 0, 0, 5, 5), At(b, 40, 40, 5, 5), At(c, 80, 80, 5, 5)},
       {},
       {At(a, 0, 0, 5, 5), At(c, 80, 80, 5, 5)},
       {{40, 40, 5, 5}}},
      {"two swapped their order: the whole picture",
       {At(a, 0, 0, 5, 5), At(b, 40, 40, 5, 5)},
       {},
       {At(b, 40, 40, 5, 5), At(a, 0, 0, 5, 5)},
       {{0, 0, 100, 100}}},
      {"a stray of the shown picture",
       {At(a, 10, 10, 10, 10)},
       {{70, 70, 5, 5}},
       {At(a, 10, 10, 10, 10)},
       {{70, 70, 5, 5}}},
      {"an unchanged item the damage meets is taken in whole, and what it meets",
       {At(a, 10, 10, 10, 10), At(b, 15, 15, 20, 20), At(c, 34, 34, 4, 4)},
       {},
       {At(a, 10, 10, 10, 10, kNew), At(b, 15, 15, 20, 20), At(c, 34, 34, 4, 4)},
       {{10, 10, 28, 28}}},
      {"an unchanged item apart stays out",
       {At(a, 10, 10, 10, 10), At(b, 60, 60, 10, 10)},
       {},
       {At(a, 10, 10, 10, 10, kNew), At(b, 60, 60, 10, 10)},
       {{10, 10, 10, 10}}},
      {"a place off the picture is clipped", {}, {}, {At(a, 95, -5, 10, 10)}, {{95, 0, 5, 5}}},
      {"a part the window lost, over nothing",
       {At(a, 10, 10, 10, 10)},
       {},
       {At(a, 10, 10, 10, 10)},
       {{70, 70, 5, 5}},
       {{70, 70, 5, 5}}},
      {"a lost part takes in the unchanged item it meets",
       {At(a, 10, 10, 10, 10)},
       {},
       {At(a, 10, 10, 10, 10)},
       {{10, 10, 25, 10}},
       {{15, 15, 20, 3}}},
  };
  for (const Case& t : cases) {
    const FrameSnapshot before{kTaken, t.before, t.strays};
    // The strays belong only to the earlier snapshot, and the later one carries none.
    const FrameSnapshot now{kTaken + 100, t.now, {}};
    // The 100 x 100 size sets both the clipping and the rectangle that a reorder yields.
    EXPECT_EQ(Sorted(DamageBetween(before, now, wxSize(100, 100), t.lost).Rects()), Sorted(t.expected)) << t.name;
  }
}

}  // namespace
