/*
 * Tests of HtmlHandFormatter, which builds an HTML page step by step as its On... callbacks are
 * called, or from a whole record through avHandFormatter::Format. The hand settings set with
 * SetHandSetting are read while the text is written, so each test sets the settings its expected
 * text depends on. Tests that turn a setting on turn it off again afterwards. Writer wraps a
 * formatter and strips the page frame so that expectations hold only the body. Page formats a
 * whole record and compares it with fixture pages.
 */
#include "dialogs/hands/html_hand_formatter.h"

#include <gtest/gtest.h>

#include "core/text_utils.h"
#include "dialogs/hands/hand_format_settings.h"
#include "dialogs/hands/hand_record_reader.h"
#include "hand_test_support.h"

namespace hands_test {
namespace {

// Helpers that build formatters and the exact markup the expected texts are made of.
class HtmlHandWriter : public HandSettingsTest {
 protected:
  // A writer that has seen a cash header ("$1/$2") and the given players.
  struct Writer {
    HtmlHandFormatter html;
    wxString Body() {
      const wxString page = html.GetResult();
      // "<html><body>" has 12 characters and "</body></html>" has 14, so an empty page of 26
      // characters yields Mid(12, 0), the empty string.
      return page.Mid(12, page.length() - 12 - 14);  // without <html><body> and </body></html>
    }
  };
  // The Amounts test shows the currency sign is taken from the first character of the stakes text,
  // so "$1/$2 NL" makes cash amounts print as "$5.00".
  static void CashHeader(Writer& w, int players = 6) { w.html.OnHandInfo("Holdem", "Cash", "$1/$2 NL", players, 1); }
  wxString Page(const wxString& record) const {
    auto html = MakeShared<HtmlHandFormatter>();
    // The formatter is shared because Format takes it that way; the result is read back after
    // Format returns.
    avHandFormatter::Format(record, html);
    // The deck's absolute path is replaced by "@DECK@/", so the fixture page compares equal
    // wherever the test deck lives.
    return ReplaceAll(html->GetResult(), wxString::FromUTF8(DeckPath("")), "@DECK@/");
  }
  wxString Img(const std::string& file) const {
    // Each image is written with a leading space, so several cards concatenate as Img(a) + Img(b)
    // with no separator between them.
    return " <img src=\"" + wxString::FromUTF8(DeckPath(file)) + "\" border=\"0\" class=\"inlineimg\" />";
  }
};

TEST_F(HtmlHandWriter, CashFixturePageByteForByte) {
  // The expected fixture page was written with amounts in currency and the rake shown, so both
  // settings are pinned here.
  SetHandSetting(hand_setting::kDisplayChipsInBB, false);
  SetHandSetting(hand_setting::kDisplayRake, true);
  EXPECT_EQ(Page(Fixture("cash_6max_showdown.xml")), Fixture("cash_6max_showdown.html"));
}

// The first two OnPostsDone calls only add breaks, and breaks at the page start are trimmed. The
// third call closes the A/B list without a trailing comma. The list still open at C keeps its ","
// at the page end.
TEST_F(HtmlHandWriter, PageFrameTrimsLeadingBreaksAndEndsLists) {
  HtmlHandFormatter empty;
  EXPECT_EQ(empty.GetResult(), "<html><body></body></html>");
  HtmlHandFormatter lists;
  lists.OnPostsDone();
  lists.OnPostsDone();
  lists.OnCheck("A");
  lists.OnCheck("B");
  lists.OnPostsDone();
  lists.OnCheck("C");
  EXPECT_EQ(lists.GetResult(), "<html><body>A checks, B checks<br><br>C checks,</body></html>");
}

TEST_F(HtmlHandWriter, PositionNames) {
  const std::string bad = "INVALID POS";
  struct {
    int count;
    bool smallBlind;
    // Counts 0, 1 and 11 give the invalid name for every code. Valid counts still name codes 8 and
    // 9 as blinds even when the count is smaller.
    std::string names;  // codes 0 to 9
  } const cases[] = {
      {6, true, "BTN,CO,MP,UTG,BB,SB," + bad + "," + bad + ",BB,SB"},
      {6, false, "BTN,CO,MP,UTG+1,UTG,BB," + bad + "," + bad + ",BB,BB"},
      {2, true, "BB,SB," + bad + "," + bad + "," + bad + "," + bad + "," + bad + "," + bad + ",BB,SB"},
      {3, false, "BTN,UTG,BB," + bad + "," + bad + "," + bad + "," + bad + "," + bad + ",BB,BB"},
      {9, true, "BTN,CO,MP+2,MP+1,MP,UTG+1,UTG,BB,BB,SB"},
      {10, false, "BTN,CO,MP+2,MP+1,MP,UTG+2,UTG+1,UTG,SB,SB"},
      {10, true, "BTN,CO,MP+2,MP+1,MP,UTG+2,UTG+1,UTG,BB,SB"},
      {11, true,
       bad + "," + bad + "," + bad + "," + bad + "," + bad + "," + bad + "," + bad + "," + bad + "," + bad + "," + bad},
      {1, false,
       bad + "," + bad + "," + bad + "," + bad + "," + bad + "," + bad + "," + bad + "," + bad + "," + bad + "," + bad},
      {0, true,
       bad + "," + bad + "," + bad + "," + bad + "," + bad + "," + bad + "," + bad + "," + bad + "," + bad + "," + bad},
  };
  for (const auto& c : cases) {
    wxString names;
    // The first code takes no leading comma, so the string matches the comma-joined expectation.
    for (int code = 0; code <= 9; ++code) names += (code ? "," : "") + GetPositionName(c.count, code, c.smallBlind);
    EXPECT_EQ(names, c.names) << c.count << " players, small blind " << c.smallBlind;
  }
}

TEST_F(HtmlHandWriter, Amounts) {
  struct {
    const char* tableType;
    // A negative value in the table sets the formatter's big blind to 0. With "Cash", -1, true,
    // the amount then falls back to "$1,234.25" instead of big blinds.
    double bigBlind;  // set after the header; 0 keeps what the header gave
    bool inBigBlinds;
    double amount;
    const char* text;
  } const cases[] = {
      {"Cash", 0, false, 1234.25, "$1,234.25"},
      {"Cash", 0, false, -5, "-$5.00"},
      {"Cash", 0, false, 0, "$0.00"},
      {"Tournament", 0, false, 1234.25, "1,234"},
      {"Cash", 0.5, true, 1234.25, "2468.5 BB"},
      {"Cash", -1, true, 1234.25, "$1,234.25"},
      {"Tournament", -1, true, 1234.25, "1,234"},
      {"Cash", 1, true, 0.5, "0.5 BB"},
      {"Cash", 1, true, 3, "3 BB"},
      {"Cash", 1, true, 0.25, "0.25 BB"},
      {"Cash", 1, true, 10.1, "10.1 BB"},
      {"Cash", 1, true, -1.5, "-1.5 BB"},
  };
  for (const auto& c : cases) {
    SetHandSetting(hand_setting::kDisplayChipsInBB, c.inBigBlinds);
    HtmlHandFormatter html;
    html.OnHandInfo("Holdem", c.tableType, "$1/$2 NL", 6, 1);
    if (c.bigBlind > 0) html.bigBlind = c.bigBlind;
    if (c.bigBlind < 0) html.bigBlind = 0;
    EXPECT_EQ(html.FormatAmount(c.amount), c.text) << c.tableType << " " << c.amount << " bb " << c.bigBlind;
  }
  SetHandSetting(hand_setting::kDisplayChipsInBB, false);
  HtmlHandFormatter digit;
  // The stakes "0.50/1" start with "0", so that character is used as the sign: 2 prints as
  // "02.00".
  digit.OnHandInfo("Holdem", "Cash", "0.50/1", 6, 1);  // whatever the stakes text starts with
  EXPECT_EQ(digit.FormatAmount(2), "02.00");
}

TEST_F(HtmlHandWriter, EquityTexts) {
  HtmlHandFormatter html;
  // The fraction is printed as a percentage: 0.42 becomes "42%" and 0.004 becomes "0.4%". A
  // negative equity prints as a greyed "100%".
  EXPECT_EQ(html.FormatEquityText(0.42), "42%");
  EXPECT_EQ(html.FormatEquityText(0.004), "0.4%");
  EXPECT_EQ(html.FormatEquityText(-1), "<FONT COLOR=\"#808080\">100%</FONT>");
}

TEST_F(HtmlHandWriter, PlayerLinesAndTheirSettings) {
  struct {
    const HandFormatSetting* setting;
    const char* lines;
  } const cases[] = {
      {nullptr,
       "<b>Hero1 (BB): $100.00</b><br><font color=\"#00AA00\">Vil (CO): $45.20</font><br>"
       "<b>Hero1 (BTN): $9.00</b><br><br>"},
      {&hand_setting::kDisplayMaskPlayerNames,
       "<b>Hero (BB): $100.00</b><br><font color=\"#00AA00\">CO (CO): $45.20</font><br>"
       "<b>Hero (BTN): $9.00</b><br><br>"},
      {&hand_setting::kDisplayHidePlayerNames, ""},
  };
  SetHandSetting(hand_setting::kDisplayChipsInBB, false);
  for (const auto& c : cases) {
    // The setting is on only for its own case, so the next case and later tests see the defaults.
    if (c.setting) SetHandSetting(*c.setting, true);
    Writer w;
    CashHeader(w);
    w.html.OnPlayer("Hero1", 100, 1, 8, false, true, "", "", true);
    w.html.OnPlayer("Vil", 45.2, 2, 1, true, false, "", "", true);
    // A second record of a name is never found: its line uses the first's.
    w.html.OnPlayer("Hero1", 9, 3, 0, true, true, "", "", true);
    w.html.OnCheck("Vil");
    // Masking replaces the hero's name with "Hero" and the other player's with the position, "CO",
    // in actions as well. Hiding names drops the player lines but keeps the action.
    EXPECT_EQ(w.Body(), wxString(c.lines) + (c.setting == &hand_setting::kDisplayMaskPlayerNames
                                                 ? "<font color=\"#00AA00\">CO checks</font>,"
                                                 : "<font color=\"#00AA00\">Vil checks</font>,"))
        << (c.setting ? c.setting->key : "plain");
    if (c.setting) SetHandSetting(*c.setting, false);
  }
}

TEST_F(HtmlHandWriter, PostsActionsAndStreets) {
  SetHandSetting(hand_setting::kDisplayChipsInBB, false);
  Writer w;
  CashHeader(w);
  w.html.OnPlayer("Ann", 10, 1, 0, false, true, "", "", true);
  w.html.OnAntesSummary(0.1, 2);
  w.html.OnAntePost("Ann", 0.05, true);
  w.html.OnStraddle("Dan", 2, false);
  w.html.OnJackpotContribution("Dan", 0.25);
  w.html.OnPostDeadBlind("Dan", 1, false);
  w.html.OnAntesSummary(0.1, 1);
  w.html.OnAntesSummary(0.1, 0);
  w.html.OnPostsDone();
  w.html.OnCall("Cal", 2, true);
  w.html.OnFold("Ann");
  w.html.OnCheck("Ann");
  w.html.OnTurn("", 5, 1, true);
  w.html.OnRunItTwice();
  // Ann is written bold in her post and check, and her fold is written as a bold italic "fold"
  // without her name. The ante summary with a count of 0 still prints "0 player".
  EXPECT_EQ(w.Body(),
            "<b>Ann (BTN): $10.00</b><br><br>2 players post ante of $0.10, <b>Ann posts ante $0.05 and is all-in</b>, "
            "Dan straddles $2.00, Dan contributes $0.25 to the Bad Beat Jackpot, Dan posts penalty blind $1.00, "
            "1 player posts ante of $0.10, 0 player posts ante of $0.10<br><br>Cal calls $2.00 and is all-in, "
            "<b><i>fold</i></b>, <b>Ann checks</b><br><br>Turn #2 ($5.00, 1 players):<br><br>"
            "<b>Players agreed to run it twice.</b><br>");
}

TEST_F(HtmlHandWriter, FirstActionWithoutPostsStartsAfterABlankLine) {
  Writer w;
  CashHeader(w);
  w.html.OnPostsDone();
  w.html.OnRaise("Ann", 3, false);
  EXPECT_EQ(w.Body(), "Ann raises to 3 BB,");  // the two leading breaks are trimmed
  Writer big;
  // With small cards off, the board uses "card_" images instead of the "mini_" ones used by
  // default.
  SetHandSetting(hand_setting::kDisplaySmallCards, false);
  big.html.OnFlop("Ah Kd", 0, 2, false);
  EXPECT_EQ(big.Body(), "Flop (0 BB, 2 players):<br><br>" + Img("card_Ah.png") + Img("card_Kd.png") + "<br>");
}

TEST_F(HtmlHandWriter, CardsAreShortLetterAndDigitCodes) {
  HtmlHandFormatter html;
  // Tokens are split on any run of spaces, so the double space yields two images. Letter-and-digit
  // codes such as "10c" and "Xx" are accepted.
  EXPECT_EQ(html.FormatCards("Ah  Kd"), Img("mini_Ah.png") + Img("mini_Kd.png"));
  EXPECT_EQ(html.FormatCards("10c Xx"), Img("mini_10c.png") + Img("mini_Xx.png"));
  // Each token that holds other characters or is too long yields no image. The whole string is one
  // such token here, so the result is empty.
  for (const char* hostile : {"../../x", "/etc/passwd", "Ah\"onload=\"x", "A.h", "Ahhhh", "%2e%2e"})
    EXPECT_EQ(html.FormatCards(hostile), "") << hostile;
}

TEST_F(HtmlHandWriter, RecordTextIsEscaped) {
  SetHandSetting(hand_setting::kDisplayChipsInBB, false);
  const wxString page = Page(
      "<HandInfo TableType=\"Cash\" Limit=\"&lt;1/2\"/>\n"
      "<Player name=\"&lt;i&gt;x\" chips=\"1\" position=\"0\" hero=\"true\" finalhand=\"&lt;b&gt;\"/>\n"
      "<Player name=\"<i>x\" chips=\"1\" position=\"8\" finalhand=\"<img src=x>\"/>\n"
      "<HandInfo TableType=\"Cash\" Limit=\"<1/2\"/>\n"
      "<Action player=\"<i>x\" type=\"bet\" amount=\"1\"/>\n"
      "<Showdown player=\"<i>x\" cards=\"../../x Ah\"/>\n"
      "<Message player=\"<u>y\" text=\"<script>alert(1)</script>\"/>\n"
      "<Message player=\"z\" text=\"Q&amp;A & co\"/>\n"
      "<Winner player=\"<i>x\" amount=\"2\"/>");
  // No markup from names, stakes, final hands or messages reaches the page unescaped.
  EXPECT_FALSE(page.Contains("<i>x")) << page;
  EXPECT_FALSE(page.Contains("<u>")) << page;
  EXPECT_FALSE(page.Contains("<script>")) << page;
  EXPECT_FALSE(page.Contains("<img src=x>")) << page;
  EXPECT_FALSE(page.Contains("<1")) << page;
  // The first header's stakes start with "&", the second's with "<".
  EXPECT_TRUE(page.Contains("<br>&lt;i&gt;x (BB): &amp;1.00<br>")) << page;
  EXPECT_TRUE(page.Contains("<br>&lt;i&gt;x bets &lt;1.00<br>")) << page;
  EXPECT_TRUE(page.Contains("(&lt;img src=x&gt;)")) << page;
  EXPECT_TRUE(page.Contains("&lt;u&gt;y &lt;script&gt;alert(1)&lt;/script&gt;")) << page;
  // A bare "&" becomes an entity; one the tracker wrote itself still shows as its character.
  EXPECT_TRUE(page.Contains("Q&amp;A &amp; co")) << page;
  EXPECT_TRUE(page.Contains("<b>&lt;i&gt;x (BTN)")) << page;
  EXPECT_EQ(wxString(page).Replace("<img ", ""), 1u) << page;  // the Ah of the showdown
}

TEST_F(HtmlHandWriter, ShowdownBlocks) {
  SetHandSetting(hand_setting::kDisplayChipsInBB, false);
  // Builds a DoubleList from a brace list so that each case can be written inline.
  auto list = [](std::initializer_list<double> values) {
    DoubleList out;
    for (double v : values) out.push_back(v);
    return out;
  };
  const DoubleList none;
  struct {
    const char* what;
    DoubleList e1, e2, sizes, pot, pot2;
    int allIns;
    // e1 and e2 are the pre, flop and turn equities on the first and second board. pot and pot2
    // hold three equities per pot, and sizes holds the pot amounts.
    const char* text;  // after "Ann shows:<br>" and the (empty) card images
  } const cases[] = {
      {"one pot", list({0.5, 0.6, 0.9}), none, list({10}), none, none, 0,
       "<br><font color=\"#0000AA\">(Flush)</font><br>(Pre 50%, Flop 60%, Turn 90%)<br>"},
      {"one pot, two boards", list({0.5, 0.6, 0.9}), list({0.4, 0.3, -1}), none, none, none, 0,
       "<br><font color=\"#0000AA\">(Flush)</font><br>Board #1 (Pre 50%, Flop 60%, Turn 90%)"
       "<br><font color=\"#0000AA\">(Pair)</font><br>Board #2 (Pre 40%, Flop 30%, Turn <FONT COLOR=\"#808080\">100%"
       "</FONT>)<br>"},
      {"two pots, two all-ins", list({0.5, 0.6, 0.9}), none, list({10, 4}), list({0.1, 0.2, 0.3, 0.4, 0.5, 0.6}), none,
       2,
       "<br><font color=\"#0000AA\">(Flush)</font><br>Main Pot [$10.00]: (Pre 10%, Flop 20%, Turn 30%)"
       "<br>Side Pot [$4.00]: (Pre 40%, Flop 50%, Turn 60%)<br>"},
      {"two pots, three all-ins, two boards", none, list({1, 1, 1}), list({10, 4}),
       list({0.1, 0.2, 0.3, 0.4, 0.5, 0.6}), list({0.7, 0.8, 0.9, 0.1, 0.2, 0.3}), 3,
       "<br><font color=\"#0000AA\">(Flush)</font><br>Board #1 Main Pot [$10.00]: (Pre 10%, Flop 20%, Turn 30%)"
       "<br>Board #1 Side Pot#1 [$4.00]: (Pre 40%, Flop 50%, Turn 60%)"
       "Board #1<br>Main Pot [$10.00]: (Pre 10%, Flop 20%, Turn 30%)Board #2<br>Main Pot [$10.00]: (Pre 70%, Flop "
       "80%, Turn 90%)Board #1<br>Side Pot#1 [$4.00]: (Pre 40%, Flop 50%, Turn 60%)Board #2<br>Side Pot#1 [$4.00]: "
       "(Pre 10%, Flop 20%, Turn 30%)<br>"},
      // Incomplete lists: a pot without three equities, a size or its
      // second-board values is left out, never read past the end.
      {"short lists", list({0.5, 0.6}), none, list({10, 4}), list({0.1, 0.2, 0.3, 0.4, 0.5}), list({0.7}), 0,
       "<br><font color=\"#0000AA\">(Flush)</font><br>Main Pot [$10.00]: (Pre 10%, Flop 20%, Turn 30%)<br>"},
      {"sizes shorter than the pots", none, none, list({10, 4}), list({0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9}),
       none, 3,
       "<br><font color=\"#0000AA\">(Flush)</font><br>Main Pot [$10.00]: (Pre 10%, Flop 20%, Turn 30%)"
       "<br>Side Pot#1 [$4.00]: (Pre 40%, Flop 50%, Turn 60%)<br>"},
  };
  for (const auto& c : cases) {
    Writer w;
    CashHeader(w);
    // Names are hidden only while Ann is added, so her player line is left out and Body starts
    // with the showdown. Her hand names "Flush" and "Pair" are still kept for it.
    SetHandSetting(hand_setting::kDisplayHidePlayerNames, true);
    w.html.OnPlayer("Ann", 1, 1, 0, false, false, "Flush", "Pair", true);
    SetHandSetting(hand_setting::kDisplayHidePlayerNames, false);
    w.html.OnShowdown("Ann", "", false, c.e1, c.e2, c.sizes, c.pot, c.pot2, c.allIns);
    EXPECT_EQ(w.Body(), "Ann shows:<br>" + wxString(c.text)) << c.what;
  }
}

TEST_F(HtmlHandWriter, ShowdownOncePerPlayerAndResultsSettings) {
  SetHandSetting(hand_setting::kDisplayChipsInBB, false);
  const DoubleList none;
  Writer w;
  CashHeader(w);
  // A showdown before the player is known writes the red "SHOWDOWN HISTORY ERROR" and nothing
  // else.
  w.html.OnShowdown("Ann", "", true, none, none, none, none, none, 0);  // before any player
  w.html.OnPlayer("Ann", 1, 1, 0, true, false, "", "", true);
  w.html.OnCall("Ann", 1, false);
  w.html.OnShowdown("Ann", "Ah", true, none, none, none, none, none, 0);
  // A second showdown by the same player writes nothing, so her cards appear once.
  w.html.OnShowdown("Ann", "Ah", true, none, none, none, none, none, 0);
  w.html.OnWinner("Ann", 5, 0.001);
  SetHandSetting(hand_setting::kDisplayRake, true);
  w.html.OnWinner("Nobody", 5, 0.001);
  // Only this call, made with the rake shown and for a known player, is followed by a rake line.
  // The rake of 0.002 rounds to "$0.00".
  w.html.OnWinner("Ann", 5, 0.002);
  w.html.OnMessage("Ann", "gg");
  w.html.OnCheck("Bob");
  SetHandSetting(hand_setting::kDisplayHideResults, true);
  // The page is captured after results are hidden, which shows the setting does not change text
  // already written.
  const wxString before = w.html.GetResult();
  Writer hidden;
  CashHeader(hidden);
  hidden.html.OnShowdown("Ann", "Ah", false, none, none, none, none, none, 0);
  hidden.html.OnWinner("Ann", 5, 1);
  // With results hidden, a showdown and a win write nothing at all.
  EXPECT_EQ(hidden.Body(), "");
  const wxString win = "<font color=\"#00AA00\">";
  EXPECT_EQ(before, "<html><body><font color=\"#FF0000\">SHOWDOWN HISTORY ERROR</font>" + win +
                        "Ann (BTN): $1.00</font><br><br>" + win + "Ann calls $1.00</font><br><br>" + win +
                        "Ann mucks</font>:<br>" + Img("mini_Ah.png") + "<br><br>" + win +
                        "Ann wins $5.00</font><br><br>Nobody wins $5.00<br><br>" + win + "Ann wins $5.00</font><br>" +
                        win + "Rake paid $0.00</font><br><b><font color=\"#228888\"><b>" + win +
                        "Ann gg</font></b></font></b><br>Bob checks,</body></html>");
}

}  // namespace
}  // namespace hands_test
