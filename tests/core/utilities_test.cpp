/*
 * Tests small text, number, Base64 and window-placement helpers, mostly with tables of inputs and
 * expected outputs. The text searches return -1 when nothing is found, and the splitting helpers
 * return a SharedArray. The number parsers accept thousands separators and either clamp or fall
 * back on bad input. The placement helpers move a rectangle back onto the given displays.
 */
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "core/base64.h"
#include "core/keep_on_display.h"
#include "core/number_utils.h"
#include "core/text_utils.h"

namespace {
// Copies a SharedArray of wxString into UTF-8 std::strings for vector comparison.
std::vector<std::string> Strings(const SharedArray<wxString>& a) {
  std::vector<std::string> out;
  for (const wxString& s : a) out.push_back(s.utf8_string());
  return out;
}
}  // namespace

TEST(TextUtils, FindFromAndFindLast) {
  // Starting at 3 misses the match at 2, a negative start behaves as 0, and an empty pattern is
  // found at the start index only while that index is within the text's length, 4 here.
  EXPECT_EQ(FindFrom("xxab", "ab", 3), -1);
  EXPECT_EQ(FindFrom("xxab", "ab", -5), 2);
  EXPECT_EQ(FindFrom("xxab", "", 4), 4);
  EXPECT_EQ(FindFrom("xxab", "", 5), -1);
  // FindLast gives the index of the last match; an empty pattern counts as not found.
  EXPECT_EQ(FindLast("banana", "a"), 5);
  EXPECT_EQ(FindLast("", "a"), -1);
  EXPECT_EQ(FindLast("abc", ""), -1);
}

TEST(TextUtils, ReplaceAll) {
  struct Case {
    const char *text, *pattern, *replacement, *result;
  } cases[] = {
      {"a&b&&c", "&", "&&", "a&&b&&&&c"},
      {"plain", "&", "&&", "plain"},
      {"aaa", "aa", "b", "ba"},
      {"abab", "ab", "abab", "abababab"},
      {"text", "", "x", "text"},  // empty pattern: unchanged
      {"", "a", "b", ""},
  };
  // Replacement runs left to right without overlaps and never rescans inserted text: "aaa" with
  // "aa" replaced by "b" gives "ba", and "abab" doubles once instead of looping.
  for (const Case& tc : cases) EXPECT_EQ(ReplaceAll(tc.text, tc.pattern, tc.replacement), tc.result) << tc.text;
  EXPECT_EQ(EscapeAmpersands("R&D"), "R&&D");
}

TEST(TextUtils, TextBetweenAndAfterLast) {
  struct Case {
    const char *start, *end, *between, *after_last;
  } cases[] = {
      {"[", "]", "a", "b"}, {"", "]", "[a", "[a"}, {"[", "", "a] [b]", "b]"}, {"(", ")", "", ""}, {"[", ")", "", ""},
  };
  // TextBetween takes the text from after the first start to the next end, and TextAfterLast from
  // after the last start. An empty start means the text's beginning, an empty end means its end,
  // and a missing delimiter gives an empty string.
  for (const Case& tc : cases) {
    EXPECT_EQ(TextBetween("[a] [b]", tc.start, tc.end), tc.between) << tc.start << tc.end;
    EXPECT_EQ(TextAfterLast("[a] [b]", tc.start, tc.end), tc.after_last) << tc.start << tc.end;
  }
}

TEST(TextUtils, ExtractBetweenStopsAtFirstEmptyPiece) {
  // Pieces are collected in order until the empty "[]", so "c" after it is never reached; true
  // keeps the delimiters in each piece.
  EXPECT_EQ(Strings(ExtractBetween("x[a]y[b]z[]w[c]", "[", "]", false)), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Strings(ExtractBetween("x[a]y[b]z[]w[c]", "[", "]", true)), (std::vector<std::string>{"[a]", "[b]"}));
  EXPECT_EQ(ExtractBetween("nothing", "[", "]", false).size(), 0);
  // Empty delimiters give the whole text as one piece.
  EXPECT_EQ(Strings(ExtractBetween("abc", "", "", false)), std::vector<std::string>{"abc"});
}

