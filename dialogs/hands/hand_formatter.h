#pragma once
// HandFormatter: what a hand record is turned into, event by event. The
// reader (hand_record_reader.h) walks a record and calls these operations in
// record order; an implementation builds its output and hands it out with
// GetResult. A formatter serves one hand: the reader sets fields of the base
// (run-it-twice, big blind, chip game, the hand's summary) as it goes.

#include <vector>

#include <wx/string.h>

#include "core/shared_array.h"

using DoubleList = SharedArray<double>;

// What a hand's entry in the viewer's list is made of, gathered by the
// reader in the same walk that feeds a formatter, whichever it is.
struct HandSummary {
  struct Winner {
    wxString player;
    wxString amount;  // as the record writes it; empty when it names none
  };
  wxString handNumber;  // of the hand header
  wxString tableType;
  wxString limit;
  wxString heroCards;  // of the first hole cards
  bool heroCardsRead = false;
  std::vector<Winner> winners;  // every winner element, in record order
};

class HandFormatter {
 public:
  virtual ~HandFormatter() = default;

  virtual wxString GetResult() = 0;
  virtual void OnSite(wxString site) { (void)site; }
  // The hand header. The base keeps the chip-game flag, the game type and
  // the big blind (from the stakes text, else bbUnit); an override calls it.
  virtual void OnHandInfo(wxString gameType, wxString tableType, wxString limit, int playerCount, double bbUnit);
  virtual void OnPlayer(wxString name, double chips, int seat, int position, bool winner, bool hero, wxString finalHand,
                        wxString finalHand2, bool smallBlindPresent) = 0;
  virtual void OnAntePost(wxString player, double amount, bool allIn) = 0;
  virtual void OnAntesSummary(double amount, int count) = 0;
  virtual void OnPostSmallBlind(wxString player, double amount, bool allIn) = 0;
  virtual void OnPostBigBlind(wxString player, double amount, bool allIn) = 0;
  virtual void OnPostDeadBlind(wxString player, double amount, bool allIn) = 0;
  virtual void OnStraddle(wxString player, double amount, bool allIn) = 0;
  virtual void OnJackpotContribution(wxString player, double amount) = 0;
  virtual void OnPostsDone() = 0;
  virtual void OnRaise(wxString player, double amount, bool allIn) = 0;
  virtual void OnCall(wxString player, double amount, bool allIn) = 0;
  virtual void OnBet(wxString player, double amount, bool allIn) = 0;
  virtual void OnFold(wxString player) = 0;
  virtual void OnCheck(wxString player) = 0;
  virtual void OnHoleCards(wxString cards, wxString player, double pot) = 0;
  virtual void OnFlop(wxString cards, double pot, int players, bool runTwice) = 0;
  virtual void OnTurn(wxString cards, double pot, int players, bool runTwice) = 0;
  virtual void OnRiver(wxString cards, double pot, int players, bool runTwice) = 0;
  virtual wxString FormatEquityText(double value) = 0;
  virtual void OnNote(const wxString& note) = 0;
  virtual void OnShowdown(wxString player, wxString cards, bool mucked, const DoubleList& equity,
                          const DoubleList& equity2, const DoubleList& potSizes, const DoubleList& potEquity,
                          const DoubleList& potEquity2, int allIns) = 0;
  virtual void OnWinner(wxString player, double amount, double rake) = 0;
  virtual void OnMessage(const wxString& player, const wxString& text) = 0;
  virtual void OnMessageText(const wxString& text) = 0;
  virtual void OnRunItTwice() = 0;

  // Stores the site and reports it with OnSite.
  void SetSite(const wxString& site);
  // An amount as the page shows it: in big blinds when "DisplayChipsInBB" is
  // on (and the big blind is known), else whole chips for a chip game, else
  // the currency prefix and two decimals.
  wxString FormatAmount(double amount) const;

  HandSummary summary;
  bool runItTwiceAnnounced = false;
  double bigBlind = 1.0;
  bool chipGame = false;
  wxString gameType;
  wxString currencyPrefix;
  wxString site;
};

// An amount already in big blinds: "%.2f" without a trailing ".00" or "0",
// then " BB" (3 -> "3 BB", 2.5 -> "2.5 BB").
wxString FormatBigBlinds(double value);
