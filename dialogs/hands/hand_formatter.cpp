/*
 * Provides the shared parts of HandFormatter: it reads the big blind from the stakes text, stores
 * the site, and formats amounts in big blinds, chips or currency.
 */
#include "dialogs/hands/hand_formatter.h"

#include "core/number_utils.h"
#include "core/text_utils.h"
#include "dialogs/hands/hand_format_settings.h"

void HandFormatter::OnHandInfo(wxString gameType_, wxString tableType, wxString limit, int playerCount, double bbUnit) {
  (void)playerCount;
  // Every table type other than "Cash" counts as a chip game.
  chipGame = tableType != "Cash";
  gameType = gameType_;
  // "0.50/1 NL" names the big blind after the slash (up to a blank or the
  // end); "100 NL" before the blank.
  if (limit.Contains("/"))
    bigBlind = ToDouble(limit.AfterFirst('/').BeforeFirst(' '), 0);
  else
    bigBlind = ToDouble(limit.Contains(" ") ? limit.BeforeFirst(' ') : wxString(), 0);
  // A big blind below 0.001 is replaced by bbUnit, so FormatAmount never divides by a near-zero
  // value.
  if (bigBlind < 0.001) bigBlind = bbUnit;
}

void HandFormatter::SetSite(const wxString& site_) {
  // The address check skips assigning the field to itself when SetSite is passed this object's own
  // site.
  if (&site_ != &site) site = site_;
  OnSite(site_);
}

wxString FormatBigBlinds(double value) {
  wxString text = wxString::FromCDouble(value, 2);
  // Only the whole ".00" or a single trailing zero is removed, so 1.1 gives "1.10" and then "1.1
  // BB", while 1.25 stays "1.25 BB".
  if (text.EndsWith(".00"))
    text.RemoveLast(3);
  else if (text.EndsWith("0"))
    text.RemoveLast(1);
  return text + " BB";
}

wxString HandFormatter::FormatAmount(double amount) const {
  // The BB setting is read from the config on each call, and a zero big blind falls through to
  // chips or currency.
  if (GetHandSetting(hand_setting::kDisplayChipsInBB) && bigBlind != 0) return FormatBigBlinds(amount / bigBlind);
  if (chipGame) return FormatNumber(0, amount);
  return FormatPrefixedNumber(currencyPrefix, amount, 2);
}