TEST(TextUtils, SplitTokensDropsEmptyPieces) {
  SharedArray<wxString> t = SplitTokens(";a;;b;", ";");
  EXPECT_EQ(Strings(t), (std::vector<std::string>{"a", "b"}));
  // The capacity is 10 although only two pieces are held, so it is not trimmed to the size.
  EXPECT_EQ(t.capacity(), 10);
  // Each character of the delimiter string separates on its own.
  EXPECT_EQ(Strings(SplitTokens("a b,c", " ,")), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(SplitTokens("", ";").size(), 0);
}

TEST(NumberUtils, ToInt) {
  struct Case {
    const char* text;
    int base;
    int result;
  } cases[] = {
      {"12", 10, 12},
      {"12.9", 10, 12},
      {"-12.9", 10, -12},
      {"1,234", 10, 1234},
      {"", 10, -7},
      {"abc", 10, -7},
      {"ff", 16, 255},
      {"4294967295", 10, INT_MAX},
      {"-4294967296", 10, INT_MIN},
      {"99999999999999999999999", 10, INT_MAX},
      {"1e300", 10, INT_MAX},
      {"-1e300", 10, INT_MIN},
      {"inf", 10, INT_MAX},
      {"-inf", 10, INT_MIN},
      {"nan", 10, -7},
      {"2147483647", 10, INT_MAX},
      {"-2147483648", 10, INT_MIN},
      {"1,234.5", 10, 1234},
  };
  // Fractions truncate toward zero and commas are dropped. Unparsable text and nan return the
  // fallback -7. Values beyond the int range, infinities included, clamp to INT_MIN or INT_MAX.
  for (const Case& tc : cases) EXPECT_EQ(ToInt(tc.text, tc.base, -7), tc.result) << tc.text;
}

TEST(NumberUtils, ToDouble) {
  struct Case {
    const char* text;
    double result;
  } cases[] = {
      {"0", 1e-10},  {"-2.5", -2.5 - 1e-10}, {"1,234.5", 1234.5 + 1e-10}, {"x", -3.0}, {"", -3.0},
      {"nan", -3.0}, {"inf", -3.0},
  };
  // Parsed values carry a 1e-10 nudge away from zero, with zero nudged upward; non-numbers, nan
  // and inf give the fallback -3.
  for (const Case& tc : cases) EXPECT_DOUBLE_EQ(ToDouble(tc.text, -3.0), tc.result) << tc.text;
}

TEST(NumberUtils, FormatNumber) {
  struct Case {
    int decimals;
    double value;
    const char* result;
  } cases[] = {
      {2, 1234567.891, "1,234,567.89"},
      {0, -1234, "-1,234"},
      {2, 0.0004, "0.00"},
      {2, -0.0004, "0.00"},
      {3, -0.0004, "-0.000"},
      {0, 12345678901234.0, "12345,678,901,234"},
      {0, 999, "999"},
      {0, 1000, "1,000"},
      {1, -1000.25, "-1,000.2"},
      {-3, 1234.5, "1,234"},             // negative decimals clamp to 0
      {40, 1.0, "1.00000000000000000"},  // more than 17 clamp to 17
  };
  // Commas split off at most the last three groups of three digits, so 12345678901234 leads with
  // 12345.
  for (const Case& tc : cases)
    EXPECT_EQ(FormatNumber(tc.decimals, tc.value), tc.result) << tc.decimals << " " << tc.value;
  // The minus sign goes before the prefix.
  EXPECT_EQ(FormatPrefixedNumber("$", -5, 2), "-$5.00");
  EXPECT_EQ(FormatPrefixedNumber("$", 1500, 0), "$1,500");
}

TEST(NumberUtils, FormatPercent) {
  struct Case {
    double value;
    const char* result;
  } cases[] = {
      {0.004, "0.4%"}, {0.5, "50%"}, {0.997, "99.7%"}, {0.9999995, "100%"},
      {-0.25, "25%"},  {0, "0%"},    {0.006, "1%"},    {1e-7, "0%"},
  };
  // The sign is dropped, so -0.25 gives 25%, and 0.9999995 rounds up to 100%.
  for (const Case& tc : cases) EXPECT_EQ(FormatPercent(tc.value), tc.result) << tc.value;
}

TEST(Base64, Decode) {
  struct Case {
    const char* text;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"YWJj", {'a', 'b', 'c'}}, {"YW\r\nJj", {'a', 'b', 'c'}}, {"YQ==", {'a'}},
      {"YQ", {'a', 0, 0}},       {"YWI=", {'a', 'b'}},          {"/w==", {0xFF}},
      {"\xC3\xA9w==", {0xFF}},  // a non-ASCII character counts as "/"
  };
  // CR and LF are skipped, padding shortens the result, and missing padding decodes as zero bytes,
  // so "YQ" gives three bytes.
  for (const Case& tc : cases) {
    SharedBuffer b = DecodeBase64(wxString::FromUTF8(tc.text));
    EXPECT_EQ(std::vector<uint8_t>(b.data(), b.data() + b.size()), tc.bytes) << tc.text;
  }
  // Empty input, or input made only of line breaks, gives a null buffer.
  EXPECT_TRUE(DecodeBase64("").is_null());
  EXPECT_TRUE(DecodeBase64("\r\n\r\n").is_null());
  EXPECT_EQ(DecodeBase64("YWJj").ToString(), "abc");
}

