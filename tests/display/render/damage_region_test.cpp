/*
 * Feeds rectangles into a DamageRegion over a 100 x 100 picture and checks the merged and clipped
 * list it keeps.
 */
#include "display/render/damage_region.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(DamageRegion, MergesWhatMeetsAndKeepsInsideThePicture) {
  struct Case {
    std::vector<wxRect> added;
    std::vector<wxRect> expected;
  };
  // Touching rectangles merge just as overlapping ones do, and parts outside the picture are cut
  // off.
  const Case cases[] = {
      {{{10, 10, 5, 5}, {40, 40, 5, 5}}, {{10, 10, 5, 5}, {40, 40, 5, 5}}},
      {{{10, 10, 5, 5}, {12, 12, 5, 5}}, {{10, 10, 7, 7}}},
      {{{10, 10, 5, 5}, {15, 10, 5, 5}}, {{10, 10, 10, 5}}},  // side by side
      {{{-5, -5, 10, 10}}, {{0, 0, 5, 5}}},
      {{{200, 0, 10, 10}}, {}},
      // A union that reaches a third rectangle takes it too.
      {{{0, 0, 4, 4}, {20, 0, 4, 4}, {2, 0, 20, 2}}, {{0, 0, 24, 4}}},
  };
  for (const Case& c : cases) {
    DamageRegion region(wxSize(100, 100));
    for (const wxRect& r : c.added) region.Add(r);
    EXPECT_EQ(region.Rects(), c.expected);
  }
  DamageRegion many(wxSize(100, 100));
  // One more square than kMaxRects, none touching, collapses into their bounding box; the last
  // square ends at 82, so kMaxRects is 16.
  for (int i = 0; i <= int(DamageRegion::kMaxRects); ++i) many.Add(wxRect(i * 5, i * 5, 2, 2));
  EXPECT_EQ(many.Rects(), std::vector<wxRect>{wxRect(0, 0, 82, 82)});
}

}  // namespace
