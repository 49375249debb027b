// TableItemHudMenu (item type 1): the HUD menu icon on a table's cover, and
// the table's memory of played hands. Clicking the main icon's left half opens
// the flag menu, anything else the table menu. Each finished hand the tracker
// reports becomes a short result label (the last five are kept for the flag
// menu) and its hand record is kept, within a budget, for the hand history viewer.
#pragma once

#include <cstdint>
#include <mutex>

#include <wx/string.h>

#include "core/shared_array.h"
#include "display/items/hand_history.h"
#include "display/items/hand_viewer_link.h"
#include "display/items/table_item_hud.h"

struct RecentHandEntry {
  wxString handNumber;
  wxString label;
  bool operator==(const RecentHandEntry&) const = default;
};

// The label of a finished hand: "[" hero cards "] " when there are hero
// cards, then "name won amount[ with made hand], " per winner with the last
// comma taken out. Winners are "name:amount[:made hand]" entries separated by
// ";"; a name holding ";" or ":" comes in double quotes.
wxString BuildHandLabel(const wxString& heroCards, const wxString& winners);

class TableItemHudMenu : public TableItemHud {
 public:
  static constexpr int kMaxRecentHands = 5;

  enum class MenuKind { Flag, Table };

  // The item keeps no reference to its table: its clicks and its hands reach
  // the table through the item host they are handled with.
  // `tableName` names the table in the hand history's log line.
  TableItemHudMenu(const wxString& profile, SharedArray<wxString> profiles, const wxString& tableName = wxString());
  ~TableItemHudMenu() override;

  void setProfile(const wxString& profile, uint32_t iconState);
  // The tag chosen for the hand in progress goes to this hand, through `host`.
  void BuildLastHandLabel(ItemHost& host, const wxString& handNumber, const wxString& board, const wxString& heroCards,
                          const wxString& winners, const wxString& handRecord);

  void Measure(ItemPainter& painter, const ScaleRecord& scale) override;
  void Draw(ItemPainter& painter, int drawFlags) override;
  bool OnClick(ItemHost& host, wxPoint point, int extra) override;

  // Which menu a click at x (relative to the item) opens.
  MenuKind MenuAt(int x) const;
  // The image of an icon state below the image root; empty for an unknown state.
  static wxString IconImageName(int iconState);

  // Accessors for the menus and the viewer; each takes the item's lock.
  wxString GetProfile() const;
  int GetIconState() const;
  SharedArray<wxString> GetProfiles() const;
  // A shared handle: later appends are seen through it; read under Mutex().
  SharedArray<RecentHandEntry> GetRecentHands() const;
  // A copy of the kept records, oldest first (it shares their bytes).
  HandHistory GetHandRecords() const;
  HandViewerLink* GetViewer() const;
  void SetViewer(HandViewerLink* viewer);
  wxString GetPendingTag() const;
  void SetPendingTag(const wxString& tag);
  std::recursive_mutex& Mutex() const { return lock_; }

 private:
  mutable std::recursive_mutex lock_;
  SharedArray<RecentHandEntry> recentHands_;
  wxString profile_;
  int iconState_ = kIconMain;
  SharedArray<wxString> profiles_;
  HandHistory handRecords_;
  HandViewerLink* viewer_ = nullptr;
  wxString pendingTag_;
  double measuredDpi_ = 1.0;
};