TEST(Base64, LineBreaksAcrossSliceBoundariesAreRemoved) {
  // 12,000 characters with a CR LF straddling the 10,240-character slice.
  std::string text;
  while (text.size() < 10239) text += "QUJD";
  // 10,239 characters put the CR at index 10,239 and the LF at 10,240, one on each side of the
  // slice edge.
  text.resize(10239);
  const size_t keep = text.size();
  text += "\r\n";
  while (text.size() < 12000) text += "A";
  SharedBuffer b = DecodeBase64(text);
  std::string clean = text.substr(0, keep) + text.substr(keep + 2);
  // The expected size comes from the text without the line break, rounded up to whole
  // four-character groups of three bytes each: 11,998 characters give 3,000 groups, or 9,000
  // bytes.
  EXPECT_EQ(b.size(), static_cast<int>((clean.size() + 3) / 4 * 3));
}

TEST(KeepOnDisplay, Placement) {
  const std::vector<wxRect> displays = {wxRect(0, 0, 1600, 1000), wxRect(1600, 0, 800, 600)};
  struct Case {
    wxPoint pos;
    wxSize size;
    wxPoint result;
  } cases[] = {
      {{100, 100}, {200, 100}, {100, 100}},    // inside: unchanged
      {{1500, 100}, {200, 100}, {1398, 100}},  // overhangs right: 2 pixels inside
      {{100, 950}, {200, 100}, {100, 898}},    // overhangs bottom
      {{2300, 550}, {200, 100}, {2198, 498}},  // second display
      {{-50, 100}, {200, 100}, {700, 450}},    // on no display: centred on display 0
      {{3000, 3000}, {200, 100}, {700, 450}},
  };
  // The display holding the position is chosen, and an overhang is pulled back to 2 pixels inside
  // its edge, as in 1600 - 200 - 2 = 1398. A position on no display is centred on the first one:
  // (1600 - 200) / 2 = 700 and (1000 - 100) / 2 = 450.
  for (const Case& tc : cases)
    EXPECT_EQ(KeepRectOnDisplays(tc.pos, tc.size, displays), tc.result) << tc.pos.x << "," << tc.pos.y;
}

TEST(KeepOnDisplay, DialogShrinksThenClamps) {
  wxPoint pos(100, 100);
  wxSize size(2000, 500);
  // The width first shrinks to the display's 1600, and then the position is clamped.
  FitDialogOnDisplay(pos, size, wxRect(0, 0, 1600, 1000), true);
  EXPECT_EQ(size, wxSize(1600, 500));
  EXPECT_EQ(pos, wxPoint(0, 100));  // as wide as the display: no room for the gap
  pos = wxPoint(1300, 0);
  size = wxSize(400, 200);
  FitDialogOnDisplay(pos, size, wxRect(0, 0, 1600, 1000), true);
  // 1600 - 400 - 2 = 1198 keeps the 2-pixel gap on the right.
  EXPECT_EQ(pos, wxPoint(1198, 0));
  pos = wxPoint(5000, 5000);
  size = wxSize(400, 200);
  // Off the display the dialog is centred: (1600 - 400) / 2 = 600 and (1000 - 200) / 2 = 400.
  FitDialogOnDisplay(pos, size, wxRect(0, 0, 1600, 1000), false);
  EXPECT_EQ(pos, wxPoint(600, 400));
}

TEST(KeepOnDisplay, UsableAreaLeavesOutTheWindowManagersPanels) {
  const wxRect second(1600, 0, 1280, 1024);
  struct {
    const char* name;
    wxRect display;
    std::optional<platform::ScreenRect> workArea;
    wxRect usable;
  } const cases[] = {
      {"no work area", {0, 0, 1600, 1000}, std::nullopt, {0, 0, 1600, 1000}},
      {"toolbar at the bottom", {0, 0, 1600, 1000}, platform::ScreenRect{0, 0, 1600, 974}, {0, 0, 1600, 974}},
      // One work area spans both displays; each keeps its own part of it.
      {"second display", second, platform::ScreenRect{0, 30, 2880, 994}, {1600, 30, 1280, 994}},
      {"work area beside the display", second, platform::ScreenRect{0, 0, 1600, 1000}, second},
  };
  // The usable area is the display's part of the work area. With no work area, or one that does
  // not overlap the display, it is the whole display.
  for (const auto& c : cases) EXPECT_EQ(UsableArea(c.display, c.workArea), c.usable) << c.name;
}
