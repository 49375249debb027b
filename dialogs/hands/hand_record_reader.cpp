/*
 * Reads a hand record line by line and reports it to a HandFormatter. Format first puts adjacent
 * elements onto lines of their own. It then makes pre-passes for what later callbacks need up
 * front: the player count, whether anyone sits at position 9, the big-blind unit, and the all-in
 * antes and ante count. A final pass reports each element in record order and fills the
 * formatter's summary along the way. CopyHand packs the displayed record into a HUD command and
 * emits it on MenuCommandSignal.
 */
#include "dialogs/hands/hand_record_reader.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "core/global_signals.h"
#include "core/hud_command.h"
#include "core/log.h"
#include "core/make_hud_command.h"
#include "core/number_utils.h"
#include "core/text_utils.h"
#include "dialogs/hands/hand_format_settings.h"

wxString HandAttribute(const wxString& text, const wxString& name) { return TextBetween(text, name + "=\"", "\""); }

namespace {

// The number at the start of text in the C locale; with `whole`, only when
// nothing follows it.
bool ParseCNumber(const wxString& text, double& value, bool whole) {
  // std::from_chars works on char ranges and ignores the global locale, so the text is converted
  // to UTF-8 first.
  const std::string utf8 = text.utf8_string();
  const char* first = utf8.data();
  const char* last = first + utf8.size();
  if (first != last && *first == '+') ++first;  // from_chars takes no plus sign
  double parsed = 0;
  const auto [end, error] = std::from_chars(first, last, parsed);
  // Fails when there are no digits at the start, when the value is out of double range, or, with
  // whole, when any text follows the number. For example, "12abc" gives 12 unless whole is set. On
  // failure value is left unchanged.
  if (error != std::errc() || end == first || (whole && end != last)) return false;
  value = parsed;
  return true;
}

}  // namespace

bool ReadLeadingNumber(const wxString& text, double& value) { return ParseCNumber(text, value, false); }

namespace {

bool ReadFlag(const wxString& line, const wxString& name) { return HandAttribute(line, name) == "true"; }
int ReadInt(const wxString& line, const wxString& name) { return ToInt(HandAttribute(line, name), 10, 0); }
double ReadDouble(const wxString& line, const wxString& name) { return ToDouble(HandAttribute(line, name), 0.0); }

DoubleList ReadList(const wxString& line, const wxString& name, double fallback) {
  DoubleList list;
  for (const wxString& item : SplitTokens(HandAttribute(line, name), ",")) list.push_back(ToDouble(item, fallback));
  return list;
}

struct AntePoster {
  wxString name;
  double amount = 0;
};

}  // namespace

