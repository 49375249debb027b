/*
 * Checks ComputeLayout, which turns a table's client size and origin, a base picture size, fit and
 * DPI flags, a DPI scale and an overlap into the scales and fitted size of the cover's picture and
 * the rectangle of the cover window. A parameterized table of cases covers the fit modes, the
 * stretching of DPI-unaware tables, the overlap border and the clamping of zero, negative, huge
 * and extreme-ratio input. Separate tests cover the font and DPI scales, the flag for a refused
 * base, and TruncToInt's rounding and bounds.
 */
#include "display/windows/cover_layout.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

// One layout with its expected outputs; the rectangle is the cover window and the fitted size is
// the picture drawn in it. In FitBothScalesByHeight, an 800x500 client against an 800x600 base
// gives tableScale 500/600, the fitted size is the client's own 800x500, and an overlap of 4 moves
// the origin from 100,50 to 96,46 and widens the rectangle to 808x508.
struct LayoutCase {
  const char* name;
  CoverLayoutInput in;
  double tableScale;
  int fittedWidth, fittedHeight;
  // The rectangle stops at the client plus the overlap on each side: in TallRatioStopsAtTheTable
  // the fitted height is capped at 16384, but the rectangle is 800+12 by 600+12.
  int x, y, width, height;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

// A DPI-unaware table (dpiMode 1 without kCoverDpiSystem) is stretched at a scale of 1.5, where
// the 400x300 client at 10,20 becomes 600x450 at 15,30; scales of 1.25 and 1.49 leave it as given.
class ComputeLayoutCases : public testing::TestWithParam<LayoutCase> {};

// Beyond the listed numbers, every case requires imageScale to equal tableScale and each half size
// to be exactly half the fitted one.
TEST_P(ComputeLayoutCases, GivesScalesAndCoverRectangle) {
  const LayoutCase& c = GetParam();
  CoverLayout out = ComputeLayout(c.in);
  EXPECT_DOUBLE_EQ(out.tableScale, c.tableScale);
  EXPECT_DOUBLE_EQ(out.imageScale, c.tableScale);
  EXPECT_EQ(out.fittedWidth, c.fittedWidth);
  EXPECT_EQ(out.fittedHeight, c.fittedHeight);
  EXPECT_DOUBLE_EQ(out.halfWidth, c.fittedWidth * 0.5);
  EXPECT_DOUBLE_EQ(out.halfHeight, c.fittedHeight * 0.5);
  EXPECT_EQ(out.x, c.x);
  EXPECT_EQ(out.y, c.y);
  EXPECT_EQ(out.width, c.width);
  EXPECT_EQ(out.height, c.height);
}

// With both fit bits the fitted size is the client's and the scale follows the height: in
// HugeClientClamped the client is cut to 16384x16384 and the scale is 16384/600, not 16384/800.
constexpr uint32_t kFitBoth = kCoverFitWidth | kCoverFitHeight;

// clientW, clientH, originX, originY, baseW, baseH, flags, dpiScale, dpiMode, overlap
INSTANTIATE_TEST_SUITE_P(
    Layouts, ComputeLayoutCases,
    testing::Values(
        LayoutCase{"FitBothScalesByHeight",
                   {800, 500, 100, 50, 800, 600, kFitBoth, 1.0, 0, 4},
                   500.0 / 600.0,
                   800,
                   500,
                   96,
                   46,
                   808,
                   508},
        LayoutCase{"FitHeight", {1000, 300, 0, 0, 800, 600, kCoverFitHeight, 1.0, 0, 0}, 0.5, 400, 300, 0, 0, 400, 300},
        LayoutCase{"FitWidth", {400, 1000, 0, 0, 800, 600, kCoverFitWidth, 1.0, 0, 0}, 0.5, 400, 300, 0, 0, 400, 300},
        LayoutCase{"NoFitBitScaleFromWidthSizeFromHeight",
                   {1000, 300, 0, 0, 800, 600, 0, 1.0, 0, 0},
                   1.25,
                   400,
                   300,
                   0,
                   0,
                   400,
                   300},
        LayoutCase{"UnawareStretchedAt150",
                   {400, 300, 10, 20, 800, 600, kFitBoth, 1.5, 1, 0},
                   450.0 / 600.0,
                   600,
                   450,
                   15,
                   30,
                   600,
                   450},
        LayoutCase{"UnawareNotStretchedAt125",
                   {400, 300, 10, 20, 800, 600, kFitBoth, 1.25, 1, 0},
                   0.5,
                   400,
                   300,
                   10,
                   20,
                   400,
                   300},
        LayoutCase{"UnawareNotStretchedAt149",
                   {400, 300, 10, 20, 800, 600, kFitBoth, 1.49, 1, 0},
                   0.5,
                   400,
                   300,
                   10,
                   20,
                   400,
                   300},
        LayoutCase{"SystemAwareNotStretched",
                   {400, 300, 10, 20, 800, 600, kCoverDpiSystem | kFitBoth, 1.5, 1, 0},
                   0.5,
                   400,
                   300,
                   10,
                   20,
                   400,
                   300},
        LayoutCase{"UnawareOtherDpiModeNotStretched",
                   {400, 300, 10, 20, 800, 600, kFitBoth, 2.0, 0, 0},
                   0.5,
                   400,
                   300,
                   10,
                   20,
                   400,
                   300},
        LayoutCase{"Overlap10", {800, 600, 200, 100, 800, 600, kFitBoth, 1.0, 0, 10}, 1.0, 800, 600, 190, 90, 820, 620},
        // Unusable input is clamped rather than divided by or turned into a huge picture.
        LayoutCase{
            "ZeroBaseUsesClient", {640, 480, 0, 0, 0, 600, kCoverFitWidth, 1.0, 0, 0}, 1.0, 640, 480, 0, 0, 640, 480},
        LayoutCase{"NegativeBaseUsesClient",
                   {640, 480, 0, 0, 800, -5, kCoverFitHeight, 1.0, 0, 0},
                   1.0,
                   640,
                   480,
                   0,
                   0,
                   640,
                   480},
        LayoutCase{"ZeroClientIsOnePixel", {0, 0, 0, 0, 800, 600, kFitBoth, 1.0, 0, 0}, 1.0 / 600.0, 1, 1, 0, 0, 1, 1},
        // A base ratio far from the table's keeps its fitted unit but not a
        // picture beyond the table and its overlap.
        LayoutCase{"ExtremeRatioClamped",
                   {800, 600, 0, 0, 1, 100000, kCoverFitWidth, 1.0, 0, 0},
                   800.0,
                   800,
                   16384,
                   0,
                   0,
                   800,
                   600},
        LayoutCase{"TallRatioStopsAtTheTable",
                   {800, 600, 100, 50, 100, 100000, kCoverFitWidth, 1.0, 0, 6},
                   8.0,
                   800,
                   16384,
                   94,
                   44,
                   812,
                   612},
        LayoutCase{"WideRatioStopsAtTheTable",
                   {800, 600, 0, 0, 100000, 100, kCoverFitHeight, 1.0, 0, 3},
                   6.0,
                   16384,
                   600,
                   -3,
                   -3,
                   806,
                   606},
        LayoutCase{"FitWidthTallerThanTheTable",
                   {800, 500, 0, 0, 800, 600, kCoverFitWidth, 1.0, 0, 2},
                   1.0,
                   800,
                   600,
                   -2,
                   -2,
                   804,
                   504},
        LayoutCase{
            "ThinRatioNeverZero", {800, 600, 0, 0, 100000, 1, kCoverFitWidth, 1.0, 0, 0}, 0.008, 800, 1, 0, 0, 800, 1},
        LayoutCase{"HugeOverlapClamped",
                   {800, 600, 5000, 5000, 800, 600, kFitBoth, 1.0, 0, 1000000},
                   1.0,
                   800,
                   600,
                   5000 - 1024,
                   5000 - 1024,
                   800 + 2048,
                   600 + 2048},
        LayoutCase{
            "NegativeOverlapIsZero", {800, 600, 5, 5, 800, 600, kFitBoth, 1.0, 0, -50}, 1.0, 800, 600, 5, 5, 800, 600},
        LayoutCase{"HugeClientClamped",
                   {100000, 90000, 0, 0, 800, 600, kFitBoth, 1.0, 0, 8},
                   16384.0 / 600.0,
                   16384,
                   16384,
                   -8,
                   -8,
                   16384,
                   16384}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// Text is laid out at 96 dpi, so the statistics keep the table's proportions
// at every screen resolution: the font scale is the table's scale.
TEST(ComputeLayout, FontScaleIsTheTableScaleAtEveryDpi) {
  // The fit is by height, 300/600 = 0.5, and neither the table scale nor the font scale moves with
  // the DPI scale, which is only passed through.
  for (double dpi : {1.0, 1.5, 2.0}) {
    CoverLayout out = ComputeLayout({800, 300, 0, 0, 800, 600, kCoverFitHeight, dpi, 2, 0});
    EXPECT_DOUBLE_EQ(out.tableScale, 0.5) << dpi;
    EXPECT_DOUBLE_EQ(out.fontScale, 0.5) << dpi;
    EXPECT_DOUBLE_EQ(out.dpiScale, dpi);
  }
}

TEST(ComputeLayout, UnusableDpiScaleCountsAsOne) {
  // Zero, negative, NaN and infinite scales all fall back to 1, and the font scale stays at 1.0.
  for (double dpi : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
    CoverLayout out = ComputeLayout({800, 600, 0, 0, 800, 600, kFitBoth, dpi, 1, 0});
    EXPECT_DOUBLE_EQ(out.dpiScale, 1.0) << dpi;
    EXPECT_DOUBLE_EQ(out.fontScale, 1.0) << dpi;
  }
}

TEST(ComputeLayout, MarksRefusedBase) {
  // A 0x0 base is flagged as refused, while a usable 800x600 base is not.
  EXPECT_TRUE(ComputeLayout({800, 600, 0, 0, 0, 0, kFitBoth, 1.0, 0, 0}).baseRefused);
  EXPECT_FALSE(ComputeLayout({800, 600, 0, 0, 800, 600, kFitBoth, 1.0, 0, 0}).baseRefused);
}

// Truncates toward zero, maps NaN to 0 and clamps to plus or minus 1000000000 rather than
// overflowing int.
TEST(TruncToInt, RoundsTowardZeroAndHoldsBounds) {
  EXPECT_EQ(TruncToInt(-0.9), 0);
  EXPECT_EQ(TruncToInt(-1.5), -1);
  EXPECT_EQ(TruncToInt(2.99), 2);
  EXPECT_EQ(TruncToInt(std::nan("")), 0);
  EXPECT_EQ(TruncToInt(1e300), 1000000000);
  EXPECT_EQ(TruncToInt(-1e300), -1000000000);
}

}  // namespace
