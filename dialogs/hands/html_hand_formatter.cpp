/*
 * Renders one hand as an HTML page. Each event callback appends a fragment to page_, and GetResult
 * wraps the text once at the end. OnHandInfo must come first, because it sets the player count
 * that OnPlayer uses to name positions. OnPlayer must run for a player before that player's
 * actions, because every later line looks up the player's PlayerRecord for its display name and
 * its hero or winner markup. Posts and actions are written as "entry, " pieces that GetResult
 * turns into paragraphs. Showdown and winner lines are left out when results are hidden, and each
 * record's showdown block is written at most once.
 */
#include "dialogs/hands/html_hand_formatter.h"

#include <array>

#include "core/data_folders.h"
#include "core/number_utils.h"
#include "core/text_utils.h"
#include "dialogs/hands/hand_format_settings.h"
#include "dialogs/hands/html_text.h"

namespace {

// Seats from the button backwards, per player count (2 to 10): with a small
// blind, then without one.
constexpr std::array<std::array<const char*, 10>, 9> kWithSmallBlind{{
    {"BB", "SB"},
    {"BTN", "BB", "SB"},
    {"BTN", "CO", "BB", "SB"},
    {"BTN", "CO", "UTG", "BB", "SB"},
    {"BTN", "CO", "MP", "UTG", "BB", "SB"},
    {"BTN", "CO", "MP", "UTG+1", "UTG", "BB", "SB"},
    {"BTN", "CO", "MP+1", "MP", "UTG+1", "UTG", "BB", "SB"},
    {"BTN", "CO", "MP+2", "MP+1", "MP", "UTG+1", "UTG", "BB", "SB"},
    {"BTN", "CO", "MP+2", "MP+1", "MP", "UTG+2", "UTG+1", "UTG", "BB", "SB"},
}};
// Row count - 2 holds one name per position index. Slots past count stay null and are never read,
// because GetPositionName rejects any index >= count.
constexpr std::array<std::array<const char*, 10>, 9> kWithoutSmallBlind{{
    {"BTN", "BB"},
    {"BTN", "UTG", "BB"},
    {"BTN", "CO", "UTG", "BB"},
    {"BTN", "CO", "MP", "UTG", "BB"},
    {"BTN", "CO", "MP", "UTG+1", "UTG", "BB"},
    {"BTN", "CO", "MP+1", "MP", "UTG+1", "UTG", "BB"},
    {"BTN", "CO", "MP+1", "MP", "UTG+2", "UTG+1", "UTG", "BB"},
    {"BTN", "CO", "MP+2", "MP+1", "MP", "UTG+2", "UTG+1", "UTG", "BB"},
    {"BTN", "CO", "MP+2", "MP+1", "MP", "UTG+2", "UTG+1", "UTG", "BB", "SB"},
}};

wxString AllInText(bool allIn) { return allIn ? " and is all-in" : ""; }

}  // namespace

// Codes 0 to 7 index the row directly. Code 8 maps to the second-to-last slot when a small blind
// is present and to the last slot otherwise, and code 9 always maps to the last slot. With 6
// players and a small blind, code 2 gives "MP", code 8 gives index 4 "BB" and code 9 gives index 5
// "SB". Code 5 at a 3-player table gives index 5 >= 3, so the result is "INVALID POS".
wxString GetPositionName(int count, int code, bool smallBlindPresent) {
  int index = code;
  if (code == 8) index = smallBlindPresent ? count - 2 : count - 1;
  if (code == 9) index = count - 1;
  // The range checks run before the lookup, so no row or slot outside the arrays is ever read.
  if (count < 2 || count > 10 || index < 0 || index >= count) return "INVALID POS";
  const auto& rows = smallBlindPresent ? kWithSmallBlind : kWithoutSmallBlind;
  return rows[static_cast<size_t>(count - 2)][static_cast<size_t>(index)];
}

