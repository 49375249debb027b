/*
 * Tests for the markup helpers. ParseVisibleText removes every brace tag and keeps the colour of
 * the last CLR tag, StripMarkupPrefix removes only a leading tag, and SplitTargetTag moves the
 * contents of a TO tag into a bracket text of the form " (...)".
 */
#include "display/items/text_markup.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

struct VisibleCase {
  const char* input;
  const char* visible;
  // A negative value expects no colour at all.
  long colour;  // -1: none
};

class VisibleTextTest : public ::testing::TestWithParam<VisibleCase> {};

TEST_P(VisibleTextTest, HidesTagsAndTakesTheLastColour) {
  const VisibleCase& c = GetParam();
  const VisibleText v = ParseVisibleText(wxString::FromUTF8(c.input));
  EXPECT_EQ(v.text, wxString::FromUTF8(c.visible));
  if (c.colour < 0) {
    EXPECT_FALSE(v.colour.has_value());
  } else {
    ASSERT_TRUE(v.colour.has_value());
    EXPECT_EQ(long(*v.colour), c.colour);
  }
}

// A tag runs from a brace to the next closing brace, so "{{x}" is one tag, while an unclosed brace
// or stray braces stay text; CLR reads each hex pair as far as its hex digits go, so "F" gives
// 0x0F0000, "1G" gives 0x01, and an empty tag gives black.
INSTANTIATE_TEST_SUITE_P(Markup, VisibleTextTest,
                         ::testing::Values(VisibleCase{"plain 42", "plain 42", -1},                    //
                                           VisibleCase{"{CLR:FF8000}VPIP", "VPIP", 0xFF8000},          //
                                           VisibleCase{"{CLR:FF0000}a{CLR:00ff00}b", "ab", 0x00FF00},  // last wins
                                           VisibleCase{"left {X:1} right", "left  right", -1},  // tag between words
                                           VisibleCase{"{HANDNO:4711}Hand", "Hand", -1},        //
                                           VisibleCase{"a {CLR:FF0000", "a {CLR:FF0000", -1},   // unclosed: plain text
                                           VisibleCase{"{{x}y", "y", -1},                       // tag runs to next }
                                           VisibleCase{"x}y{", "x}y{", -1},                     // stray braces
                                           VisibleCase{"{CLR:F}t", "t", 0x0F0000},       // short tag: missing pairs 0
                                           VisibleCase{"{CLR:1G2H3I}t", "t", 0x010203},  // sloppy pairs
                                           VisibleCase{"{CLR:}t", "t", 0x000000},        //
                                           VisibleCase{"\xc3\xa9{CLR:0000FF}\xe2\x82\xac", "\xc3\xa9\xe2\x82\xac",
                                                       0x0000FF},
                                           VisibleCase{"", "", -1}));

TEST(VisibleText, StaysLinearOnUnclosedBraces) {
  // Quadratic scanning would take seconds here; a linear pass is instant.
  const wxString text = wxString('{', 200000) + "}" + wxString('{', 200000);
  const VisibleText v = ParseVisibleText(text);
  EXPECT_EQ(v.text, wxString('{', 200000));
}

struct StripCase {
  const char* input;
  const char* output;
};

class StripPrefixTest : public ::testing::TestWithParam<StripCase> {};

TEST_P(StripPrefixTest, RemovesOnlyALeadingTag) {
  EXPECT_EQ(StripMarkupPrefix(GetParam().input), wxString(GetParam().output));
}

// An empty "{}" tag is removed too, leaving an empty string.
INSTANTIATE_TEST_SUITE_P(Markup, StripPrefixTest,
                         ::testing::Values(StripCase{"{HANDNO:12}Label", "Label"},  //
                                           StripCase{"{no close", "{no close"},     //
                                           StripCase{"text {X}", "text {X}"},       //
                                           StripCase{"{}", ""}));

struct TargetCase {
  const char* input;
  const char* text;
  const char* bracket;
};

class TargetSplitTest : public ::testing::TestWithParam<TargetCase> {};

TEST_P(TargetSplitTest, SplitsOffTheBracketText) {
  const TargetSplit s = SplitTargetTag(GetParam().input);
  EXPECT_EQ(s.text, wxString(GetParam().text));
  EXPECT_EQ(s.bracket, wxString(GetParam().bracket));
}

// A TO tag without its closing brace still splits, and empty contents give " ()".
INSTANTIATE_TEST_SUITE_P(Markup, TargetSplitTest,
                         ::testing::Values(TargetCase{"5/8{TO:12}", "5/8", " (12)"},  //
                                           TargetCase{"no tag", "no tag", ""},        //
                                           TargetCase{"x{TO:", "x", " ()"},           // nothing inside
                                           TargetCase{"{TO:}", "", " ()"}));

}  // namespace
