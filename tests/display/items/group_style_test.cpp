/*
 * Tests the pure styling rules of a group: ComputeGroupAlphas turns opacity, the low-opacity
 * factor, fading and hovering into background and member alphas, and ChoosePanelStyle picks the
 * panel's pen, brush and pen width.
 */
#include "display/items/group_style.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// One row of the table: the inputs to ComputeGroupAlphas and the alphas and faded state expected
// from them.
struct AlphaCase {
  double opacity;
  bool fade;
  bool hovered;
  int background;
  int member;
  bool faded;
};

class GroupAlphaTest : public ::testing::TestWithParam<AlphaCase> {};

// Low-opacity factor 0.1, the default "LowOpacityTranslucency" of 90.
TEST_P(GroupAlphaTest, FollowsOpacityAndFading) {
  const AlphaCase& c = GetParam();
  const GroupAlphas a = ComputeGroupAlphas(c.opacity, 0.1, c.fade, c.hovered);
  EXPECT_EQ(a.background, c.background);
  EXPECT_EQ(a.member, c.member);
  EXPECT_EQ(a.faded, c.faded);
}

// Opacity 0.0 and -3.0 keep a background alpha of 1, while NaN and infinity give 255; the member
// alpha changes only when fading applies.
INSTANTIATE_TEST_SUITE_P(Group, GroupAlphaTest,
                         ::testing::Values(AlphaCase{1.0, false, false, 255, 255, false},  //
                                           AlphaCase{0.0, false, false, 1, 255, false},    // never fully transparent
                                           AlphaCase{1.0, true, false, 25, 25, true},      //
                                           AlphaCase{0.05, true, false, 12, 25, true},     // min of both
                                           AlphaCase{1.0, true, true, 255, 255, false},    //
                                           AlphaCase{std::nan(""), false, false, 255, 255, false},
                                           AlphaCase{std::numeric_limits<double>::infinity(), false, false, 255, 255,
                                                     false},
                                           AlphaCase{-3.0, false, false, 1, 255, false}));

TEST(GroupPanelStyle, ChoosesSessionThenNoteThenOutlineThenPlain) {
  PanelInputs in;
  in.background = 0x80112233;
  in.alphas.member = 200;
  in.noteColourId = 7;
  in.outlineColour = 0xFF00FF00;
  in.playerFlags = 1;
  PanelStyle s = ChoosePanelStyle(in);
  // With player flags set, the pen takes the member alpha 200 (0xC8), and the brush keeps the
  // background alpha 0x80 and replaces the colour.
  EXPECT_EQ(s.pen, 0xC8FFFF00u);
  EXPECT_EQ(s.brush, 0x80600000u);
  EXPECT_EQ(s.penWidth, 1);

  in.playerFlags = 0;
  s = ChoosePanelStyle(in);
  // Without player flags, note colour 7 draws a two-pixel pen at the background alpha, and the
  // brush is the plain background.
  EXPECT_EQ(s.pen, 0x80FF3E30u);
  EXPECT_EQ(s.penWidth, 2);
  EXPECT_EQ(s.brush, 0x80112233u);

  in.noteColourId = 0;
  s = ChoosePanelStyle(in);
  EXPECT_EQ(s.pen, 0x8000FF00u);
  EXPECT_EQ(s.penWidth, 2);

  // With the outline option off, a note colour no longer outlines the panel, and the pen falls
  // back to the background colour at one pixel.
  in.groupOutlineOption = false;
  in.noteColourId = 3;
  s = ChoosePanelStyle(in);
  EXPECT_EQ(s.pen, 0x80112233u);
  EXPECT_EQ(s.penWidth, 1);
}

TEST(GroupPanelStyle, NoteColoursOutsideTheTableAreBlack) {
  // Ids beyond the table and negative ids give black at the requested alpha, as with 10, which
  // becomes 0x0A.
  EXPECT_EQ(GetNoteColour(9, 255), 0xFF000000u);
  EXPECT_EQ(GetNoteColour(-1, 10), 0x0A000000u);
  EXPECT_EQ(GetNoteColour(1, 255), 0xFFFFDB30u);
}

}  // namespace
