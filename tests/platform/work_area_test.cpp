/*
 * WorkAreaOfDesktop reads a flat list of x, y, width, height groups, one per desktop, and picks
 * the group for the desktop index. With fewer than four values, or a zero width, there is no area.
 * Out-of-range or negative indexes fall back to the first area.
 */
#include "platform/work_area.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

TEST(WorkArea, OfTheCurrentDesktop) {
  using platform::ScreenRect;
  // Two groups: desktop 0 at 0,0 is 1600 by 974, and desktop 1 at 0,30 is 1600 by 970.
  const std::vector<long> two = {0, 0, 1600, 974, 0, 30, 1600, 970};
  struct {
    const char* name;
    std::vector<long> values;
    long desktop;
    std::optional<ScreenRect> area;
  } const cases[] = {
      {"unset", {}, 0, std::nullopt},
      {"cut short", {0, 0, 1600}, 0, std::nullopt},
      {"first desktop", two, 0, ScreenRect{0, 0, 1600, 974}},
      {"second desktop", two, 1, ScreenRect{0, 30, 1600, 970}},
      {"one area for every desktop", {0, 0, 1600, 974}, 3, ScreenRect{0, 0, 1600, 974}},
      {"desktop beyond the list", two, 7, ScreenRect{0, 0, 1600, 974}},
      {"no desktop yet", two, -1, ScreenRect{0, 0, 1600, 974}},
      {"empty area", {0, 0, 0, 974}, 0, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::WorkAreaOfDesktop(c.values, c.desktop), c.area) << c.name;
}

}  // namespace
