// The tracker's hand tags (code 6) and the tags the user put on the recent
// hands of each table. Tag menus read both; choosing a tag toggles it on a
// hand and tells the tracker (table action 39).
//
// The tracker's command runs on the receive thread, so tags keep their image
// names only; the menus load the images on the GUI thread.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

#include <wx/string.h>

class HudCommand;

struct TagRecord {
  wxString name;
  wxString image;  // below the image root ("Tags/<file>"); empty when none
};

struct HandTags {
  wxString hand;
  std::vector<wxString> tags;
};

class HudTagManager {
 public:
  // The most tags a set may hold: one menu id each (10662 to 11662).
  static constexpr int kMaxTags = 1001;
  static constexpr size_t kHandsPerTable = 5;

  static HudTagManager& Instance();

  // Code 6: byte 53, int32 count, then (name, image file) pairs. A missing
  // argument reads as empty; the count is clamped to kMaxTags.
  void LoadTags(const HudCommand& command);
  std::vector<TagRecord> GetTags() const;
  // Toggles the tag on the hand and sends table action 39 (hand, tag, now
  // tagged) on the tag command signal, outside the lock. True when the tag
  // is now on the hand.
  bool ToggleTag(uint32_t tableId, const wxString& hand, const wxString& tag);
  bool IsTagged(uint32_t tableId, const wxString& hand, const wxString& tag) const;
  // The hands of a table that carry tags, oldest first.
  std::vector<HandTags> TaggedHands(uint32_t tableId) const;

  // Forgets every tag and tagged hand (tests, program exit).
  void Clear();

 private:
  mutable std::mutex lock_;
  std::vector<TagRecord> tags_;
  std::map<uint32_t, std::deque<HandTags>> handsByTable_;
};

// Start-up: routes the tracker's tags (code 6) to the tag manager.
void InstallTagCommandHandler();
// Exit: stops routing code 6 and forgets the tracker's tags with the tags the
// user put on hands.
void UninstallTagCommandHandler();
