/*
 * Builds the per-table HUD menu item: it draws the icon for the current profile and icon state,
 * and sends clicks to the flag menu or the table menu through the item host. Each finished hand
 * reported to BuildLastHandLabel becomes a label in a five-entry ring and a record in the hand
 * history. When a viewer is attached, the new record is also pushed to it. All state sits behind
 * one recursive mutex, which setProfile releases before it takes the item-table lock.
 */
#include "display/items/table_item_hud_menu.h"

#include <vector>

#include "core/log.h"
#include "core/string_tokenizer.h"
#include "core/thread_log.h"
#include "display/items/item_host.h"
#include "display/items/item_table.h"
#include "display/paint/picture_size.h"

namespace {

// Splits at the delimiter outside double quotes; empty pieces are dropped.
SharedArray<wxString> SplitOutsideQuotes(const wxString& text, const wxString& delimiter) {
  // Quoted sections are kept whole, so a delimiter inside quotes does not split; the quotes stay
  // in the piece, which is why BuildHandLabel strips them from names.
  StringTokenizer tokenizer;
  tokenizer.AddContainer("\"", "\"");
  return tokenizer.Tokenize(text, delimiter);
}

}  // namespace

// Example: heroCards "AhKd", winners "Bob:120:Flush;\"A;B\":60" gives "[AhKd] Bob won 120 with
// Flush, A;B won 60 " (trailing blank kept).
wxString BuildHandLabel(const wxString& heroCards, const wxString& winners) {
  wxString label;
  if (!heroCards.empty()) label << "[" << heroCards << "] ";
  bool anyWinner = false;
  for (const wxString& entry : SplitOutsideQuotes(winners, ";")) {
    SharedArray<wxString> parts = SplitOutsideQuotes(entry, ":");
    // An entry without an amount is skipped and adds nothing to the label.
    if (parts.size() < 2) continue;
    wxString name = parts[0];
    // The length check keeps a lone quote character from being treated as an opening and closing
    // pair.
    if (name.length() >= 2 && name.StartsWith("\"") && name.EndsWith("\"")) name = name.Mid(1, name.length() - 2);
    wxString made;
    if (parts.size() >= 3 && !parts[2].empty()) made = " with " + parts[2];
    label << name << " won " << parts[1] << made << ", ";
    anyWinner = true;
  }
  // The last ", " loses its comma; the blank stays.
  if (anyWinner) label.erase(label.length() - 2, 1);
  return label;
}

TableItemHudMenu::TableItemHudMenu(const wxString& profile, SharedArray<wxString> profiles, const wxString& tableName)
    : TableItemHud(-1, kItemMenu, "Menu", kItemFlagDrawn | kItemFlagDraggable),
      profile_(profile),
      profiles_(profiles),
      handRecords_(tableName) {}

TableItemHudMenu::~TableItemHudMenu() {
  // An attached viewer is asked to close when the item goes, so it is not left pointing at this
  // item.
  if (viewer_) viewer_->RequestClose();
}

void TableItemHudMenu::setProfile(const wxString& profile, uint32_t iconState) {
  AddThreadNoteHex("TableItemHudMenu", "setProfile", static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this)));
  {
    // The braces end this lock before the table lock below is taken.
    std::lock_guard<std::recursive_mutex> lock(lock_);
    profile_ = profile;
    // States above the int range become -1, which IconImageName maps to no image, so nothing is
    // measured or drawn.
    iconState_ = iconState <= 0x7FFFFFFF ? static_cast<int>(iconState) : -1;
  }
  // The item-table lock is never taken inside the item's own lock: the render
  // tick takes them the other way round.
  ItemTableLock tableLock(ItemTableMutex());
  SetTooltipText("Profile: " + profile);
}

wxString TableItemHudMenu::IconImageName(int iconState) {
  switch (iconState) {
    case kIconMain: return "Hud/hud_main.png";
    case kIconReplayer: return "Hud/hud_replayer.png";
    case kIconHudOff: return "Hud/hud_off.png";
    default: return wxString();
  }
}

