// Which statistics groups the pointer lies on. A group lights up (its hover
// state) when a pointer move finds it under the pointer. It goes dark at the
// next tick after a move found it no longer there, or, since a pointer that
// leaves the cover sends no more moves, at the first tick that finds the
// pointer away from where the last move left it. Several moves between two
// ticks darken every group that any of them left.
// The caller holds the item-table lock (the hover state is an item field).
#pragma once

#include <functional>

#include <wx/gdicmn.h>

#include "display/items/table_item_hud.h"

class GroupHover {
 public:
  // A pointer move to `screen`; `under` holds the items under the pointer,
  // front to back (only the groups among them count). True when a group lit
  // up, so the cover needs drawing.
  bool Move(wxPoint screen, const ItemList& under);
  // Once per tick, after the moves: darkens the groups the pointer left. True
  // when one did. `pointerNow` gives the pointer's screen position; it is
  // asked only while a group is lit (it may cost a trip to the X server).
  bool Settle(const std::function<wxPoint()>& pointerNow);

  // The groups lit now.
  const ItemList& lit() const { return lit_; }
  // Nothing lit and nothing to darken: a tick has nothing to settle.
  bool Idle() const { return lit_.empty() && left_.empty(); }

 private:
  ItemList lit_;
  ItemList left_;  // lit groups the pointer left, dark at the next Settle
  wxPoint lastMove_{-1, -1};
};
