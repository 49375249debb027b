/*
 * Checks how an item's normalized position maps to its pixel rectangle on a cover, and how
 * DragTarget maps a pointer back to a position. Every test uses the same layout: a half-width of
 * 400, a half-height of 250, and 10 added on both axes for the overlap.
 */
#include "display/windows/item_geometry.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

// An 800 x 500 fitted area with a 10 pixel overlap: cover 820 x 520.
CoverLayout Layout() { return ComputeLayout({800, 500, 0, 0, 800, 500, 0x3, 1.0, 0, 10}); }

struct RectCase {
  NormalizedPos pos;
  wxSize size;
  wxRect expected;
};

TEST(ItemRect, CentresTheItemOnItsPosition) {
  // Worked row: x = (0 + 1) * 400 + 10 - 20 / 2 = 400, y = 250 + 10 - 10 / 2 = 255.
  const RectCase cases[] = {
      {{0.0, 0.0}, {20, 10}, {400, 255, 20, 10}}, {{-1.0, -1.0}, {20, 10}, {0, 5, 20, 10}},
      {{1.0, 1.0}, {21, 11}, {800, 505, 21, 11}},  // odd sizes halve toward zero
      {{-1.0013, -1.0}, {0, 0}, {10, 10, 0, 0}},   // -0.52 truncates to 0, not -1
      {{-1.5, -1.02}, {4, 4}, {-192, 3, 4, 4}},    // -200 + 10 - 2; trunc(-5) + 10 - 2
  };
  for (const RectCase& c : cases) {
    EXPECT_EQ(ItemRect(c.pos, c.size, Layout()), c.expected) << c.pos.x << "," << c.pos.y;
  }
}

TEST(ItemRect, WireGarbageStaysFinite) {
  // NaN lands as a zero offset, and 1e308 is held at 1e9 before the overlap and half-size are
  // applied.
  wxRect r = ItemRect({std::nan(""), 1e308}, {10, 10}, Layout());
  EXPECT_EQ(r.x, 10 - 5);
  EXPECT_EQ(r.y, 1000000000 + 10 - 5);
}

TEST(ItemRect, HitIsHalfOpen) {
  wxRect r = ItemRect({0.0, 0.0}, {20, 10}, Layout());
  // The rectangle spans x 400..419 and y 255..264; its right and bottom edges lie outside.
  EXPECT_TRUE(r.Contains(400, 255));
  EXPECT_TRUE(r.Contains(419, 264));
  EXPECT_FALSE(r.Contains(420, 255));
  EXPECT_FALSE(r.Contains(400, 265));
  EXPECT_FALSE(r.Contains(399, 255));
}

TEST(DragTarget, PointerOnTheGrabPointKeepsThePosition) {
  const NormalizedPos pos{0.5, -0.25};
  const wxSize size{30, 12};
  wxRect r = ItemRect(pos, size, Layout());
  const wxPoint grab{7, 3};
  NormalizedPos back = DragTarget(r.GetTopLeft() + grab, grab, size, Layout());
  // One pixel of tolerance per axis in normalized units, since ItemRect truncates.
  EXPECT_NEAR(back.x, pos.x, 1.0 / 400);
  EXPECT_NEAR(back.y, pos.y, 1.0 / 250);
}

TEST(DragTarget, MovesWithThePointer) {
  // Centre of a 20 x 10 item at (0, 0) is (410, 260); 40 pixels right is 0.1.
  NormalizedPos p = DragTarget({400 + 40 + 5, 255 + 5}, {5, 5}, {20, 10}, Layout());
  EXPECT_NEAR(p.x, 0.1, 1e-12);
  EXPECT_NEAR(p.y, 0.0, 1e-12);
}

TEST(DragTarget, CentreStaysOnTheCover) {
  const CoverLayout l = Layout();
  NormalizedPos right = DragTarget({5000, 5000}, {0, 0}, {20, 10}, l);
  // A far pointer keeps the centre on the cover, which lies slightly past -1..1 because of the
  // overlap.
  EXPECT_DOUBLE_EQ(right.x, (l.width - l.overlapX) / l.halfWidth - 1.0);
  EXPECT_DOUBLE_EQ(right.y, (l.height - l.overlapY) / l.halfHeight - 1.0);
  NormalizedPos left = DragTarget({-5000, -5000}, {0, 0}, {20, 10}, l);
  EXPECT_DOUBLE_EQ(left.x, -l.overlapX / l.halfWidth - 1.0);
  EXPECT_DOUBLE_EQ(left.y, -l.overlapY / l.halfHeight - 1.0);
}

}  // namespace
