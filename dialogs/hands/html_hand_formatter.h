#pragma once
// HtmlHandFormatter: a hand as an HTML page for the formatter panel. Each
// event appends a fragment to the page text; posts and actions are written
// as comma-separated lists that GetResult turns into paragraphs. The display
// settings ("HandFormatting") decide names, results, card sizes, amounts and
// rake; they are read as the page is written.
//
// Everything that comes from the record is put into the page escaped (names,
// final hands, messages, the currency text), and a card reaches an image path
// only when it is a short letter-and-digit code.

#include <wx/string.h>

#include "core/shared_array.h"
#include "dialogs/hands/hand_formatter.h"

struct PlayerRecord {
  wxString name;         // as the record gives it: the key of every lookup
  wxString displayName;  // HTML text that stands for the player
  wxString markupOpen;
  wxString markupClose;
  wxString finalHand;   // HTML text
  wxString finalHand2;  // HTML text
  bool shown = false;   // the showdown block is written
};

// The name of a position code at a table of `count` players ("BTN", "CO",
// ..., "BB", "SB"), or "INVALID POS". Codes: 0 button, 1 to 7 seats further
// back, 8 big blind, 9 small blind.
wxString GetPositionName(int count, int code, bool smallBlindPresent);

class HtmlHandFormatter : public HandFormatter {
 public:
  // The page: "<html><body>" + the trimmed text + "</body></html>". Asked
  // once, after the hand is read.
  wxString GetResult() override;
  void OnHandInfo(wxString gameType, wxString tableType, wxString limit, int playerCount, double bbUnit) override;
  void OnPlayer(wxString name, double chips, int seat, int position, bool winner, bool hero, wxString finalHand,
                wxString finalHand2, bool smallBlindPresent) override;
  void OnAntePost(wxString player, double amount, bool allIn) override;
  void OnAntesSummary(double amount, int count) override;
  void OnPostSmallBlind(wxString player, double amount, bool allIn) override;
  void OnPostBigBlind(wxString player, double amount, bool allIn) override;
  void OnPostDeadBlind(wxString player, double amount, bool allIn) override;
  void OnStraddle(wxString player, double amount, bool allIn) override;
  void OnJackpotContribution(wxString player, double amount) override;
  void OnPostsDone() override;
  void OnRaise(wxString player, double amount, bool allIn) override;
  void OnCall(wxString player, double amount, bool allIn) override;
  void OnBet(wxString player, double amount, bool allIn) override;
  void OnFold(wxString player) override;
  void OnCheck(wxString player) override;
  void OnHoleCards(wxString cards, wxString player, double pot) override;
  void OnFlop(wxString cards, double pot, int players, bool runTwice) override;
  void OnTurn(wxString cards, double pot, int players, bool runTwice) override;
  void OnRiver(wxString cards, double pot, int players, bool runTwice) override;
  wxString FormatEquityText(double value) override;
  void OnNote(const wxString& note) override;
  void OnShowdown(wxString player, wxString cards, bool mucked, const DoubleList& equity, const DoubleList& equity2,
                  const DoubleList& potSizes, const DoubleList& potEquity, const DoubleList& potEquity2,
                  int allIns) override;
  void OnWinner(wxString player, double amount, double rake) override;
  void OnMessage(const wxString& player, const wxString& text) override;
  void OnMessageText(const wxString& text) override;
  void OnRunItTwice() override;

  // Index of the first record of that name, 0 when none.
  int FindPlayer(const wxString& name) const;
  // The first record's display name, or the name itself (escaped).
  wxString GetDisplayName(const wxString& name) const;
  wxString GetNameMarkupOpen(const wxString& name) const;
  wxString GetNameMarkupClose(const wxString& name) const;
  // The card images of a blank-separated card text; codes that are not card
  // codes are left out.
  wxString FormatCards(const wxString& cards) const;

 private:
  const PlayerRecord* Find(const wxString& name) const;
  void AppendEntry(const wxString& entry);
  void AppendAction(const wxString& player, const wxString& verb, double amount, bool allIn);
  void AppendStreet(const char* format, const wxString& cards, double pot, int players, bool runTwice);
  void BlankLineBeforeResults();

  wxString page_;
  int playerCount_ = 0;
  SharedArray<PlayerRecord> players_;
  bool pendingBreak_ = false;
};
