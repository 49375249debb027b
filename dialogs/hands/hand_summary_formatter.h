#pragma once
// HandSummaryFormatter: a formatter that writes nothing but the hand's entry
// in the viewer's list, from the summary the reader gathers. A walk that
// also shows the page leaves the same summary in the page's formatter, so a
// hand shown as it arrives is read once for both.

#include <wx/string.h>

#include "dialogs/hands/hand_formatter.h"

// The list entry of a summary: "[hole cards] amount winner(s)", or
// "[hand number]" when it names no winner with an amount.
wxString HandEntryText(const HandSummary& summary);
// The same, read from a record.
wxString HandEntryText(const wxString& record);

class HandSummaryFormatter final : public HandFormatter {
 public:
  wxString GetResult() override { return HandEntryText(summary); }
  void OnPlayer(wxString, double, int, int, bool, bool, wxString, wxString, bool) override {}
  void OnAntePost(wxString, double, bool) override {}
  void OnAntesSummary(double, int) override {}
  void OnPostSmallBlind(wxString, double, bool) override {}
  void OnPostBigBlind(wxString, double, bool) override {}
  void OnPostDeadBlind(wxString, double, bool) override {}
  void OnStraddle(wxString, double, bool) override {}
  void OnJackpotContribution(wxString, double) override {}
  void OnPostsDone() override {}
  void OnRaise(wxString, double, bool) override {}
  void OnCall(wxString, double, bool) override {}
  void OnBet(wxString, double, bool) override {}
  void OnFold(wxString) override {}
  void OnCheck(wxString) override {}
  void OnHoleCards(wxString, wxString, double) override {}
  void OnFlop(wxString, double, int, bool) override {}
  void OnTurn(wxString, double, int, bool) override {}
  void OnRiver(wxString, double, int, bool) override {}
  wxString FormatEquityText(double) override { return wxString(); }
  void OnNote(const wxString&) override {}
  void OnShowdown(wxString, wxString, bool, const DoubleList&, const DoubleList&, const DoubleList&, const DoubleList&,
                  const DoubleList&, int) override {}
  void OnWinner(wxString, double, double) override {}
  void OnMessage(const wxString&, const wxString&) override {}
  void OnMessageText(const wxString&) override {}
  void OnRunItTwice() override {}
};
