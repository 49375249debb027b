#include "display/items/group_layout.h"

#include <gtest/gtest.h>

#include <deque>
#include <limits>
#include <memory>
#include <tuple>

namespace {

// The fonts and separator layouts the members and placements point at,
// kept for the test program's run.
const FontSpec* KeptFont(FontSpec font) {
  static std::deque<FontSpec> fonts;
  return &fonts.emplace_back(std::move(font));
}

LayoutMember Item(int width, int height, int type = 2) {
  LayoutMember m;
  m.type = type;
  m.width = width;
  m.height = height;
  return m;
}

LayoutMember Text(int width, int height, int pointSize = 10) {
  LayoutMember m = Item(width, height, 4);
  m.isText = true;
  FontSpec font;
  font.pointSize = pointSize;
  m.font = KeptFont(font);
  return m;
}

LayoutMember NewLine() { return Item(0, 0, kItemNewLine); }
LayoutMember HorzLine() { return Item(50, 4, kItemHorzLine); }
LayoutMember Button(int width, int height) { return Item(width, height, kItemButton); }

// Separators are as wide as the text has characters times the point size.
GroupLayoutInput Input(int layout, int spacing, const wxString& separator) {
  GroupLayoutInput in;
  in.layout = layout;
  in.spacing = spacing;
  in.hasSeparatorText = !separator.empty();
  FontSpec bold;
  bold.pointSize = 8;
  in.hudBoldFont = KeptFont(bold);
  in.separatorLayout = [separator](const FontSpec& f) {
    static std::deque<TextLayout> layouts;
    return &layouts.emplace_back(f, separator, int(separator.length()) * (f.systemGui ? 3 : f.pointSize), 10);
  };
  return in;
}

TEST(GroupLayoutRows, PlacesMembersWithOneSpacingPerEmptySeparator) {
  std::vector<LayoutMember> m = {Item(20, 10), Item(30, 12)};
  const GroupLayoutResult r = LayoutGroup(Input(1, 2, ""), m);
  EXPECT_EQ(m[0].x, 3);
  EXPECT_EQ(m[1].x, 27);
  EXPECT_EQ(m[1].y, 3);
  EXPECT_EQ(r.width, 60);
  EXPECT_EQ(r.height, 3 + 12 + 3);
  ASSERT_EQ(r.separators.size(), 1u);  // the empty separator still takes its spacing
  EXPECT_EQ(r.separators[0].x, 25);
}

TEST(GroupLayoutRows, SeparatorsOnlyBetweenNeighboursOfARow) {
  std::vector<LayoutMember> m = {Text(20, 10, 10), Item(30, 12), NewLine(), Text(40, 10)};
  const GroupLayoutResult r = LayoutGroup(Input(1, 1, "|"), m);
  ASSERT_EQ(r.separators.size(), 1u);
  // After the text A: A's font, width 1 char x 10.
  EXPECT_EQ(r.separators[0].x, 3 + 20 + 1);
  EXPECT_EQ(r.separators[0].layout->Font().pointSize, 10);
  EXPECT_EQ(m[1].x, 24 + 10 + 1);
  // C starts the second row below the tallest of the first.
  EXPECT_EQ(m[3].x, 3);
  EXPECT_EQ(m[3].y, 3 + 1 + 12);
}

TEST(GroupLayoutRows, HorizontalLinesSpanTheGroupAndTakeNoSeparator) {
  std::vector<LayoutMember> m = {Item(40, 10), NewLine(), HorzLine(), NewLine(), Item(10, 10)};
  const GroupLayoutResult r = LayoutGroup(Input(1, 0, "-"), m);
  EXPECT_TRUE(r.separators.empty());
  EXPECT_EQ(r.width, 46);
  EXPECT_EQ(m[2].width, 40);
  EXPECT_EQ(m[2].height, 1);
}

TEST(GroupLayoutRows, SeparatorAfterANonTextUsesTheBoldHudFont) {
  std::vector<LayoutMember> m = {Button(10, 10), Text(10, 10, 12)};
  const GroupLayoutResult r = LayoutGroup(Input(1, 0, "ab"), m);
  ASSERT_EQ(r.separators.size(), 1u);
  EXPECT_EQ(r.separators[0].layout->Font().pointSize, 8);
  EXPECT_EQ(m[1].x, 3 + 10 + 16);
}

TEST(GroupLayoutRows, EmptyReferencesTakeNoRoom) {
  std::vector<LayoutMember> m = {Item(20, 10), Item(99, 99), Item(20, 10)};
  m[1].present = false;
  const GroupLayoutResult r = LayoutGroup(Input(1, 0, ""), m);
  EXPECT_FALSE(m[1].placed);
  EXPECT_EQ(m[2].x, 23);
  EXPECT_EQ(r.height, 16);
}

TEST(GroupLayoutGrid, SpanningTextWidensTheLastColumnItCovers) {
  // Row 1: text spanning 2 columns, 100 wide. Row 2: 20 and 30 wide (+ spacing 2).
  LayoutMember wide = Text(100, 10);
  wide.columnSpan = 2;
  std::vector<LayoutMember> m = {wide, NewLine(), Item(20, 10), Item(30, 10)};
  const GroupLayoutResult r = LayoutGroup(Input(2, 2, ""), m);
  // Columns 22 and 32 sum to 54 < 100: the second grows to 78.
  EXPECT_EQ(m[2].x, 3);
  EXPECT_EQ(m[3].x, 3 + 22 + 2);
  EXPECT_EQ(r.width, 3 + (22 + 2) + (78 + 2) + 3 - 2);
  EXPECT_EQ(r.height, 3 + (10 + 2) * 2 + 3 - 2);
}

// A span beyond the group's columns (two here, from the second row) covers
// the columns there are: the tracker's number never sizes a list or a sum.
TEST(GroupLayoutGrid, SpanIsHeldToTheGroupsColumns) {
  auto layout = [](int firstSpan, int secondSpan) {
    LayoutMember wide = Text(100, 10);
    wide.columnSpan = firstSpan;
    LayoutMember after = Text(40, 10);
    after.columnSpan = secondSpan;
    std::vector<LayoutMember> m = {wide, NewLine(), Item(20, 10), Item(30, 10), NewLine(), Item(5, 5), after};
    GroupLayoutResult r = LayoutGroup(Input(2, 2, ""), m);
    return std::make_tuple(r.width, r.height, m[3].x, m[6].x, r.cellRects);
  };
  const auto expected = layout(2, 1);
  for (int span : {3, 1000, 1 << 20, std::numeric_limits<int>::max()}) {
    SCOPED_TRACE(span);
    EXPECT_EQ(layout(span, span), expected);
  }
}

TEST(GroupLayoutGrid, AlignmentsAndCellBackgrounds) {
  // Column width 50 (48 + spacing 2) from the first row.
  LayoutMember centred = Text(31, 10);
  centred.alignment = 0x900;
  centred.drawsBackground = true;
  centred.backgroundColour = 0xFF102030;
  LayoutMember right = Text(31, 10);
  right.alignment = 0x200;
  std::vector<LayoutMember> m = {Item(48, 10), NewLine(), centred, NewLine(), right};
  const GroupLayoutResult r = LayoutGroup(Input(2, 2, ""), m);
  EXPECT_EQ(m[2].x, 3 + 10);  // 25 - 15
  EXPECT_EQ(m[4].x, 3 + 19);
  ASSERT_EQ(r.cellRects.size(), m.size());
  EXPECT_EQ(r.cellRects[2], (CellRect{1, 15, 51, 10}));
  EXPECT_EQ(r.cellColours[2], OptionalArgb(0xFF102030));
  EXPECT_FALSE(r.cellColours[4].has_value());
}

TEST(GroupLayoutGrid, SeparatorsPrecedeEveryLaterCellOfTheRow) {
  std::vector<LayoutMember> m = {Text(10, 10, 4), Item(10, 10), Item(10, 10), NewLine(), Item(10, 10)};
  const GroupLayoutResult r = LayoutGroup(Input(2, 0, "/"), m);
  ASSERT_EQ(r.separators.size(), 2u);
  EXPECT_EQ(r.separators[0].layout->Font().pointSize, 4);  // after the text: its font
  EXPECT_TRUE(r.separators[1].layout->Font().systemGui);   // after another member: the GUI font
  EXPECT_EQ(m[1].x, 3 + 10 + 4);
  EXPECT_EQ(m[2].x, 3 + 10 + 4 + 10 + 3);
  // The first row's separators widen the grid.
  EXPECT_EQ(r.width, 3 + 30 + 7 + 3);
}

TEST(GroupLayoutGrid, HorizontalLineTakesTheGridWidth) {
  std::vector<LayoutMember> m = {Item(40, 10), Item(20, 10), NewLine(), HorzLine()};
  const GroupLayoutResult r = LayoutGroup(Input(2, 1, ""), m);
  EXPECT_EQ(m[3].width, 3 + 41 + 1 + 21 + 1 - 6);
  EXPECT_EQ(m[3].height, 1);
  EXPECT_EQ(r.height, 3 + 11 + 2 + 3 - 1);
}

TEST(GroupLayoutCentred, ButtonsOfANarrowRowMoveRightByHalfTheDifference) {
  std::vector<LayoutMember> m = {Text(100, 10), NewLine(), Text(10, 10), Button(20, 10), Button(20, 10)};
  const GroupLayoutResult r = LayoutGroup(Input(3, 5, ""), m);
  EXPECT_EQ(r.width, 106);
  EXPECT_EQ(r.height, 3 + 10 + 10 + 3);
  EXPECT_EQ(m[2].x, 3);        // the text before the first button stays
  EXPECT_EQ(m[3].x, 13 + 25);  // (106 - 56) / 2
  EXPECT_EQ(m[4].x, 33 + 25);
}

TEST(GroupLayoutCentred, HiddenTextsTakeNoRoom) {
  LayoutMember hidden = Text(500, 50);
  hidden.shown = false;
  std::vector<LayoutMember> m = {hidden, NewLine(), Item(10, 10)};
  const GroupLayoutResult r = LayoutGroup(Input(3, 0, ""), m);
  EXPECT_FALSE(m[0].placed);
  EXPECT_EQ(r.width, 16);  // the hidden row alone would be 6 wide
  EXPECT_EQ(m[2].y, 3);
}

TEST(GroupLayout, UnknownLayoutLeavesEverythingAsItWas) {
  std::vector<LayoutMember> m = {Item(20, 10)};
  m[0].x = 77;
  const GroupLayoutResult r = LayoutGroup(Input(4, 0, ""), m);
  EXPECT_FALSE(r.laidOut);
  EXPECT_EQ(m[0].x, 77);
}

TEST(GroupLayout, SpacingIsClamped) {
  EXPECT_EQ(ClampGroupSpacing(-5), 0);
  EXPECT_EQ(ClampGroupSpacing(7), 7);
  EXPECT_EQ(ClampGroupSpacing(1 << 30), kMaxGroupSpacing);
}

}  // namespace