wxString HtmlHandFormatter::GetResult() {
  // Trims outer whitespace and drops leading breaks. It then turns each list's trailing ", " plus
  // the break that follows it into a paragraph break, so "<br>A posts SB 1, B posts BB 2, <br>"
  // becomes "A posts SB 1, B posts BB 2<br><br>" before wrapping. page_ itself is rewritten, so a
  // second call would wrap the page again.
  page_.Trim(true).Trim(false);
  while (page_.StartsWith("<br>")) page_.Remove(0, 4);
  page_ = "<html><body>" + ReplaceAll(page_, ", <br>", "<br><br>") + "</body></html>";
  return page_;
}

void HtmlHandFormatter::OnHandInfo(wxString gameType, wxString tableType, wxString limit, int playerCount,
                                   double bbUnit) {
  // For cash tables, the first character of the limit text, escaped, becomes the currency prefix.
  // Other tables and an empty limit get an empty prefix.
  currencyPrefix = tableType == "Cash" && !limit.empty() ? EscapeHtmlTags(limit.Left(1)) : wxString();
  // Must be set before any OnPlayer, which names positions from this count.
  playerCount_ = playerCount;
  // Makes the first post or ante line start on a new line.
  pendingBreak_ = true;
  HandFormatter::OnHandInfo(gameType, tableType, limit, playerCount, bbUnit);
}

void HtmlHandFormatter::OnPlayer(wxString name, double chips, int /*seat*/, int position, bool winner, bool hero,
                                 wxString finalHand, wxString finalHand2, bool smallBlindPresent) {
  // The record is kept even when names are hidden, so later lines still find the player's markup
  // and display name.
  PlayerRecord record;
  record.name = name;
  record.displayName = EscapeHtmlTags(name);
  record.finalHand = EscapeHtmlTags(finalHand);
  record.finalHand2 = EscapeHtmlTags(finalHand2);
  if (hero) {
    record.markupOpen = "<b>";
    record.markupClose = "</b>";
  }
  // Winner markup nests inside the hero's bold: a winning hero opens with "<b><font ...>" and
  // closes with "</font></b>".
  if (winner) {
    record.markupOpen += "<font color=\"#00AA00\">";
    record.markupClose = "</font>" + record.markupClose;
  }
  const wxString positionName = GetPositionName(playerCount_, position, smallBlindPresent);
  // A masked name shows as "Hero" for the hero and as the position name, such as "CO", for
  // everyone else.
  if (GetHandSetting(hand_setting::kDisplayMaskPlayerNames)) record.displayName = hero ? "Hero" : positionName;
  players_.push_back(record);
  if (GetHandSetting(hand_setting::kDisplayHidePlayerNames)) return;
  // Appended after push_back so the lookups find this record; if two players share a name, every
  // lookup returns the first one. The line reads like "name (BTN): amount<br>".
  page_ += GetNameMarkupOpen(name) + GetDisplayName(name) + " (" + positionName + "): " + FormatAmount(chips) +
           GetNameMarkupClose(name) + "<br>";
}

// Linear search by the raw record name; the first match wins.
const PlayerRecord* HtmlHandFormatter::Find(const wxString& name) const {
  for (const PlayerRecord& record : players_)
    if (record.name == name) return &record;
  return nullptr;
}

int HtmlHandFormatter::FindPlayer(const wxString& name) const {
  for (int i = 0; i < players_.size(); ++i)
    if (players_[i].name == name) return i;
  // An unknown name yields 0, so callers index the first record. OnShowdown checks that players_
  // is not empty before indexing.
  return 0;
}

wxString HtmlHandFormatter::GetDisplayName(const wxString& name) const {
  const PlayerRecord* record = Find(name);
  return record ? record->displayName : EscapeHtmlTags(name);
}

wxString HtmlHandFormatter::GetNameMarkupOpen(const wxString& name) const {
  const PlayerRecord* record = Find(name);
  return record ? record->markupOpen : wxString();
}

wxString HtmlHandFormatter::GetNameMarkupClose(const wxString& name) const {
  const PlayerRecord* record = Find(name);
  return record ? record->markupClose : wxString();
}