void avHandFormatter::Format(const wxString& record, SharedPtr<HandFormatter> formatter) {
  if (!formatter) return;
  HandFormatter& out = *formatter;
  // Adjacent elements ("><") are split onto separate lines, so each element can be recognized by
  // the first characters of its line.
  const SharedArray<wxString> lines = SplitTokens(ReplaceAll(record, "><", ">\n<"), "\n");

  int playerCount = 0;
  bool smallBlindPresent = false;
  for (const wxString& line : lines) {
    // Counted before the main pass, because OnHandInfo needs the player count and every OnPlayer
    // call needs to know whether any player has position 9, which may come later in the record.
    if (!line.StartsWith("<Player ")) continue;
    ++playerCount;
    if (line.Contains("position=\"9\"")) smallBlindPresent = true;
  }

  double bbUnit = 1.0;
  // bbUnit reaches OnHandInfo as 1 unless the setting is on and BBUnit reads as a finite, positive
  // leading number.
  if (GetHandSetting(hand_setting::kDisplayChipsInBB)) {
    double unit = 0;
    const wxString text = HandAttribute(record, "BBUnit");
    // "nan", "inf", zero or a negative unit would turn every amount into
    // nonsense: such a unit counts as none.
    if (!text.empty() && ReadLeadingNumber(text, unit) && std::isfinite(unit) && unit > 0) bbUnit = unit;
  }

  std::vector<AntePoster> allInAntes;
  int anteCount = 0;
  for (const wxString& line : lines) {
    // Antes are gathered ahead of the main pass. Posters left with a stack of 0 are later reported
    // one by one as all-in; the rest are only counted for the summary line.
    if (!line.StartsWith("<Action") || HandAttribute(line, "type") != "Post Ante") continue;
    AntePoster poster{HandAttribute(line, "player"), 0.0};
    // A missing or malformed amount leaves poster.amount at 0.
    ReadLeadingNumber(HandAttribute(line, "amount"), poster.amount);
    double stackAfter = 0;
    // A stackafter that is missing or not wholly a number skips the post, so it is counted in
    // neither group. For example, stackafter="0" goes to allInAntes, while "150" adds one to
    // anteCount.
    if (!ParseCNumber(HandAttribute(line, "stackafter"), stackAfter, true)) continue;
    if (stackAfter == 0)
      allInAntes.push_back(poster);
    else
      ++anteCount;
  }

  bool postsPending = true;
  bool antesReported = false;
  int allIns = 0;
  double jackpot = 0.0;
  for (const wxString& line : lines) {
    if (line.StartsWith("<Action")) {
      const wxString player = HandAttribute(line, "player");
      const double amount = ReadDouble(line, "amount");
      const bool allIn = ReadFlag(line, "allin");
      const wxString type = HandAttribute(line, "type");
      if (type == "Post SB") {
        out.OnPostSmallBlind(player, amount, allIn);
      } else if (type == "Post BB") {
        out.OnPostBigBlind(player, amount, allIn);
      } else if (type == "Post DB") {
        out.OnPostDeadBlind(player, amount, allIn);
      } else if (type == "straddle") {
        out.OnStraddle(player, amount, allIn);
      } else if (type == "JackpotContrib") {
        out.OnJackpotContribution(player, amount);
      } else if (type == "Post Ante") {
        // The summary reported at the first ante line covers every later one; its amount is taken
        // from that first line.
        if (antesReported) continue;
        out.OnAntesSummary(amount, anteCount);
        for (const AntePoster& poster : allInAntes) out.OnAntePost(poster.name, poster.amount, true);
        antesReported = true;
      } else {
        // The first action that is not a post, ante, straddle or jackpot contribution ends the
        // posting phase, once per hand. An unknown action type still ends it but reports nothing
        // else.
        if (postsPending) {
          postsPending = false;
          out.OnPostsDone();
        }
        if (type == "raise")
          out.OnRaise(player, amount, allIn);
        else if (type == "call")
          out.OnCall(player, amount, allIn);
        else if (type == "bet")
          out.OnBet(player, amount, allIn);
        else if (type == "fold")
          out.OnFold(player);
        else if (type == "check")
          out.OnCheck(player);
      }
    } else if (line.StartsWith("<Player")) {
      out.OnPlayer(HandAttribute(line, "name"), ReadDouble(line, "chips"), ReadInt(line, "seat"),
                   ReadInt(line, "position"), ReadFlag(line, "winner"), ReadFlag(line, "hero"),
                   HandAttribute(line, "finalhand"), HandAttribute(line, "finalhand2"), smallBlindPresent);
    } else if (line.StartsWith("<Cards")) {
      const wxString type = HandAttribute(line, "type");
      const wxString cards = HandAttribute(line, "cards");
      const double pot = ReadDouble(line, "pot");
      const int players = ReadInt(line, "players");
      const bool runTwice = ReadInt(line, "run2x") == 1;
      // The flag lives on the formatter, so the announcement comes once per formatter, even over
      // several run-twice Cards lines.
      if (runTwice && !out.runItTwiceAnnounced) {
        out.runItTwiceAnnounced = true;
        out.OnRunItTwice();
      }
      // The first Down line's cards become the hero's cards in the summary. Later Down lines are
      // still reported but do not replace them.
      if (type == "Down" && !out.summary.heroCardsRead) {
        out.summary.heroCards = cards;
        out.summary.heroCardsRead = true;
      }
      if (type == "Down")
        out.OnHoleCards(cards, HandAttribute(line, "player"), pot);
      else if (type == "Flop")
        out.OnFlop(cards, pot, players, runTwice);
      else if (type == "Turn")
        out.OnTurn(cards, pot, players, runTwice);
      else if (type == "River")
        out.OnRiver(cards, pot, players, runTwice);
    } else if (line.StartsWith("<AV3Hand")) {
      out.SetSite(HandAttribute(line, "Site"));
    } else if (line.StartsWith("<HandInfo")) {
      out.summary.handNumber = HandAttribute(line, "HandNo");
      out.summary.tableType = HandAttribute(line, "TableType");
      out.summary.limit = HandAttribute(line, "Limit");
      // Both values are kept for later: Allins is passed to every showdown, and bbj decides the
      // jackpot message after the walk.
      allIns = ReadInt(line, "Allins");
      jackpot = ReadDouble(line, "bbj");
      out.OnHandInfo(HandAttribute(line, "GameType"), out.summary.tableType, out.summary.limit, playerCount, bbUnit);
    } else if (line.StartsWith("<Showdown")) {
      const DoubleList items = ReadList(line, "equity", -1.0);
      DoubleList equity, equity2;
      // Three equity values, or six when the pot was run twice: the first three go to equity and
      // the last three to equity2. Any other count leaves both lists empty.
      if (items.size() == 3 || items.size() == 6)
        for (int i = 0; i < 3; ++i) equity.push_back(items[i]);
      if (items.size() == 6)
        for (int i = 3; i < 6; ++i) equity2.push_back(items[i]);
      out.OnShowdown(HandAttribute(line, "player"), HandAttribute(line, "cards"), ReadFlag(line, "mucked"), equity,
                     equity2, ReadList(line, "pot_size", 0.0), ReadList(line, "pot_eq", -1.0),
                     ReadList(line, "potRunIt2x_eq", -1.0), allIns);
    } else if (line.StartsWith("<Winner")) {
      // The winner's amount is kept as text in the summary and read as a number for OnWinner.
      const HandSummary::Winner& winner = out.summary.winners.emplace_back(
          HandSummary::Winner{HandAttribute(line, "player"), HandAttribute(line, "amount")});
      out.OnWinner(winner.player, ReadDouble(line, "amount"), ReadDouble(line, "rake"));
    } else if (line.StartsWith("<Message")) {
      out.OnMessage(HandAttribute(line, "player"), HandAttribute(line, "text"));
    }
  }
  // ToDouble adds 1e-10 to what it reads: a stated 0.0001 is still no jackpot.
  if (jackpot > 0.0001 + 1e-9)
    out.OnMessageText(out.FormatAmount(jackpot) + " was deducted from the pot for the jackpot.");
}

void avHandFormatter::CopyHand(HudCopyHandFormat format) const {
  // A cut record would be copied as a different hand: refuse it whole.
  const size_t bytes = record_.utf8_str().length();
  // The limit is checked in UTF-8 bytes, not characters. An over-long record is only logged, and
  // nothing is copied.
  if (bytes > HudCommand::kMaxStringBytes) {
    Log("HandFormatter", wxString::Format("Hand record of %zu bytes is too long to copy", bytes));
    return;
  }
  HudCommand command(HUD_CMD_COPY_HAND);
  // The format byte goes before the record string.
  command.AddByteArg(format);
  command.AddStringArg(record_);
  // CopyHand itself copies nothing; it hands the command to whatever is connected to
  // MenuCommandSignal.
  MenuCommandSignal.emit(command);
}
