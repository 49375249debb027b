// What the viewer lists for a hand, the raw history page and the copy
// requests: all without a display.
#include <gtest/gtest.h>

#include <vector>

#include "core/global_signals.h"
#include "dialogs/hands/hand_formatter_ctrl.h"
#include "dialogs/hands/hand_summary_formatter.h"
#include "hand_test_support.h"

namespace hands_test {
namespace {

// Each case pairs a record with its list entry: Down cards in brackets, then the winnings and the
// winners. Two wins of 6.25 add up to $12.50 and become a bracketed split pot. Bob's second win of
// 3 is left out, so €6 shows, not €9. A tournament's 1234.5 shows as $1,235, rounded and with a
// thousands separator. A winner without an amount leaves only empty brackets, and empty Down cards
// add nothing before the hand number.
TEST(HandEntry, ListTexts) {
  struct {
    const char* record;
    const char* entry;
  } const cases[] = {
      {"<HandInfo TableType=\"Cash\" Limit=\"$1/$2\" HandNo=\"7\"/><Cards player=\"Me\" type=\"Down\" cards=\"Ah Kd\"/>"
       "<Winner player=\"Bob\" amount=\"12\" rake=\"0\"/>",
       "[Ah Kd] $12 Bob"},
      {"<HandInfo TableType=\"Cash\" Limit=\"$1/$2\"/><Winner player=\"Bob\" amount=\"6.25\"/>"
       "<Winner player=\"Al\" amount=\"6.25\"/>",
       "[$12.50 Split Pot] Bob, Al"},
      // A player's second pot does not count again.
      {"<HandInfo TableType=\"Cash\" Limit=\"€1/€2\"/><Winner player=\"Bob\" amount=\"6\"/>"
       "<Winner player=\"Bob\" amount=\"3\"/>",
       "€6 Bob"},
      {"<HandInfo TableType=\"Tournament\" Limit=\"100/200\"/><Winner player=\"Bob\" amount=\"1234.5\"/>",
       "$1,235 Bob"},
      {"<HandInfo TableType=\"Cash\" HandNo=\"991\"/>", "[991]"},
      {"<HandInfo TableType=\"Cash\"/><Winner player=\"Bob\"/>", "[]"},
      {"<Cards player=\"Me\" type=\"Down\" cards=\"\"/><HandInfo HandNo=\"5\"/>", "[5]"},
  };
  // Both sides go through FromUTF8, so the € sign in the third case compares as the same
  // character.
  for (const auto& c : cases) EXPECT_EQ(HandEntryText(wxString::FromUTF8(c.record)), wxString::FromUTF8(c.entry));
  EXPECT_EQ(HandEntryText(Fixture("cash_6max_showdown.xml")), "[Qs Qd] $33.25 Cal");
  EXPECT_EQ(HandEntryText(Fixture("allin_sidepots_run_twice.xml")), "[Kd Ks] [$282 Split Pot] Cal, Ann, Dee, Bob");
  EXPECT_EQ(HandEntryText(Fixture("tournament_antes.xml")), "[Jh Jc] [1,250 Split Pot] Walt, Gus");
}

TEST(RawHistoryPage, RowsAlternateAndEveryLineIsEscaped) {
  // A literal backslash-n inside the text splits rows as a newline does. Each row is HTML-escaped,
  // rows alternate white and light grey, and the trailing blank lines add no rows.
  EXPECT_EQ(BuildRawHistoryPage("Seat 1: <b>Ann</b> & co\\nSeat 2: \"Bob\"\n\n"),
            "<html><body><table><tr bgcolor='rgb(255,255,255)'><td>Seat 1: &lt;b&gt;Ann&lt;/b&gt; &amp; co</td></tr>"
            "<tr bgcolor='rgb(240,240,240)'><td>Seat 2: &quot;Bob&quot;</td></tr></table></body></html>");
  EXPECT_EQ(DecodeHandHistory(Fixture("cash_6max_showdown.xml")).BeforeFirst('\n'),
            "Harbor Poker Hand #4410001: Hold'em No Limit ($0.50/$1.00) - 2026/11/02 21:14:07");
  // A record that carries no history text decodes to an empty string.
  EXPECT_EQ(DecodeHandHistory(Fixture("tournament_antes.xml")), "");
}

TEST(CopyHand, EachButtonSendsCode13WithItsFormatAndTheRecord) {
  std::vector<HudCommand> sent;
  // Collects, in order, every command sent while the test runs.
  Connection connection = MenuCommandSignal.connect([&](const HudCommand& command) { sent.push_back(command); });
  avHandFormatter holder;
  holder.CopyHandForum();  // nothing shown yet: an empty record
  const wxString record = Fixture("cash_6max_showdown.xml");
  holder.SetRecord(record);
  holder.CopyHandForum();
  holder.CopyHandRich();
  holder.CopyHandRaw();
  holder.SetRecord(wxString('x', 70000));  // longer than a string argument holds: refused, not cut
  holder.CopyHandRaw();
  // There are four requests, not five: the empty record is still sent, and the 70000-character one
  // is not.
  ASSERT_EQ(sent.size(), 4u);
  // Forum sends format 0, rich sends 1 and raw sends 2.
  const int formats[] = {0, 0, 1, 2};
  for (size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(sent[i].Code(), HUD_CMD_COPY_HAND);
    EXPECT_EQ(sent[i].GetByteArg(0), formats[i]);
    // The first request carries the empty record; the rest carry the fixture text unchanged.
    EXPECT_EQ(sent[i].GetStringArg(1), i == 0 ? wxString() : record);
  }
}

}  // namespace
}  // namespace hands_test