wxString HtmlHandFormatter::FormatCards(const wxString& cards) const {
  const bool small = GetHandSetting(hand_setting::kDisplaySmallCards);
  // Large cards start on a new line, while small cards stay inline after the preceding text.
  wxString out = small ? "" : "<br>";
  for (const wxString& code : SplitTokens(cards, " ")) {
    if (!IsCardCode(code)) continue;  // never a path of the tracker's choosing
    const wxString path = GetThemeFilePath((small ? "Deck/mini_" : "Deck/card_") + code + ".png");
    // The path goes inside a quoted attribute, so quotes are escaped as well.
    out += " <img src=\"" + EscapeHtmlFully(path) + "\" border=\"0\" class=\"inlineimg\" />";
  }
  return out;
}

// Posts and actions.

void HtmlHandFormatter::AppendEntry(const wxString& entry) {
  // pendingBreak_ puts one "<br>" before the first entry after OnHandInfo. Every entry ends in ",
  // ", which GetResult turns into a paragraph break when a "<br>" follows it.
  if (pendingBreak_) {
    pendingBreak_ = false;
    page_ += "<br>";
  }
  page_ += entry + ", ";
}

void HtmlHandFormatter::AppendAction(const wxString& player, const wxString& verb, double amount, bool allIn) {
  AppendEntry(GetNameMarkupOpen(player) + GetDisplayName(player) + verb + FormatAmount(amount) + AllInText(allIn) +
              GetNameMarkupClose(player));
}

void HtmlHandFormatter::OnAntePost(wxString player, double amount, bool allIn) {
  AppendAction(player, " posts ante ", amount, allIn);
}

void HtmlHandFormatter::OnAntesSummary(double amount, int count) {
  // The same pending-break step as in AppendEntry, written inline.
  if (pendingBreak_) {
    pendingBreak_ = false;
    page_ += "<br>";
  }
  // A count of 1 gives "1 player posts ante of X, ", and a count of 3 gives "3 players post ante
  // of X, ".
  page_ += wxString::Format("%d player%s post%s ante of %s, ", count, count > 1 ? "s" : "", count > 1 ? "" : "s",
                            FormatAmount(amount));
}

void HtmlHandFormatter::OnPostSmallBlind(wxString player, double amount, bool allIn) {
  AppendAction(player, " posts SB ", amount, allIn);
}
void HtmlHandFormatter::OnPostBigBlind(wxString player, double amount, bool allIn) {
  AppendAction(player, " posts BB ", amount, allIn);
}
void HtmlHandFormatter::OnPostDeadBlind(wxString player, double amount, bool allIn) {
  AppendAction(player, " posts penalty blind ", amount, allIn);
}
void HtmlHandFormatter::OnStraddle(wxString player, double amount, bool allIn) {
  AppendAction(player, " straddles ", amount, allIn);
}
void HtmlHandFormatter::OnRaise(wxString player, double amount, bool allIn) {
  AppendAction(player, " raises to ", amount, allIn);
}
void HtmlHandFormatter::OnCall(wxString player, double amount, bool allIn) {
  AppendAction(player, " calls ", amount, allIn);
}
void HtmlHandFormatter::OnBet(wxString player, double amount, bool allIn) {
  AppendAction(player, " bets ", amount, allIn);
}

void HtmlHandFormatter::OnJackpotContribution(wxString player, double amount) {
  AppendEntry(GetNameMarkupOpen(player) + GetDisplayName(player) + " contributes " + FormatAmount(amount) +
              " to the Bad Beat Jackpot" + GetNameMarkupClose(player));
}

void HtmlHandFormatter::OnFold(wxString player) {
  // Only the italic word is written here, with no name, inside the player's markup.
  AppendEntry(GetNameMarkupOpen(player) + "<i>fold</i>" + GetNameMarkupClose(player));
}

void HtmlHandFormatter::OnCheck(wxString player) {
  AppendEntry(GetNameMarkupOpen(player) + GetDisplayName(player) + " checks" + GetNameMarkupClose(player));
}

// Closes the post list, so its last ", " becomes a paragraph break in GetResult.
void HtmlHandFormatter::OnPostsDone() { page_ += "<br>"; }

// Cards and streets.

