#include "platform/input_shape.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using platform::InputShapeFromAlpha;
using platform::ScreenRect;
using platform::UpdateInputShape;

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

INSTANTIATE_TEST_SUITE_P(
    Pictures, InputShapeCases,
    testing::Values(
        // Colour bits without alpha must not count: they are a transparent pixel's garbage.
        ShapeCase{"AllTransparent", {"....", "...."}, {}}, ShapeCase{"Solid", {"###", "###"}, {{0, 0, 3, 2}}},
        ShapeCase{"AlmostTransparentCounts", {"+.."}, {{0, 0, 1, 1}}},
        ShapeCase{"TwoRunsInARow", {"#..##"}, {{0, 0, 1, 1}, {3, 0, 2, 1}}},
        ShapeCase{"RunAtRightEdge", {"..#"}, {{2, 0, 1, 1}}},
        ShapeCase{
            "EqualRowsMerge", {".##.", ".##.", ".##.", "#..#", "#..#"}, {{1, 0, 2, 3}, {0, 3, 1, 2}, {3, 3, 1, 2}}},
        ShapeCase{"GapRowSplitsBands", {"##", "..", "##"}, {{0, 0, 2, 1}, {0, 2, 2, 1}}},
        ShapeCase{"DifferentRowsStaySeparate", {"##.", ".##"}, {{0, 0, 2, 1}, {1, 1, 2, 1}}},
        // Long stretches, crossed several pixels at a time, end inside a block.
        ShapeCase{"LongStretches", {"..........##########+#########...........#"}, {{10, 0, 20, 1}, {41, 0, 1, 1}}},
        ShapeCase{"OneGapInAnOpaqueBlock", {"#######.########"}, {{0, 0, 7, 1}, {8, 0, 8, 1}}}),
    [](const testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

// Stretches are crossed many pixels at a time: runs of every length from 1
// to 40, after gaps of every length, start and end at every offset of a step.
TEST(InputShape, RunsOfEveryLengthEndWhereTheyEnd) {
  for (int gap = 1; gap <= 40; gap += 3) {
    std::string row;
    std::vector<ScreenRect> expected;
    for (int length = 1; length <= 40; ++length) {
      row += std::string(static_cast<size_t>(gap), '.');
      expected.push_back({static_cast<int>(row.size()), 0, length, 1});
      row += std::string(static_cast<size_t>(length), length % 2 ? '#' : '+');
    }
    const Picture picture({row});
    EXPECT_EQ(InputShapeFromAlpha(picture.data(), picture.width, 1, picture.width * 4), expected) << "gap " << gap;
  }
}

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

struct UpdateCase {
  const char* name;
  std::vector<std::string> before;
  std::vector<std::string> after;
  std::vector<ScreenRect> damage;
};

class UpdateInputShapeCases : public testing::TestWithParam<UpdateCase> {};

// The merged shape is the one a full scan of the new picture gives.
TEST_P(UpdateInputShapeCases, EqualsAFullScan) {
  const UpdateCase& c = GetParam();
  const Picture before(c.before);
  const Picture after(c.after);
  const auto previous = InputShapeFromAlpha(before.data(), before.width, before.height, before.width * 4);
  EXPECT_EQ(UpdateInputShape(previous, after.data(), after.width, after.height, after.width * 4, c.damage),
            InputShapeFromAlpha(after.data(), after.width, after.height, after.width * 4));
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, UpdateInputShapeCases,
    testing::Values(UpdateCase{"GrowsIntoANeighbourRun", {"##....", "##...."}, {"####..", "##...."}, {{2, 0, 2, 1}}},
                    UpdateCase{"SplitsABand", {"####", "####", "####"}, {"####", "#..#", "####"}, {{1, 1, 2, 1}}},
                    UpdateCase{"RejoinsABand", {"####", "#..#", "####"}, {"####", "####", "####"}, {{1, 1, 2, 1}}},
                    UpdateCase{"ClearsEverything", {"#.#", "###"}, {"...", "..."}, {{0, 0, 3, 2}}},
                    UpdateCase{
                        "OverlappingDamage", {"......", "......"}, {".####.", "..##.."}, {{1, 0, 3, 2}, {2, 0, 3, 2}}},
                    UpdateCase{"DamagePastTheEdges", {"#..", "..."}, {"..#", "..#"}, {{-5, -5, 100, 100}}},
                    UpdateCase{"DamageOutsideThePicture", {"#.", ".#"}, {"#.", ".#"}, {{5, 5, 2, 2}, {0, 0, 0, 2}}},
                    UpdateCase{"TwoRectsInOneRow", {"#.#.#.#"}, {"###.###"}, {{1, 0, 1, 1}, {4, 0, 2, 1}}}),
    [](const testing::TestParamInfo<UpdateCase>& info) { return std::string(info.param.name); });

// Pixels outside the damage are not looked at: the old shape stands there.
TEST(UpdateInputShape, KeepsTheOldShapeOutsideTheDamage) {
  const Picture after({"####", "####"});
  const std::vector<ScreenRect> previous{{0, 0, 1, 2}};
  const std::vector<ScreenRect> damage{{3, 0, 1, 2}};
  EXPECT_EQ(UpdateInputShape(previous, after.data(), 4, 2, 16, damage),
            (std::vector<ScreenRect>{{0, 0, 1, 2}, {3, 0, 1, 2}}));
}

// Random pictures of blocks and random damage, many rounds over one shape
// that is only ever merged, never rescanned whole.
TEST(UpdateInputShape, FollowsManyRandomChanges) {
  std::mt19937 random(1234);
  const int width = 37, height = 29;
  std::vector<uint32_t> pixels(static_cast<size_t>(width * height), 0);
  const auto* data = reinterpret_cast<const uint8_t*>(pixels.data());
  std::vector<ScreenRect> shape = InputShapeFromAlpha(data, width, height, width * 4);
  auto pick = [&](int below) { return static_cast<int>(random() % static_cast<unsigned>(below)); };
  for (int round = 0; round < 300; ++round) {
    std::vector<ScreenRect> damage;
    for (int n = pick(4) + 1; n > 0; --n) {
      const ScreenRect d{pick(width + 4) - 2, pick(height + 4) - 2, pick(14), pick(10)};
      damage.push_back(d);
      // Inside a damaged rectangle: a solid block, a hole or noise.
      const int kind = pick(3);
      for (int y = std::max(d.y, 0); y < std::min(d.y + d.height, height); ++y)
        for (int x = std::max(d.x, 0); x < std::min(d.x + d.width, width); ++x)
          pixels[static_cast<size_t>(y * width + x)] = kind == 0   ? 0xFF000000u
                                                       : kind == 1 ? 0x00FFFFFFu
                                                                   : (pick(2) ? 0x80000000u : 0u);
    }
    shape = UpdateInputShape(shape, data, width, height, width * 4, damage);
    ASSERT_EQ(shape, InputShapeFromAlpha(data, width, height, width * 4)) << "round " << round;
  }
}

}  // namespace
