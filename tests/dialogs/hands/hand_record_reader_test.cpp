/*
 * Tests how avHandFormatter::Format turns a hand record into formatter callbacks, by comparing
 * what TranscriptFormatter writes with expected text. The fixtures are checked against their
 * .transcript files, both as laid out and joined onto one line. Further tests cover BBUnit
 * parsing, a table of single behaviours, and the base fields the header sets. Each test runs on a
 * fresh configuration file, so DisplayChipsInBB is on unless a test turns it off.
 */
#include "dialogs/hands/hand_record_reader.h"

#include <gtest/gtest.h>

#include "core/text_utils.h"
#include "dialogs/hands/hand_format_settings.h"
#include "hand_test_support.h"

namespace hands_test {
namespace {

class HandRecordReader : public HandSettingsTest {
 protected:
  // Uses a new formatter for each call, so transcripts never carry over.
  static wxString Transcript(const wxString& record) {
    auto formatter = MakeShared<TranscriptFormatter>();
    avHandFormatter::Format(record, formatter);
    return formatter->transcript;
  }
  // The same record with every element directly after the previous one.
  static wxString OneLine(const wxString& record) {
    // Only newlines between a closing > and the next < are removed, and Trim drops the trailing
    // newline. Any newline left means a differently laid out record, which the EXPECT reports.
    wxString joined = ReplaceAll(record, ">\n<", "><");
    joined.Trim();
    EXPECT_FALSE(joined.Contains("\n"));
    return joined;
  }
};

TEST_F(HandRecordReader, EachFixtureGivesItsTranscriptInBothForms) {
  for (const char* name : kFixtures) {
    SCOPED_TRACE(name);
    const wxString record = Fixture(std::string(name) + ".xml");
    // The transcript file is read byte for byte, final newline included, so it must match exactly.
    const wxString expected = wxString::FromUTF8(ReadTextFile(FixturePath(std::string(name) + ".transcript")));
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(Transcript(record), expected);
    // Both layouts must give the same calls, so newlines between elements must not change what is
    // read.
    EXPECT_EQ(Transcript(OneLine(record)), expected);
  }
}

TEST_F(HandRecordReader, BigBlindUnitIsReadOnlyWhenAmountsAreShownInBigBlinds) {
  const wxString record = "<HandInfo TableType=\"Cash\" Limit=\"NL\" BBUnit=\"2.5x\"/>";
  // BBUnit 2.5x gives 2.50 while chips in big blinds is on, as on a fresh file. With the setting
  // off, the unit stays at 1.00.
  EXPECT_EQ(Transcript(record), "OnHandInfo [] | [Cash] | [NL] | 0 | 2.50\n");
  SetHandSetting(hand_setting::kDisplayChipsInBB, false);
  EXPECT_EQ(Transcript(record), "OnHandInfo [] | [Cash] | [NL] | 0 | 1.00\n");
}

TEST_F(HandRecordReader, BigBlindUnitThatIsNotAFiniteNumberAboveZeroCountsAsNone) {
  // Any unit that is not a finite number above zero, including 1e999, which overflows to infinity,
  // leaves the unit at 1.00 as if BBUnit were absent.
  for (const char* unit : {"nan", "NaN", "inf", "-inf", "infinity", "1e999", "0", "-2", "x"}) {
    const wxString record = wxString::Format("<HandInfo TableType=\"Cash\" Limit=\"NL\" BBUnit=\"%s\"/>", unit);
    EXPECT_EQ(Transcript(record), "OnHandInfo [] | [Cash] | [NL] | 0 | 1.00\n") << unit;
  }
}

struct ReaderCase {
  const char* what;
  const char* record;
  const char* transcript;
};

// Each record is read alone with a fresh file's settings. In the third case, A's stack of 500 is
// counted, B's 0 makes B an all-in reported through OnAntePost, and C, without stackafter, counts
// as neither. The summary therefore gives the first ante, 25.00, and a count of 1. Six equities
// split three and three, so x becomes the last -1 of the second list. A bad pot_size item such as
// zz comes out as 0. Only a line starting with "<Player " is counted, so C's PlayerX line still
// reaches OnPlayer but the header reports 1 player.
const ReaderCase kReaderCases[] = {
    {"indented elements are not read", "  <Player name=\"Ann\"/>\n\t<Action player=\"Ann\" type=\"fold\"/>", ""},
    {"the first ante line reports every ante, a later one nothing",
     "<Action player=\"A\" type=\"Post Ante\" amount=\"10\" stackafter=\"90\"/>\n"
     "<Action player=\"B\" type=\"Post Ante\" amount=\"20\" stackafter=\"80\"/>",
     "OnAntesSummary 10.00 | 2\n"},
    {"a stack of 0 after the ante is an all-in; no stack counts as neither",
     "<Action player=\"A\" type=\"Post Ante\" amount=\"25\" stackafter=\"500\"/>\n"
     "<Action player=\"B\" type=\"Post Ante\" amount=\"15\" stackafter=\"0\"/>\n"
     "<Action player=\"C\" type=\"Post Ante\" amount=\"25\"/>",
     "OnAntesSummary 25.00 | 1\nOnAntePost [B] | 15.00 | 1\n"},
    {"every ante poster all-in gives a count of 0",
     "<Action player=\"A\" type=\"Post Ante\" amount=\"5\" stackafter=\"0\"/>\n"
     "<Action player=\"B\" type=\"Post Ante\" amount=\"5\" stackafter=\"0.0\"/>",
     "OnAntesSummary 5.00 | 0\nOnAntePost [A] | 5.00 | 1\nOnAntePost [B] | 5.00 | 1\n"},
    {"a stack that is not wholly a number counts as neither",
     "<Action player=\"A\" type=\"Post Ante\" amount=\"5\" stackafter=\"0 chips\"/>", "OnAntesSummary 5.00 | 0\n"},
    {"the first action ends the posts",
     "<Action player=\"A\" type=\"Post SB\" amount=\"1\"/><Action player=\"B\" type=\"Post BB\" amount=\"2\"/>"
     "<Action player=\"C\" type=\"raise\" amount=\"6\" allin=\"true\"/><Action player=\"A\" type=\"call\" "
     "amount=\"5\"/>",
     "OnPostSmallBlind [A] | 1.00 | 0\nOnPostBigBlind [B] | 2.00 | 0\nOnPostsDone\nOnRaise [C] | 6.00 | 1\n"
     "OnCall [A] | 5.00 | 0\n"},
    {"an unknown action ends the posts and calls nothing more; posts after it stay posts",
     "<Action player=\"A\" type=\"sits out\"/><Action player=\"B\" type=\"Post DB\" amount=\"1\"/>"
     "<Action player=\"B\" type=\"straddle\" amount=\"2\" allin=\"TRUE\"/><Action player=\"A\" type=\"Fold\"/>",
     "OnPostsDone\nOnPostDeadBlind [B] | 1.00 | 0\nOnStraddle [B] | 2.00 | 0\n"},
    {"a jackpot contribution does not end the posts",
     "<Action player=\"A\" type=\"JackpotContrib\" amount=\"0.25\"/><Action player=\"A\" type=\"check\"/>",
     "OnJackpotContribution [A] | 0.25\nOnPostsDone\nOnCheck [A]\n"},
    {"run it twice is announced once, before the first second board",
     "<Cards type=\"Flop\" cards=\"Ah Kd 2c\" pot=\"10\" players=\"2\"/>"
     "<Cards type=\"Flop\" cards=\"3h 4d 5c\" pot=\"10\" players=\"2\" run2x=\"1\"/>"
     "<Cards type=\"Turn\" cards=\"6s\" pot=\"10\" players=\"2\" run2x=\"1\"/>"
     "<Cards type=\"River\" cards=\"7s\" pot=\"10\" players=\"2\" run2x=\"1\"/>"
     "<Cards type=\"Fourth\" cards=\"8s\" run2x=\"1\"/>",
     "OnFlop [Ah Kd 2c] | 10.00 | 2 | 0\nOnRunItTwice\nOnFlop [3h 4d 5c] | 10.00 | 2 | 1\n"
     "OnTurn [6s] | 10.00 | 2 | 1\nOnRiver [7s] | 10.00 | 2 | 1\n"},
    {"six equities make two lists, two make none; missing lists are empty, bad items -1",
     "<Showdown player=\"A\" cards=\"Ah Ah\" mucked=\"true\" equity=\"0.1,0.2,0.3,0.4,0.5,x\" pot_eq=\"0.5,,q\"/>\n"
     "<Showdown player=\"B\" cards=\"\" equity=\"0.1,0.2\" pot_size=\"5,zz\"/>",
     "OnShowdown [A] | [Ah Ah] | 1 | {0.10,0.20,0.30} | {0.40,0.50,-1.00} | {} | {0.50,-1.00} | {} | 0\n"
     "OnShowdown [B] | [] | 0 | {} | {} | {5.00,0.00} | {} | {} | 0\n"},
    {"the all-ins of the header reach only the showdowns after it",
     "<Showdown player=\"A\"/><HandInfo TableType=\"Cash\" Limit=\"$1/$2\" Allins=\"3\"/><Showdown player=\"A\"/>",
     "OnShowdown [A] | [] | 0 | {} | {} | {} | {} | {} | 0\nOnHandInfo [] | [Cash] | [$1/$2] | 0 | 1.00\n"
     "OnShowdown [A] | [] | 0 | {} | {} | {} | {} | {} | 3\n"},
    {"a jackpot above 0.0001 is the last line; 0.0001 gives none",
     "<HandInfo TableType=\"Cash\" Limit=\"$1/2 NL\" bbj=\"0.5\"/><Winner player=\"A\" amount=\"3\" rake=\"0.1\"/>",
     "OnHandInfo [] | [Cash] | [$1/2 NL] | 0 | 1.00\nOnWinner [A] | 3.00 | 0.10\n"
     "OnMessageText [0.25 BB was deducted from the pot for the jackpot.]\n"},
    {"no jackpot line at 0.0001", "<HandInfo TableType=\"Cash\" Limit=\"1/2 NL\" bbj=\"0.0001\"/>",
     "OnHandInfo [] | [Cash] | [1/2 NL] | 0 | 1.00\n"},
    {"entities reach the formatter undecoded; only \"<Player \" lines are counted",
     "<Player name=\"A&amp;B\" seat=\"2\" chips=\"5\" position=\"9\" winner=\"true\" hero=\"yes\"/>\n"
     "<PlayerX name=\"C\" position=\"9\"/>\n<HandInfo TableType=\"Tourney\"/>",
     "OnPlayer [A&amp;B] | 5.00 | 2 | 9 | 1 | 0 | [] | [] | 1\nOnPlayer [C] | 0.00 | 0 | 9 | 0 | 0 | [] | [] | 1\n"
     "OnHandInfo [] | [Tourney] | [] | 1 | 1.00\n"},
    {"site, hole cards, messages",
     "<AV3Hand Site=\"S1\"><Cards player=\"A\" type=\"Down\" cards=\"Ah Kd\" pot=\"3\"/>"
     "<Message player=\"A\" text=\"gl all\"/></AV3Hand>",
     "OnSite [S1]\nOnHoleCards [Ah Kd] | [A] | 3.00\nOnMessage [A] | [gl all]\n"},
};

TEST_F(HandRecordReader, Cases) {
  for (const ReaderCase& c : kReaderCases) EXPECT_EQ(Transcript(wxString::FromUTF8(c.record)), c.transcript) << c.what;
}

struct BigBlindCase {
  const char* tableType;
  const char* limit;
  const char* bbUnit;
  const char* fields;
};

TEST_F(HandRecordReader, HeaderSetsTheBaseFields) {
  // chipGame is 0 only for a TableType of exactly Cash, so lowercase cash counts as a chip game.
  // The big blind comes from after the slash (0.50/1 gives 1) or from before the blank (100 Ante
  // gives 100). For NL it comes from BBUnit when one is given, and otherwise it is 1.
  const BigBlindCase cases[] = {
      {"Cash", "0.50/1 NL", "", "bigBlind=1.00 chipGame=0"},
      {"Cash", "0.50/1", "", "bigBlind=1.00 chipGame=0"},  // stakes without a game name
      {"Cash", "NL", "", "bigBlind=1.00 chipGame=0"},
      {"Cash", "NL", "BBUnit=\"4\"", "bigBlind=4.00 chipGame=0"},
      {"Tournament", "100 Ante", "", "bigBlind=100.00 chipGame=1"},
      {"cash", "10/20 NL", "", "bigBlind=20.00 chipGame=1"},
  };
  for (const BigBlindCase& c : cases) {
    auto formatter = MakeShared<TranscriptFormatter>();
    // The BBUnit text goes into the opening AV3Hand tag next to Site, not into HandInfo.
    avHandFormatter::Format(wxString::Format("<AV3Hand Site=\"X\" %s>\n<HandInfo GameType=\"Omaha\" TableType=\"%s\" "
                                             "Limit=\"%s\"/>",
                                             c.bbUnit, c.tableType, c.limit),
                            formatter);
    EXPECT_EQ(formatter->BaseFields(), wxString(c.fields) + " site=[X] gameType=[Omaha]") << c.limit;
  }
  // Without a header, the base fields keep their defaults.
  auto none = MakeShared<TranscriptFormatter>();
  avHandFormatter::Format("<Player name=\"A\"/>", none);
  EXPECT_EQ(none->BaseFields(), "bigBlind=1.00 chipGame=0 site=[] gameType=[]");
}

}  // namespace
}  // namespace hands_test
