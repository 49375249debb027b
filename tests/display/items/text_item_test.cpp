/*
 * Tests for the HUD text item. Markup given to SetText is parsed into a hand number, an image with
 * callback areas, colour tags and bracket text, and these decide whether the item is clickable,
 * what a click sends and whether the tooltip survives. Measure lays out the prefix, main text,
 * suffix and bracket runs on a RecordingPainter, and Draw replays exactly those runs, so an item
 * must be measured before it draws anything. SentCommands records what the item sends, and
 * FakeItemHost is the host passed to clicks.
 */
#include "display/item_test_support.h"
#include "display/items/table_item_hud_text.h"
#include "display/paint/recording_painter.h"

#include <algorithm>

using namespace items_test;

namespace {

// Every item gets a 10 point bold font, text alpha 0xC0 and an opaque black background, so the
// painter strings checked below, such as "#c0ffffff", follow from these values; RecordingPainter
// counts each character as 5 pixels wide and a line as 12 high.
SharedPtr<TableItemHudText> MakeText(const wxString& text = "", const wxString& prefix = "",
                                     const wxString& suffix = "", bool background = false) {
  FontSpec font;
  font.pointSize = 10;
  font.weight = kFontWeightBold;
  font.face = "DejaVu Sans";
  return MakeItem<TableItemHudText>(3, TextItemSettings{.textColour = 0xC0FFFFFF,
                                                        .backgroundColour = 0xFF000000,
                                                        .drawBackground = background,
                                                        .font = font,
                                                        .name = "stat",
                                                        .text = text,
                                                        .prefix = prefix,
                                                        .suffix = suffix});
}

// Matches one recorded painter call exactly; the order of the calls is not checked.
bool Has(const RecordingPainter& p, const std::string& call) {
  return std::find(p.calls.begin(), p.calls.end(), call) != p.calls.end();
}

// The HANDNO tag is hidden from the drawn text but makes the item clickable, and a click sends its
// number as string argument 0.
TEST(TextItem, HandNumberMakesItClickableAndIsSentOnClick) {
  SentCommands sent;
  FakeItemHost host;
  auto text = MakeText();
  text->SetText("{HANDNO:4711}Hand");
  EXPECT_TRUE(text->HasFlag(kItemFlagClickable));
  EXPECT_TRUE(text->OnClick(host, {1, 1}, 0));
  ASSERT_EQ(sent.item.size(), 1u);
  EXPECT_EQ(sent.item[0].Code(), HUD_CMD_TEXT_CLICKED);
  EXPECT_EQ(sent.item[0].GetStringArg(0), "4711");

  RecordingPainter p;
  text->Measure(p, {});
  text->Draw(p, 0);
  EXPECT_EQ(p.drawnTexts, std::vector<wxString>{"Hand"});
}

// Text without a HANDNO tag clears the number and the clickable flag, so the click is refused and
// nothing is sent.
TEST(TextItem, NewTextDropsTheOldClickData) {
  SentCommands sent;
  FakeItemHost host;
  auto text = MakeText();
  text->SetText("{HANDNO:4711}Hand");
  text->SetText("plain");
  EXPECT_FALSE(text->HasFlag(kItemFlagClickable));
  EXPECT_TRUE(text->GetHandNumber().empty());
  EXPECT_FALSE(text->OnClick(host, {1, 1}, 0));
  EXPECT_TRUE(sent.item.empty());
}

// A text sent again as it is changes nothing, except that click regions
// clear the tooltip each time they arrive, as they always did.
TEST(TextItem, TextSentAgainKeepsItsStateAndRegionsClearTheTooltip) {
  auto text = MakeText();
  text->SetText("{HANDNO:77}#77");
  text->SetTooltipText("tip");
  text->SetText("{HANDNO:77}#77");
  EXPECT_EQ(text->GetTooltipText(), "tip");
  EXPECT_EQ(text->GetHandNumber(), "77");
  EXPECT_TRUE(text->HasFlag(kItemFlagClickable));
  // One image with one callback area; the tooltip set between the two sends is cleared by the
  // second.
  const wxString regions = "{IMG:a.png}{CALLBACK:a:1,2,3,4}";
  text->SetText(regions);
  text->SetTooltipText("tip");
  text->SetText(regions);
  EXPECT_TRUE(text->GetTooltipText().empty());
  EXPECT_EQ(text->GetCallbackAreas().size(), 1u);
}

// Area edges are exclusive at the far side: {20,4} misses score (x 0 to 19) but hits more (x 20 to
// 24, y 0 to 4), and {20,5} misses both.
TEST(TextItem, ImageCallbacksSendTheirNameAndThePointer) {
  SentCommands sent;
  FakeItemHost host;
  auto text = MakeText();
  text->SetTooltipText("tip");
  text->SetText("{IMG:Icons/score.png|dpi=2} {CALLBACK:score:0,0,20,10}{CALLBACK:more:20,0,5,5}");
  EXPECT_EQ(text->GetImageName(), "Icons/score.png");
  EXPECT_DOUBLE_EQ(text->GetImageDpi(), 2.0);
  ASSERT_EQ(text->GetCallbackAreas().size(), 2u);
  EXPECT_TRUE(text->HasFlag(kItemFlagClickable));
  // Callback areas empty the tooltip set before them.
  EXPECT_TRUE(text->GetTooltip({0, 0}, nullptr).empty());

  EXPECT_TRUE(text->OnClick(host, {5, 5}, 0));
  ASSERT_EQ(sent.item.size(), 1u);
  const HudCommand& c = sent.item[0];
  EXPECT_EQ(c.Code(), HUD_CMD_TEXT_CALLBACK);
  EXPECT_EQ(c.GetUIntArg(0), 77u);
  EXPECT_EQ(c.GetStringArg(1), "score");
  EXPECT_EQ(c.GetIntArg(2), 640);
  EXPECT_EQ(c.GetIntArg(3), 480);
  EXPECT_TRUE(text->OnClick(host, {20, 4}, 0));
  EXPECT_EQ(sent.item[1].GetStringArg(1), "more");
  EXPECT_FALSE(text->OnClick(host, {20, 5}, 0));
}

// Markup, the text GetText returns afterwards, and the number of callback areas kept.
struct CallbackCase {
  const char* text;
  const char* stored;
  size_t areas;
};

class TextCallbackTest : public ::testing::TestWithParam<CallbackCase> {};

TEST_P(TextCallbackTest, MalformedTagsInvalidateTheText) {
  auto text = MakeText();
  text->SetText(GetParam().text);
  EXPECT_EQ(text->GetText(), GetParam().stored);
  EXPECT_EQ(text->GetCallbackAreas().size(), GetParam().areas);
}

// A callback with three numbers or an empty name replaces the text with "INVALID CALLBACK", but an
// area parsed before the bad tag stays (third case); a non-numeric coordinate keeps the text and
// one area, and plain text between the image and the callback gives no area.
INSTANTIATE_TEST_SUITE_P(
    Items, TextCallbackTest,
    ::testing::Values(CallbackCase{"{IMG:a.png}{CALLBACK:s:1,2,3}", "INVALID CALLBACK", 0},
                      CallbackCase{"{IMG:a.png}{CALLBACK::1,2,3,4}", "INVALID CALLBACK", 0},
                      CallbackCase{"{IMG:a.png}{CALLBACK:a:1,2,3,4}{CALLBACK:b:1}", "INVALID CALLBACK", 1},
                      CallbackCase{"{IMG:a.png}{X:1}{CALLBACK:a:1,x,3,4}", "{IMG:a.png}{X:1}{CALLBACK:a:1,x,3,4}", 1},
                      CallbackCase{"{IMG:a.png}text{CALLBACK:a:1,2,3,4}", "{IMG:a.png}text{CALLBACK:a:1,2,3,4}", 0}));

// A dpi of 0, 100 or nan all fall back to 1.0.
TEST(TextItem, ImageDpiOutsideTheSaneRangeCountsAsOne) {
  auto text = MakeText();
  for (const char* markup : {"{IMG:a.png|dpi=0}", "{IMG:a.png|dpi=100}", "{IMG:a.png|dpi=nan}"}) {
    text->SetText(markup);
    EXPECT_DOUBLE_EQ(text->GetImageDpi(), 1.0) << markup;
  }
}

// Only the second colour, 00FF00, is used, with the item's 0xC0 alpha, giving #c000ff00.
TEST(TextItem, LastColourTagWinsWithTheTextAlpha) {
  auto text = MakeText("{CLR:FF0000}a{CLR:00FF00}b");
  RecordingPainter p;
  text->Measure(p, {});
  text->Draw(p, 0);
  EXPECT_TRUE(Has(p, "font DejaVu Sans 10 w92 #c000ff00"));
  EXPECT_EQ(p.drawnTexts, std::vector<wxString>{"ab"});
}

TEST(TextItem, MeasuresAndDrawsTheSameRuns) {
  // The constructor text is replaced by SetText; the prefix's leading {P} tag is stripped and
  // {TO:12} becomes the " (12)" run drawn after the suffix.
  auto text = MakeText("left {X:1}right", "{P}pre ", " suf");
  text->SetText("left {X:1}right{TO:12}");
  RecordingPainter p;
  text->Measure(p, {});
  const std::vector<wxString> measured = p.measuredTexts;
  p.measuredTexts.clear();
  text->Draw(p, 0);
  EXPECT_EQ(measured, (std::vector<wxString>{"pre ", "left right", " suf", " (12)"}));
  EXPECT_EQ(p.drawnTexts, measured);
  // 4 + 10 + 4 + 5 characters of 5 pixels, plus 2.
  EXPECT_EQ(text->GetWidth(), 23 * 5 + 2);
  EXPECT_EQ(text->GetHeight(), 12);
}

// What one text shapes is capped: thousands of combining marks (or any
// long text) are cut, from the end, and what is measured is what is drawn.
TEST(TextItem, ShapesAtMostTheCappedNumberOfCharacters) {
  // One base letter followed by 30000 combining accents, far over the cap.
  const wxString marks = "a" + wxString(wxUniChar(0x0301), 30000);
  struct Case {
    const char* name;
    wxString prefix, text, suffix;
    std::vector<size_t> lengths;  // of the runs drawn
  };
  // When the cap is reached inside a run, that run is cut and every later run is dropped, so the
  // suffix disappears in the third case and both main text and suffix in the fourth.
  const Case cases[] = {
      {"short texts unchanged", "pre ", "12.5", " %", {4, 4, 2}},
      {"combining marks", "", marks, "", {kMaxShapedChars}},
      {"cut inside the main text",
       wxString('p', kMaxShapedChars / 2),
       wxString('m', kMaxShapedChars),
       "suf",
       {kMaxShapedChars / 2, kMaxShapedChars - kMaxShapedChars / 2}},
      {"prefix takes it all", wxString('p', kMaxShapedChars), "m", "s", {kMaxShapedChars}},
      {"exactly the cap", wxString('p', kMaxShapedChars - 24), wxString('m', 24), "", {kMaxShapedChars - 24, 24}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto text = MakeText(c.text, c.prefix, c.suffix);
    RecordingPainter p;
    text->Measure(p, {});
    const std::vector<wxString> measured = p.measuredTexts;
    text->Draw(p, 0);
    std::vector<size_t> lengths;
    for (const wxString& run : p.drawnTexts) lengths.push_back(run.length());
    EXPECT_EQ(lengths, c.lengths);
    EXPECT_EQ(measured, p.drawnTexts);
    // The kept text always begins at the first character, so cutting happens only at the end.
    EXPECT_TRUE(p.drawnTexts.front().StartsWith(c.prefix.empty() ? c.text.Left(1) : c.prefix.Left(1)));
  }
}

// Drawing starts at x 1, so the main text begins at 1 + 20 = 21.
TEST(TextItem, MainTextStartsAfterThePrefix) {
  auto text = MakeText("main", "abcd");  // prefix 4 x 5 = 20 pixels
  RecordingPainter p;
  text->Measure(p, {});
  text->Draw(p, 0);
  EXPECT_TRUE(Has(p, "text 'abcd' 1,1"));
  EXPECT_TRUE(Has(p, "text 'main' 21,1"));
}

// extentCalls counts the painter's measurements; a second Measure with unchanged text and scale
// adds none.
TEST(TextItem, MeasuresAgainOnlyWhenTextOrScaleChanges) {
  auto text = MakeText("abc");
  RecordingPainter p;
  text->Measure(p, {});
  const int calls = p.extentCalls;
  text->Measure(p, {});
  EXPECT_EQ(p.extentCalls, calls);
  ScaleRecord bigger;
  // A font scale of 2 doubles the 10 point font to 20 and forces a new layout.
  bigger.fontScale = 2.0;
  text->Measure(p, bigger);
  EXPECT_GT(p.extentCalls, calls);
  EXPECT_EQ(text->GetFont().pointSize, 20);
  const int after = p.extentCalls;
  text->SetText("abd");
  text->Measure(p, bigger);
  EXPECT_GT(p.extentCalls, after);
  // The text it shows, sent again, is laid out no more.
  const int changed = p.extentCalls;
  text->SetText("abd");
  text->Measure(p, bigger);
  EXPECT_EQ(p.extentCalls, changed);
}

// Only the runs whose text changed are laid out again; the prefix, suffix
// and bracket text keep their layouts, and the item's width follows the change.
TEST(TextItem, LaysOutOnlyTheChangedRuns) {
  // The first Measure lays out all four runs; after the main text changes from "1" to "22", only
  // "22" is measured again.
  auto text = MakeText("1", "pre ", " suf");
  text->SetText("1{TO:5}");
  RecordingPainter p;
  text->Measure(p, {});
  EXPECT_EQ(p.measuredTexts, (std::vector<wxString>{"pre ", "1", " suf", " (5)"}));
  p.measuredTexts.clear();
  text->SetText("22{TO:5}");
  text->Measure(p, {});
  EXPECT_EQ(p.measuredTexts, std::vector<wxString>{"22"});
  // 4 + 2 + 4 + 4 characters of 5 pixels, plus 2, gives 72.
  EXPECT_EQ(text->GetWidth(), (4 + 2 + 4 + 4) * 5 + 2);
  text->Draw(p, 0);
  EXPECT_EQ(p.drawnTexts, (std::vector<wxString>{"pre ", "22", " suf", " (5)"}));
}

// Both an oversized point size and a NaN scale still end at kMaxFontPointSize.
TEST(TextItem, FontSizesAreCapped) {
  FontSpec huge;
  huge.pointSize = 100000;
  auto text =
      MakeItem<TableItemHudText>(1, TextItemSettings{.textColour = 0xFFFFFFFF, .font = huge, .name = "n", .text = "x"});
  RecordingPainter p;
  ScaleRecord scale;
  scale.fontScale = std::numeric_limits<double>::quiet_NaN();
  text->Measure(p, scale);
  EXPECT_EQ(text->GetFont().pointSize, kMaxFontPointSize);
}

// The 7x12 background is one 5 pixel character plus 2, by the 12 pixel line height.
TEST(TextItem, BackgroundAndHints) {
  auto text = MakeText("t", "", "", true);
  RecordingPainter p;
  text->Measure(p, {});
  text->Draw(p, kDrawFromCover);
  // Background box first, then ClearType over its opaque black, reset after.
  const std::vector<std::string> want = {
      "pen #ff000000 1", "brush #ff000000", "rect 0,0 7x12", "hint 5 opaque", "font DejaVu Sans 10 w92 #c0ffffff",
      "text 't' 1,1",    "hint 5 opaque",   "font none",     "pen none",      "brush none"};
  // Only the last ten calls are compared, in their exact order.
  std::vector<std::string> drawCalls(p.calls.end() - long(want.size()), p.calls.end());
  EXPECT_EQ(drawCalls, want);

  RecordingPainter q;
  // Without a background no rectangle is drawn, and antialiased drawing begins with hint 3 while
  // hint 5 still appears.
  text->Draw(q, kDrawNoBackground | kDrawAntiAliased);
  EXPECT_FALSE(Has(q, "rect 0,0 7x12"));
  EXPECT_EQ(q.calls.front(), "hint 3");
  EXPECT_TRUE(Has(q, "hint 5"));
}

// Drawing before any Measure records no call at all.
TEST(TextItem, NeverMeasuredDrawsNothing) {
  auto text = MakeText("abc");
  RecordingPainter p;
  text->Draw(p, kDrawFromCover);
  EXPECT_TRUE(p.calls.empty());
}

// Alpha 25 (0x19) replaces only the alpha byte of both colours.
TEST(TextItem, SetAlphaKeepsColours) {
  auto text = MakeText("a");
  text->SetAlpha(25);
  EXPECT_EQ(text->GetTextColour(), 0x19FFFFFFu);
  EXPECT_EQ(text->GetBackgroundColour(), 0x19000000u);
}

// The CLR tag's colour also colours the prefix run "P " (its {B} tag stripped).
TEST(TextItem, KeptRunsFollowEveryNewTextAndColour) {
  auto text = MakeText("{CLR:00FF00}VPIP", "{B}P ");
  auto runs = [&] {
    std::vector<std::pair<wxString, Argb>> out;
    for (const TextRun& run : text->VisibleRuns()) out.emplace_back(run.text, run.colour);
    return out;
  };
  using Runs = std::vector<std::pair<wxString, Argb>>;
  EXPECT_EQ(runs(), (Runs{{"P ", 0xC000FF00}, {"VPIP", 0xC000FF00}}));
  // The tag's RGB stays while the alpha comes from the new text colour, so the runs become
  // 0xFF00FF00.
  text->SetColours(0xFF0000FF, 0xFF000000);  // the tag's colour stays, with the new alpha
  EXPECT_EQ(runs(), (Runs{{"P ", 0xFF00FF00}, {"VPIP", 0xFF00FF00}}));
  text->SetAlpha(0x40);
  EXPECT_EQ(runs(), (Runs{{"P ", 0x4000FF00}, {"VPIP", 0x4000FF00}}));
  // Text without a colour tag falls back to the text colour 0x0000FF, keeping the alpha 0x40 set
  // before.
  text->SetText("Hands 7");
  EXPECT_EQ(runs(), (Runs{{"P ", 0x400000FF}, {"Hands 7", 0x400000FF}}));
  // Empty text leaves only the prefix run.
  text->SetText("");
  EXPECT_EQ(runs(), (Runs{{"P ", 0x400000FF}}));
}

// A 40x20 image at dpi 2 sizes the item to 20x10 and is drawn at 0,0; with a painter that lacks
// the image, the width is 0 and nothing is drawn.
TEST(TextItem, ImageTextMeasuresAndDrawsTheImage) {
  auto text = MakeText();
  text->SetText("{IMG:Icons/a.png|dpi=2}");
  RecordingPainter p;
  p.images["Icons/a.png"] = {40, 20};
  text->Measure(p, {});
  EXPECT_EQ(text->GetWidth(), 20);
  EXPECT_EQ(text->GetHeight(), 10);
  text->Draw(p, kDrawFromCover);
  EXPECT_EQ(p.calls.back(), "image Icons/a.png dpi2 0,0");

  RecordingPainter missing;
  text->Measure(missing, {});
  EXPECT_EQ(text->GetWidth(), 0);
  text->Draw(missing, kDrawFromCover);
  EXPECT_TRUE(missing.calls.empty());
}

}  // namespace

namespace {

// All 3000 areas are kept in markup order, the last one named c2999 at x 2999.
TEST(TextItem, ManyCallbackTagsParseInOnePass) {
  wxString markup = "{IMG:a.png}";
  for (int i = 0; i < 3000; ++i) markup += wxString::Format(" {CALLBACK:c%d:%d,0,1,1}", i, i);
  auto text = MakeText();
  text->SetText(markup);
  ASSERT_EQ(text->GetCallbackAreas().size(), 3000u);
  EXPECT_EQ(text->GetCallbackAreas()[2999].name, "c2999");
  EXPECT_EQ(text->GetCallbackAreas()[2999].x, 2999);
}

}  // namespace