void HtmlHandFormatter::OnHoleCards(wxString cards, wxString player, double /*pot*/) {
  page_ += "<br>" + GetNameMarkupOpen(player) + "Dealt to " + GetDisplayName(player) + ":<br>" + FormatCards(cards) +
           GetNameMarkupClose(player) + "<br>";
}

void HtmlHandFormatter::AppendStreet(const char* format, const wxString& cards, double pot, int players,
                                     bool runTwice) {
  // The format's %s takes " #2" on a second run, so a run-twice flop reads "<br>Flop #2 (pot, 3
  // players):<br>" followed by its cards.
  page_ += wxString::Format(format, runTwice ? " #2" : "");
  page_ += " (" + FormatAmount(pot) + ", " + wxString::Format("%d", players) + " players):<br>";
  page_ += FormatCards(cards) + "<br>";
}

void HtmlHandFormatter::OnFlop(wxString cards, double pot, int players, bool runTwice) {
  AppendStreet("<br>Flop%s", cards, pot, players, runTwice);
}
void HtmlHandFormatter::OnTurn(wxString cards, double pot, int players, bool runTwice) {
  AppendStreet("<br>Turn%s", cards, pot, players, runTwice);
}
void HtmlHandFormatter::OnRiver(wxString cards, double pot, int players, bool runTwice) {
  AppendStreet("<br>River%s", cards, pot, players, runTwice);
}

void HtmlHandFormatter::OnRunItTwice() { page_ += "<b>Players agreed to run it twice.</b><br>"; }

// Showdown, winners and messages.

wxString HtmlHandFormatter::FormatEquityText(double value) {
  const wxString text = FormatPercent(value);
  // Negative values are written in grey; all others are plain.
  return value < 0 ? "<FONT COLOR=\"#808080\">" + text + "</FONT>" : text;
}

void HtmlHandFormatter::BlankLineBeforeResults() {
  // Adds a break only when the page does not already end in a blank line, so result blocks are
  // separated by exactly one blank line.
  if (!page_.EndsWith("<br><br>")) page_ += "<br>";
}

