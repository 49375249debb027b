// The hand record that docs/protocol.md gives tracker authors, read by the
// HUD: the example is taken from the page itself, so the page and the reader
// cannot drift apart. Every attribute the page's table explains is in the
// example, every value of the example reaches the viewer, and the texts the
// table quotes are what the page of the hand shows.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/text_utils.h"
#include "dialogs/hands/hand_format_settings.h"
#include "dialogs/hands/hand_formatter_ctrl.h"
#include "dialogs/hands/hand_record_reader.h"
#include "dialogs/hands/hand_summary_formatter.h"
#include "dialogs/hands/html_hand_formatter.h"
#include "hand_test_support.h"

namespace hands_test {
namespace {

// The section "### Hand records" of the protocol page.
std::vector<std::string> SectionLines() {
  // If the page is missing it reads as empty, so the example comes out empty and SetUp fails.
  std::istringstream doc(ReadTextFile(HUD_SOURCE_DIR "/docs/protocol.md"));
  std::vector<std::string> lines;
  bool inside = false;
  for (std::string line; std::getline(doc, line);) {
    // Each level-three heading sets the flag again, so the section runs from its own heading,
    // which is kept, up to the next such heading.
    if (line.rfind("### ", 0) == 0) inside = line == "### Hand records";
    if (inside) lines.push_back(line);
  }
  return lines;
}

// The example record: the page's code block from "<AV3Hand" to "</AV3Hand>",
// without the block's indent.
std::string ExampleRecord() {
  std::string record;
  bool inside = false;
  for (const std::string& line : SectionLines()) {
    // The example starts at the first line indented four spaces that opens AV3Hand; earlier lines
    // are skipped.
    if (line.rfind("    <AV3Hand", 0) == 0) inside = true;
    if (!inside) continue;
    // Dropping the four-space indent and ending each line with a newline makes the record end in
    // </AV3Hand> and a newline, which is what SetUp checks.
    record += line.substr(4) + "\n";
    // Stops after the closing tag. Without one, the record runs on to the section's end and
    // SetUp's EndsWith check fails.
    if (line == "    </AV3Hand>") break;
  }
  return record;
}

// "Element.attribute" for every attribute in the example.
std::set<std::string> ExampleAttributes(const std::string& record) {
  std::set<std::string> found;
  // Only lines that start with < and a word name an element, so closing tags and continued lines
  // add nothing. On such a line, each word followed by =" is an attribute: <Player name="Ann"
  // seat="1"/> gives Player.name and Player.seat.
  const std::regex element(R"(^<(\w+))"), attribute(R"((\w+)=")");
  std::istringstream lines(record);
  for (std::string line; std::getline(lines, line);) {
    std::smatch name;
    if (!std::regex_search(line, name, element)) continue;
    for (std::sregex_iterator it(line.begin(), line.end(), attribute), end; it != end; ++it)
      found.insert(name[1].str() + "." + (*it)[1].str());
  }
  return found;
}

// "Element.attribute" for every row of the page's table: the element in the
// first column (blank: the row above's), the attributes in backquotes in the
// second.
std::set<std::string> TableAttributes() {
  std::set<std::string> found;
  const std::regex quoted("`(\\w+)`");
  std::string element;
  for (const std::string& line : SectionLines()) {
    // Only table rows count. The header row starting with "| element" is skipped, and divider rows
    // hold no backquoted words.
    if (line.rfind("| ", 0) != 0 || line.rfind("| element", 0) == 0) continue;
    // The first column lies between the first and second bar, the attributes between the second
    // and third; rows with fewer bars are skipped.
    const size_t second = line.find('|', 1), third = line.find('|', second + 1);
    if (second == std::string::npos || third == std::string::npos) continue;
    const std::string first = line.substr(1, second - 1), attributes = line.substr(second + 1, third - second - 1);
    std::smatch name;
    // A blank first column keeps the previous row's element, so a row with `Player` and `name`
    // followed by a row with only `seat` gives Player.name and Player.seat.
    if (std::regex_search(first, name, quoted)) element = name[1].str();
    for (std::sregex_iterator it(attributes.begin(), attributes.end(), quoted), end; it != end; ++it)
      found.insert(element + "." + (*it)[1].str());
  }
  return found;
}

// Every test gets the example record fresh in record_, on top of its own configuration file and
// data folder.
class HandRecordExample : public HandSettingsTest {
 protected:
  void SetUp() override {
    HandSettingsTest::SetUp();
    record_ = wxString::FromUTF8(ExampleRecord());
    // A failed ASSERT in SetUp ends the test before its body runs, so no test works on a missing
    // example.
    ASSERT_TRUE(record_.StartsWith("<AV3Hand ")) << "no example record in the section";
    ASSERT_TRUE(record_.EndsWith("</AV3Hand>\n"));
  }
  wxString Page() const {
    // Formats record_ with the settings in force at the call, so a test changes the settings or
    // record_ before calling it.
    auto html = MakeShared<HtmlHandFormatter>();
    avHandFormatter::Format(record_, html);
    return html->GetResult();
  }
  wxString record_;
};

TEST_F(HandRecordExample, TheTableExplainsEveryAttributeOfTheExampleAndNoOther) {
  const std::set<std::string> example = ExampleAttributes(record_.utf8_string());
  const std::set<std::string> table = TableAttributes();
  // Without this floor, an example and a table that both read as empty would still compare equal.
  EXPECT_GE(example.size(), 40u);
  EXPECT_EQ(example, table);
}

TEST_F(HandRecordExample, EveryValueOfTheExampleReachesTheViewer) {
  auto formatter = MakeShared<TranscriptFormatter>();
  avHandFormatter::Format(record_, formatter);
  // Each element gives its own line in record order. Each Winner element is listed separately, so
  // Dee appears three times. The run-it-twice boards follow a single OnRunItTwice and carry 1 in
  // their last field.
  EXPECT_EQ(formatter->transcript, R"(OnSite [Harbor Poker]
OnHandInfo [Holdem NL] | [Cash] | [$1/$2 NL] | 4 | 2.00
OnPlayer [Ann] | 150.00 | 1 | 0 | 0 | 1 | [two pair, Aces and Sevens] | [a pair of Aces] | 1
OnPlayer [Bob] | 60.00 | 2 | 9 | 0 | 0 | [] | [] | 1
OnPlayer [Cal] | 40.25 | 4 | 8 | 1 | 0 | [two pair, Kings and Sevens] | [a straight, King high] | 1
OnPlayer [Dee] | 80.25 | 6 | 1 | 1 | 0 | [three of a kind, Sevens] | [a straight, Jack high] | 1
OnAntesSummary 0.25 | 4
OnPostSmallBlind [Bob] | 1.00 | 0
OnPostBigBlind [Cal] | 2.00 | 0
OnPostDeadBlind [Ann] | 1.00 | 0
OnStraddle [Dee] | 4.00 | 0
OnJackpotContribution [Bob] | 0.25
OnHoleCards [Ah Ad] | [Ann] | 9.00
OnPostsDone
OnRaise [Ann] | 12.00 | 0
OnFold [Bob]
OnRaise [Cal] | 40.00 | 1
OnRaise [Dee] | 80.00 | 1
OnCall [Ann] | 68.00 | 0
OnFlop [7h 7c 2d] | 203.00 | 3 | 0
OnTurn [Kh] | 203.00 | 3 | 0
OnRiver [4h] | 203.00 | 3 | 0
OnRunItTwice
OnFlop [Jh Td 9c] | 203.00 | 3 | 1
OnTurn [3s] | 203.00 | 3 | 1
OnRiver [2s] | 203.00 | 3 | 1
OnShowdown [Ann] | [Ah Ad] | 0 | {0.55,0.10,0.05} | {0.55,0.07,0.00} | {123.00,80.00} | {0.55,0.10,0.05,0.78,0.12,0.07} | {0.55,0.07,0.00,0.78,0.30,0.27} | 2
OnShowdown [Cal] | [Kd Qd] | 0 | {0.24,0.03,0.00} | {0.24,0.81,1.00} | {123.00,80.00} | {0.24,0.03,0.00,0.00,0.00,0.00} | {0.24,0.81,1.00,0.00,0.00,0.00} | 2
OnShowdown [Dee] | [7s 8s] | 0 | {0.21,0.87,0.95} | {0.21,0.12,0.00} | {123.00,80.00} | {0.21,0.87,0.95,0.22,0.88,0.93} | {0.21,0.12,0.00,0.22,0.70,0.73} | 2
OnWinner [Dee] | 59.75 | 3.00
OnWinner [Dee] | 40.00 | 0.00
OnWinner [Cal] | 59.75 | 0.00
OnWinner [Dee] | 40.00 | 0.00
OnMessage [Ann] | [nh]
OnMessageText [0.25 BB was deducted from the pot for the jackpot.]
)");
}

// What the table says the page shows, for the example as it stands or with
// one text of it changed.
TEST_F(HandRecordExample, ThePageShowsWhatTheTableSays) {
  struct Case {
    const char* what;
    const char* from = "";  // every occurrence replaced by `to`
    const char* to = "";
    const char* shows;
    const HandFormatSetting* setting = nullptr;  // turned on
  };
  // With chips in big blinds on, Ann's raise to 12 is divided by the big blind. While the stakes
  // read $1/$2, BBUnit's 2 is used, giving 6 BB. The 4 after the slash in 1/4 gives 3 BB, and the
  // 3 before the blank in 3 NL gives 4 BB. With stackafter 0, Cal leaves the ante count, so 4
  // players become 3. The jackpot's 0.25 BB at a big blind of 2 shows as $0.50.
  const Case cases[] = {
      {.what = "the hero in bold, a cash table's money after the sign", .shows = "<b>Ann raises to $12.00</b>"},
      {.what = "big blinds from BBUnit: $2 is no plain number",
       .shows = "<b>Ann raises to 6 BB</b>",
       .setting = &hand_setting::kDisplayChipsInBB},
      {.what = "big blinds after the slash",
       .from = "Limit=\"$1/$2 NL\"",
       .to = "Limit=\"1/4 NL\"",
       .shows = "<b>Ann raises to 3 BB</b>",
       .setting = &hand_setting::kDisplayChipsInBB},
      {.what = "big blinds before the blank",
       .from = "Limit=\"$1/$2 NL\"",
       .to = "Limit=\"3 NL\"",
       .shows = "<b>Ann raises to 4 BB</b>",
       .setting = &hand_setting::kDisplayChipsInBB},
      {.what = "a chip game in whole chips",
       .from = "TableType=\"Cash\"",
       .to = "TableType=\"Tournament\"",
       .shows = "<b>Ann raises to 12</b>"},
      {.what = "positions from the button, a winner in green",
       .shows = "<b>Ann (BTN): $150.00</b><br>Bob (SB): $60.00<br><font color=\"#00AA00\">Cal (BB): $40.25</font>"
                "<br><font color=\"#00AA00\">Dee (CO): $80.25</font>"},
      {.what = "no 9: no small blind", .from = "position=\"9\"", .to = "position=\"2\"", .shows = "Bob (UTG): $60.00"},
      {.what = "the antes", .shows = "4 players post ante of $0.25, Bob posts SB $1.00"},
      {.what = "an ante that leaves no chips",
       .from = "stackafter=\"40\"",
       .to = "stackafter=\"0\"",
       .shows = "3 players post ante of $0.25, <font color=\"#00AA00\">Cal posts ante $0.25 and is all-in</font>"},
      {.what = "a dead blind, a straddle, a jackpot contribution",
       .shows = "<b>Ann posts penalty blind $1.00</b>, <font color=\"#00AA00\">Dee straddles $4.00</font>, Bob "
                "contributes $0.25 to the Bad Beat Jackpot"},
      {.what = "hole cards", .shows = "<b>Dealt to Ann:<br>"},
      {.what = "an all-in raise and a call",
       .shows = "Dee raises to $80.00 and is all-in</font>, <b>Ann calls $68.00</b>"},
      {.what = "the second board",
       .shows = "<b>Players agreed to run it twice.</b><br><br>Flop #2 ($203.00, 3 players)"},
      {.what = "two all-ins: one side pot", .shows = "Board #1 Side Pot [$80.00]: (Pre 78%, Flop 12%, Turn 7%)"},
      {.what = "more than two all-ins: numbered side pots",
       .from = "Allins=\"2\"",
       .to = "Allins=\"3\"",
       .shows = "Board #1 Side Pot#1 [$80.00]"},
      {.what = "the made hand", .shows = "<font color=\"#0000AA\">(three of a kind, Sevens)</font><br>Board #1 Main"},
      {.what = "one pot run twice: both boards' hands",
       .from = "pot_size=\"123,80\"",
       .to = "pot_size=\"203\"",
       .shows = "<font color=\"#0000AA\">(three of a kind, Sevens)</font><br>Board #1 (Pre 21%, Flop 87%, Turn 95%)<br>"
                "<font color=\"#0000AA\">(a straight, Jack high)</font><br>Board #2 (Pre 21%, Flop 12%, Turn 0%)"},
      {.what = "a muck",
       .from = "cards=\"Kd Qd\" mucked=\"false\"",
       .to = "cards=\"Kd Qd\" mucked=\"true\"",
       .shows = "Cal mucks</font>"},
      {.what = "a winner", .shows = "<font color=\"#00AA00\">Cal wins $59.75</font>"},
      {.what = "the rake", .shows = "<font color=\"#00AA00\">Rake paid $3.00</font>"},
      {.what = "a chat line", .shows = "<b>Ann nh</b>"},
      {.what = "the jackpot's share", .shows = "$0.50 was deducted from the pot for the jackpot."},
  };
  // Keeps the untouched record so that each case edits only its own copy.
  const wxString example = record_;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from the same settings, chips in big blinds off and rake on, so no case's
    // setting carries over to the next.
    SetHandSetting(hand_setting::kDisplayChipsInBB, false);
    SetHandSetting(hand_setting::kDisplayRake, true);
    if (c.setting) SetHandSetting(*c.setting, true);
    // Restored every time, because Page reads record_ and the previous case may have replaced text
    // in it.
    record_ = example;
    if (*c.from) {
      // Otherwise a from text that is not in the example would leave the record unchanged, and the
      // case would test the plain example.
      ASSERT_TRUE(record_.Contains(c.from));
      record_ = ReplaceAll(record_, c.from, c.to);
    }
    EXPECT_TRUE(Page().Contains(wxString::FromUTF8(c.shows))) << c.shows << "\n" << Page();
  }
}

// Small cards are the page's first choice; without them the large pictures.
TEST_F(HandRecordExample, CardsShowAsTheThemesPictures) {
  // Small cards are on by default, so the page names mini_ files; with them off it names card_
  // files from the same deck folder.
  EXPECT_TRUE(Page().Contains(wxString::FromUTF8(DeckPath("mini_Ah.png"))));
  SetHandSetting(hand_setting::kDisplaySmallCards, false);
  EXPECT_TRUE(Page().Contains(wxString::FromUTF8(DeckPath("card_Ah.png"))));
}

TEST_F(HandRecordExample, TheViewerNamesTheHandAndItsTableAndShowsTheSitesText) {
  EXPECT_EQ(HandAttribute(record_, "HandNo"), "4410377");
  EXPECT_EQ(HandAttribute(record_, "TableName"), "Corvina II");
  // The list: the hero's cards and the winners.
  EXPECT_EQ(HandEntryText(record_), "[Ah Ad] [$119.50 Split Pot] Dee, Cal");
  EXPECT_EQ(DecodeHandHistory(record_),
            "Harbor Poker Hand #4410377: Hold'em No Limit ($1/$2)\n"
            "Table 'Corvina II' 6-max Seat #1 is the button\n"
            "Dee: straddles $4\n");
}

}  // namespace
}  // namespace hands_test
