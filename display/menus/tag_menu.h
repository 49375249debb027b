// A tag menu: the tracker's tags as check entries for one hand of one table,
// optionally after a "View Hand History" entry. Choosing a tag toggles it on
// the hand (table action 39) unless the hand is the one in progress, then
// tells `onTag`. The flag menu holds several; the hand history viewer pops
// one up for its selected hand.
#pragma once

#include <cstdint>
#include <functional>

#include "display/menus/menu_model.h"

// The hand in progress: its tags are kept for the next hand the tracker reports.
extern const char* const kTagNextHand;

// Ids of one popped-up menu's tag menus: "View Hand History" entries from
// 10651 to 10661, tag entries from 10662 to 11662. Each new menu starts
// afresh; entries past the ranges are left out.
struct TagMenuIds {
  static constexpr int kFirstView = 10651, kLastView = 10661;
  static constexpr int kFirstTag = 10662, kLastTag = 11662;
  int nextView = kFirstView;
  int nextTag = kFirstTag;
};

struct TagMenuSpec {
  uint32_t tableId = 0;
  wxString hand;
  bool withView = false;
  std::function<void(const wxString& hand)> onView;
  std::function<void(const wxString& tag)> onTag;
};

MenuModel BuildTagMenu(const TagMenuSpec& spec, TagMenuIds& ids);
// A tag menu of its own (the viewer's), with fresh ids.
MenuModel BuildTagMenu(const TagMenuSpec& spec);