void HtmlHandFormatter::OnShowdown(wxString player, wxString cards, bool mucked, const DoubleList& equity,
                                   const DoubleList& equity2, const DoubleList& potSizes, const DoubleList& potEquity,
                                   const DoubleList& potEquity2, int allIns) {
  // Hidden results write nothing, and the record is not marked as shown.
  if (GetHandSetting(hand_setting::kDisplayHideResults)) return;
  BlankLineBeforeResults();
  if (players_.empty()) {
    page_ += "<br><font color=\"#FF0000\">SHOWDOWN HISTORY ERROR</font>";
    return;
  }
  // An unknown name takes the first record, because FindPlayer returns 0. Once a record is shown,
  // later showdowns for it write nothing.
  PlayerRecord& record = players_[FindPlayer(player)];
  if (record.shown) return;
  // Without a final hand, only a break follows the cards.
  const wxString finalText =
      record.finalHand.empty() ? wxString("<br>") : "<br><font color=\"#0000AA\">(" + record.finalHand + ")</font>";
  page_ += GetNameMarkupOpen(player) + GetDisplayName(player) + (mucked ? " mucks" : " shows") +
           GetNameMarkupClose(player) + ":<br>" + FormatCards(cards) + finalText;

  // Three equities per pot (preflop, flop, turn) and one size; a pot whose
  // values are incomplete is left out.
  auto potName = [&](int i, bool boardPrefix) {
    // The main pot is at i = 0. With more than two all-ins, i = 3 gives "Side Pot#1" and i = 6
    // gives "Side Pot#2"; with two or fewer, every side pot is named "Side Pot".
    wxString name = i == 0 ? wxString("Main Pot") : allIns > 2 ? wxString::Format("Side Pot#%d", i / 3) : "Side Pot";
    return boardPrefix ? "Board #1 " + name : name;
  };
  // Example with 7 equities and 2 pot sizes: i = 0 (2 < 7) and i = 3 (5 < 7) are written, while i
  // = 6 (8 < 7 fails) is left out.
  auto potComplete = [&](const DoubleList& list, int i) { return i + 2 < list.size() && i / 3 < potSizes.size(); };
  auto potLine = [&](const char* format, const wxString& name, int i, const DoubleList& list) {
    return wxString::Format(format, name, FormatAmount(potSizes[i / 3]), FormatEquityText(list[i]),
                            FormatEquityText(list[i + 1]), FormatEquityText(list[i + 2]));
  };
  auto threeEquities = [&](const char* format, const DoubleList& list) {
    return wxString::Format(format, FormatEquityText(list[0]), FormatEquityText(list[1]), FormatEquityText(list[2]));
  };

  // Several pots each get a line with name, size, then preflop, flop and turn equities. When a
  // second board exists, the names gain "Board #1". When pot equities for board two exist, each
  // pot is listed again per board.
  if (potSizes.size() > 1) {
    for (int i = 0; i < potEquity.size(); i += 3) {
      if (!potComplete(potEquity, i)) continue;
      page_ += potLine("<br>%s [%s]: (Pre %s, Flop %s, Turn %s)", potName(i, !equity2.empty()), i, potEquity);
    }
    if (!potEquity2.empty()) {
      // A pot incomplete in either list is skipped, so both boards' lines for a pot appear
      // together or not at all.
      for (int i = 0; i < potEquity.size(); i += 3) {
        if (!potComplete(potEquity, i) || !potComplete(potEquity2, i)) continue;
        page_ += potLine("Board #1<br>%s [%s]: (Pre %s, Flop %s, Turn %s)", potName(i, false), i, potEquity);
        page_ += potLine("Board #2<br>%s [%s]: (Pre %s, Flop %s, Turn %s)", potName(i, false), i, potEquity2);
      }
    }
  } else if (!equity2.empty()) {
    // One pot with a second board: both lists need three values, and the second final hand is
    // written between the two boards' equities.
    if (equity.size() >= 3 && equity2.size() >= 3) {
      page_ += threeEquities("<br>Board #1 (Pre %s, Flop %s, Turn %s)", equity);
      page_ += "<br><font color=\"#0000AA\">(" + record.finalHand2 + ")</font>";
      page_ += threeEquities("<br>Board #2 (Pre %s, Flop %s, Turn %s)", equity2);
    }
  } else if (equity.size() >= 3) {
    // One board: with fewer than three equities, no equity line is written.
    page_ += threeEquities("<br>(Pre %s, Flop %s, Turn %s)", equity);
  }
  page_ += "<br>";
  record.shown = true;
}

void HtmlHandFormatter::OnWinner(wxString player, double amount, double rake) {
  if (GetHandSetting(hand_setting::kDisplayHideResults)) return;
  BlankLineBeforeResults();
  page_ += GetNameMarkupOpen(player) + GetDisplayName(player) + " wins " + FormatAmount(amount) +
           GetNameMarkupClose(player) + "<br>";
  // A rake of 0.001 or less is not written, and no rake at all is written unless the rake setting
  // is on.
  if (rake > 0.001 && GetHandSetting(hand_setting::kDisplayRake))
    page_ += GetNameMarkupOpen(player) + "Rake paid " + FormatAmount(rake) + GetNameMarkupClose(player) + "<br>";
}

void HtmlHandFormatter::OnMessage(const wxString& player, const wxString& text) {
  // The message text is escaped, and the player's own markup sits inside the teal bold.
  page_ += "<b><font color=\"#228888\"><b>" + GetNameMarkupOpen(player) + GetDisplayName(player) + " " +
           EscapeHtmlTags(text) + GetNameMarkupClose(player) + "</b></font></b><br>";
}

void HtmlHandFormatter::OnMessageText(const wxString& text) {
  page_ += "<br><b><font color=\"#228888\"><b>" + EscapeHtmlTags(text) + "</b></font></b><br>";
}

void HtmlHandFormatter::OnNote(const wxString& note) {
  // The note is escaped and followed by a blank line.
  page_ += "<br><b><font color=\"#888888\"><i>Note: " + EscapeHtmlTags(note) + "</i></b></font><br><br>";
}
