/*
 * Shared fixtures for the hand tests. HandSettingsTest points the configuration file and data
 * directory at a per-test TempTree in SetUp and clears both in TearDown, so each test reads and
 * writes its own files; the record tests derive from it. TranscriptFormatter is passed to
 * avHandFormatter::Format as the formatter and turns every callback into one transcript line. A
 * test can then compare the whole call sequence as text, or read the base fields after the run.
 */
#pragma once
// Helpers for the hand dialog tests: a private configuration file and data
// folder per test, the fixture records, and a formatter that writes every
// call down as one line of a transcript.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include <wx/string.h>

#include "core/tracker_options.h"
#include "dialogs/hands/hand_formatter.h"
#include "support/temp_tree.h"

// Failures show texts as text.
inline void PrintTo(const wxString& text, std::ostream* os) { *os << '"' << text.utf8_string() << '"'; }

namespace hands_test {

inline std::string ReadTextFile(const std::string& path) {
  // Binary mode keeps every byte, line endings included. A file that cannot be opened reads as an
  // empty string.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The data folder is fixed at build time through HUD_TEST_DATA_DIR.
inline std::string FixturePath(const std::string& name) { return std::string(HUD_TEST_DATA_DIR) + "/hands/" + name; }

inline wxString Fixture(const std::string& name) { return wxString::FromUTF8(ReadTextFile(FixturePath(name))); }

// Each name has a .xml record and, beside it, a .transcript of the expected calls.
inline const char* const kFixtures[] = {"cash_6max_showdown", "allin_sidepots_run_twice", "tournament_antes"};

// A configuration file and a data folder of the test's own, named through
// the tracker options and forgotten at the end.
class HandSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before any setting is read, so the settings functions use this file, and a file that
    // does not exist yet gives the defaults.
    SetConfigFile(wxString::FromUTF8(tree_.Path("hud.ini")));
    // Creates the data folder, under which deck paths for card images are built.
    SetDataDirectory(wxString::FromUTF8(tree_.MakeDir("data")));
  }
  void TearDown() override {
    // Empty names detach the tracker options from this test's files.
    SetConfigFile("");
    SetDataDirectory("");
  }
  std::string Ini() const { return tree_.Read("hud.ini"); }
  // The theme path of a card image as the page writes it.
  std::string DeckPath(const std::string& file) const { return tree_.Path("data/Themes/Default/Deck/" + file); }

  TempTree tree_;
};

// Writes each call as "Name arg | arg | ...": texts in brackets, numbers
// with two decimals, flags as 0 or 1, lists as {a,b,c}.
class TranscriptFormatter : public HandFormatter {
 public:
  wxString transcript;

