/*
 * Builds the viewer's list entry for a hand from its summary: the distinct winners in record order
 * with their amount, prefixed by the hero's hole cards when known, or the hand number when no
 * winner can be named. The record overload gets the summary by walking the record with a
 * HandSummaryFormatter, whose callbacks do nothing.
 */
#include "dialogs/hands/hand_summary_formatter.h"

#include "core/number_utils.h"
#include "core/text_utils.h"
#include "dialogs/hands/hand_record_reader.h"

namespace {

// Removes every ".00", so "$5.00" becomes "$5".
wxString WithoutZeroCents(const wxString& text) { return ReplaceAll(text, ".00", ""); }

}  // namespace

wxString HandEntryText(const HandSummary& summary) {
  // Each winner once, in record order; a winner's later pots do not count.
  SharedArray<wxString> names;
  wxString firstAmount;
  double sum = 0;
  for (const HandSummary::Winner& winner : summary.winners) {
    bool seen = false;
    for (const wxString& known : names) seen = seen || known == winner.player;
    if (seen) continue;
    if (names.empty()) firstAmount = winner.amount;
    names.push_back(winner.player);
    // A winner seen before is skipped, so the split-pot sum counts only each winner's first pot.
    sum += ToDouble(winner.amount, 0);
  }
  const bool cash = summary.tableType == "Cash";
  // Only cash games take a currency, the first character of the limit text. A single tournament
  // winner is shown with "$" and no decimals, while a tournament split pot has no prefix.
  const wxString currency = cash ? summary.limit.Left(1) : wxString();

  wxString who, amountPart, amountText;
  if (names.size() == 1) {
    who = names[0];
    amountText = firstAmount;
    // For example, a cash winner of 12.50 under a limit starting with "$" gives "$12.50", and one
    // of 12.00 gives "$12".
    amountPart = cash ? WithoutZeroCents(FormatPrefixedNumber(currency, ToDouble(firstAmount, 0), 2))
                      : FormatPrefixedNumber("$", ToDouble(firstAmount, 0), 0);
  } else {
    for (int i = 0; i < names.size(); ++i) who += (i ? ", " : "") + names[i];
    amountPart = "[" + WithoutZeroCents(FormatPrefixedNumber(currency, sum, 2)) + " Split Pot]";
    amountText = amountPart;
  }
  // With no winner, or a single winner whose amount text is empty, the entry falls back to the
  // hand number in brackets.
  wxString entry = !who.empty() && !amountText.empty() ? amountPart + " " + who : "[" + summary.handNumber + "]";
  if (!summary.heroCards.empty()) entry = "[" + summary.heroCards + "] " + entry;
  return entry;
}

wxString HandEntryText(const wxString& record) {
  auto summary = MakeShared<HandSummaryFormatter>();
  avHandFormatter::Format(record, summary);
  return summary->GetResult();
}
