#include "platform/input_shape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::InputShapeFromAlpha;
using platform::ScreenRect;

// A picture drawn as text: '#' opaque, '+' half transparent, '.' transparent.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;

  explicit Picture(const std::vector<std::string>& rows) {
    height = static_cast<int>(rows.size());
    width = height ? static_cast<int>(rows[0].size()) : 0;
    for (const std::string& row : rows)
      for (char c : row) pixels.push_back(c == '#' ? 0xFF102030u : c == '+' ? 0x01010101u : 0x00FFFFFFu);
  }
  const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(pixels.data()); }
};

struct ShapeCase {
  const char* name;
  std::vector<std::string> rows;
  std::vector<ScreenRect> expected;
};

class InputShapeCases : public testing::TestWithParam<ShapeCase> {};

TEST_P(InputShapeCases, CoversExactlyTheVisiblePixels) {
  const ShapeCase& c = GetParam();
  const Picture picture(c.rows);
  EXPECT_EQ(InputShapeFromAlpha(picture.data(), picture.width, picture.height, picture.width * 4), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Pictures, InputShapeCases,
                         testing::Values(
                             // Colour bits without alpha must not count: they are a transparent pixel's garbage.
                             ShapeCase{"AllTransparent", {"....", "...."}, {}},
                             ShapeCase{"Solid", {"###", "###"}, {{0, 0, 3, 2}}},
                             ShapeCase{"AlmostTransparentCounts", {"+.."}, {{0, 0, 1, 1}}},
                             ShapeCase{"TwoRunsInARow", {"#..##"}, {{0, 0, 1, 1}, {3, 0, 2, 1}}},
                             ShapeCase{"RunAtRightEdge", {"..#"}, {{2, 0, 1, 1}}},
                             ShapeCase{"EqualRowsMerge",
                                       {".##.", ".##.", ".##.", "#..#", "#..#"},
                                       {{1, 0, 2, 3}, {0, 3, 1, 2}, {3, 3, 1, 2}}},
                             ShapeCase{"GapRowSplitsBands", {"##", "..", "##"}, {{0, 0, 2, 1}, {0, 2, 2, 1}}},
                             ShapeCase{"DifferentRowsStaySeparate", {"##.", ".##"}, {{0, 0, 2, 1}, {1, 1, 2, 1}}}),
                         [](const testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

TEST(InputShape, HonoursRowStride) {
  // Two pixels per row, stored with one padding pixel that is opaque.
  const std::vector<uint32_t> pixels = {0xFF000000u, 0, 0xFF000000u, 0xFF000000u, 0, 0xFF000000u};
  const auto rects = InputShapeFromAlpha(reinterpret_cast<const uint8_t*>(pixels.data()), 2, 2, 12);
  EXPECT_EQ(rects, (std::vector<ScreenRect>{{0, 0, 1, 2}}));
}

TEST(InputShape, RefusesImpossibleInput) {
  const uint32_t pixel = 0xFF000000u;
  const auto* data = reinterpret_cast<const uint8_t*>(&pixel);
  EXPECT_TRUE(InputShapeFromAlpha(nullptr, 1, 1, 4).empty());
  EXPECT_TRUE(InputShapeFromAlpha(data, 0, 1, 4).empty());
  EXPECT_TRUE(InputShapeFromAlpha(data, 1, -1, 4).empty());
  EXPECT_TRUE(InputShapeFromAlpha(data, 2, 1, 4).empty());  // stride shorter than a row
}

}  // namespace