void TableItemHudMenu::Measure(ItemPainter& painter, const ScaleRecord& scale) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  // Until a profile is set the icon keeps its size (0 x 0 at first).
  if (profile_.empty()) return;
  const wxString name = IconImageName(iconState_);
  int width = 0, height = 0;
  // A missing or unknown image gives a 0 x 0 item rather than a stale size.
  if (name.empty() || !painter.ImageSize(name, 1.0, &width, &height)) width = height = 0;
  // The icon grows with the display's scale; Draw asks for the image at that scale.
  measuredDpi_ = scale.dpiScale;
  // Example: a 24 x 24 image at dpiScale 1.5 becomes 36 x 36.
  SetSize(TruncToInt(width * scale.dpiScale), TruncToInt(height * scale.dpiScale));
}

void TableItemHudMenu::Draw(ItemPainter& painter, int /*drawFlags*/) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  const wxString name = IconImageName(iconState_);
  // A zero size from Measure means nothing is drawn, even when a name exists.
  if (profile_.empty() || name.empty() || GetWidth() <= 0 || GetHeight() <= 0) return;
  painter.DrawImage(name, measuredDpi_, 0, 0);
}

TableItemHudMenu::MenuKind TableItemHudMenu::MenuAt(int x) const {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  // Only the main icon has a flag half; for other states any click inside the item opens the table
  // menu.
  const int split = iconState_ == kIconMain ? GetWidth() / 2 : -1;
  return x < split ? MenuKind::Flag : MenuKind::Table;
}

bool TableItemHudMenu::OnClick(ItemHost& host, wxPoint point, int /*extra*/) {
  if (MenuAt(point.x) == MenuKind::Flag)
    host.ShowFlagMenu(*this);
  else
    host.ShowTableMenu(*this);
  return true;
}

void TableItemHudMenu::BuildLastHandLabel(ItemHost& host, const wxString& handNumber, const wxString& board,
                                          const wxString& heroCards, const wxString& winners,
                                          const wxString& handRecord) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  Log("TableItemHudMenu",
      "handNo: " + handNumber + " board: " + board + " heroCards: " + heroCards + " winner: " + winners);
  recentHands_.push_back(RecentHandEntry{handNumber, BuildHandLabel(heroCards, winners)});
  while (recentHands_.size() > kMaxRecentHands) recentHands_.pop_front();
  const SharedHandRecord record = handRecords_.push_back(handRecord);
  // A pending tag applies to exactly one hand and is then cleared, so the next hand starts
  // untagged.
  if (!pendingTag_.empty()) {
    host.TagHand(handNumber, pendingTag_);
    pendingTag_.clear();
  }
  // The viewer gets the same record the history kept.
  if (viewer_) viewer_->AddHand(record);
}

wxString TableItemHudMenu::GetProfile() const {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  return profile_;
}

int TableItemHudMenu::GetIconState() const {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  return iconState_;
}

SharedArray<wxString> TableItemHudMenu::GetProfiles() const {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  return profiles_;
}

SharedArray<RecentHandEntry> TableItemHudMenu::GetRecentHands() const {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  return recentHands_;
}

HandHistory TableItemHudMenu::GetHandRecords() const {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  // The copy is pruned, so the item's own history keeps its records.
  HandHistory records = handRecords_;
  // Without the hands other tables' budgets dropped since this table's last hand.
  records.Prune();
  return records;
}

HandViewerLink* TableItemHudMenu::GetViewer() const {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  return viewer_;
}

void TableItemHudMenu::SetViewer(HandViewerLink* viewer) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  viewer_ = viewer;
}

wxString TableItemHudMenu::GetPendingTag() const {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  return pendingTag_;
}

void TableItemHudMenu::SetPendingTag(const wxString& tag) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  pendingTag_ = tag;
}