  wxString GetResult() override { return transcript; }
  void OnSite(wxString site) override { Line("OnSite", T(site)); }
  void OnHandInfo(wxString gameType, wxString tableType, wxString limit, int playerCount, double bbUnit) override {
    // The base call runs first so that the fields BaseFields reports reflect this header.
    HandFormatter::OnHandInfo(gameType, tableType, limit, playerCount, bbUnit);
    Line("OnHandInfo", T(gameType), T(tableType), T(limit), N(playerCount), D(bbUnit));
  }
  void OnPlayer(wxString name, double chips, int seat, int position, bool winner, bool hero, wxString finalHand,
                wxString finalHand2, bool smallBlindPresent) override {
    Line("OnPlayer", T(name), D(chips), N(seat), N(position), N(winner), N(hero), T(finalHand), T(finalHand2),
         N(smallBlindPresent));
  }
  void OnAntePost(wxString p, double a, bool allIn) override { Line("OnAntePost", T(p), D(a), N(allIn)); }
  void OnAntesSummary(double amount, int count) override { Line("OnAntesSummary", D(amount), N(count)); }
  void OnPostSmallBlind(wxString p, double a, bool allIn) override { Line("OnPostSmallBlind", T(p), D(a), N(allIn)); }
  void OnPostBigBlind(wxString p, double a, bool allIn) override { Line("OnPostBigBlind", T(p), D(a), N(allIn)); }
  void OnPostDeadBlind(wxString p, double a, bool allIn) override { Line("OnPostDeadBlind", T(p), D(a), N(allIn)); }
  void OnStraddle(wxString p, double a, bool allIn) override { Line("OnStraddle", T(p), D(a), N(allIn)); }
  void OnJackpotContribution(wxString p, double a) override { Line("OnJackpotContribution", T(p), D(a)); }
  void OnPostsDone() override { Line("OnPostsDone"); }
  void OnRaise(wxString p, double a, bool allIn) override { Line("OnRaise", T(p), D(a), N(allIn)); }
  void OnCall(wxString p, double a, bool allIn) override { Line("OnCall", T(p), D(a), N(allIn)); }
  void OnBet(wxString p, double a, bool allIn) override { Line("OnBet", T(p), D(a), N(allIn)); }
  void OnFold(wxString p) override { Line("OnFold", T(p)); }
  void OnCheck(wxString p) override { Line("OnCheck", T(p)); }
  void OnHoleCards(wxString cards, wxString p, double pot) override { Line("OnHoleCards", T(cards), T(p), D(pot)); }
  void OnFlop(wxString c, double pot, int n, bool twice) override { Line("OnFlop", T(c), D(pot), N(n), N(twice)); }
  void OnTurn(wxString c, double pot, int n, bool twice) override { Line("OnTurn", T(c), D(pot), N(n), N(twice)); }
  void OnRiver(wxString c, double pot, int n, bool twice) override { Line("OnRiver", T(c), D(pot), N(n), N(twice)); }
  // Equity texts come out as plain two-decimal numbers, so transcripts do not depend on the base
  // formatting.
  wxString FormatEquityText(double value) override { return D(value); }
  void OnNote(const wxString& note) override { Line("OnNote", T(note)); }
  void OnShowdown(wxString player, wxString cards, bool mucked, const DoubleList& e1, const DoubleList& e2,
                  const DoubleList& sizes, const DoubleList& potEq, const DoubleList& potEq2, int allIns) override {
    Line("OnShowdown", T(player), T(cards), N(mucked), L(e1), L(e2), L(sizes), L(potEq), L(potEq2), N(allIns));
  }
  void OnWinner(wxString p, double amount, double rake) override { Line("OnWinner", T(p), D(amount), D(rake)); }
  void OnMessage(const wxString& p, const wxString& text) override { Line("OnMessage", T(p), T(text)); }
  void OnMessageText(const wxString& text) override { Line("OnMessageText", T(text)); }
  void OnRunItTwice() override { Line("OnRunItTwice"); }

  // Also notes the base fields that the reader and OnHandInfo change.
  wxString BaseFields() const {
    // With no header read, this gives bigBlind=1.00 chipGame=0 site=[] gameType=[].
    return wxString::Format("bigBlind=%s chipGame=%d site=[%s] gameType=[%s]", D(bigBlind), chipGame, site, gameType);
  }

 private:
  static wxString T(const wxString& text) { return "[" + text + "]"; }
  static wxString N(int value) { return wxString::Format("%d", value); }
  // FromCDouble always writes a dot as the decimal mark, whatever the locale.
  static wxString D(double value) { return wxString::FromCDouble(value, 2); }
  static wxString L(const DoubleList& list) {
    wxString out = "{";
    // Commas go only between items, so the list 0.5 and -1 becomes {0.50,-1.00} and an empty list
    // becomes {}.
    for (int i = 0; i < list.size(); ++i) out += (i ? "," : "") + D(list[i]);
    return out + "}";
  }
  template <class... Args>
  void Line(const char* name, const Args&... args) {
    transcript += name;
    [[maybe_unused]] const char* separator = " ";
    ((transcript += separator + wxString(args), separator = " | "), ...);
    transcript += "\n";
  }
};

}  // namespace hands_test
