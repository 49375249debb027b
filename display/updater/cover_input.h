// CoverInput: the pointer on one updater's cover. It takes the mouse event
// records the cover queued and turns them into item clicks, double clicks and
// right clicks (through the updater as their item host), popups of an item's
// rows, drags (code 11, or table action 25 for the menu icon), the group
// hover and the tooltip delay; it keeps the state of all of them.
//
// GUI thread only, inside the render tick, under the updater's lock (the
// updater's lock order holds: Dispatch takes the item-table lock inside it,
// the hover and tooltip steps only around their item reads). It works on the
// parts of its updater that the updater lends it when it makes it
// (CoverInputView); the updater keeps them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <wx/gdicmn.h>

#include "core/shared_ptr.h"
#include "display/items/table_item_hud.h"
#include "display/windows/group_hover.h"
#include "display/windows/item_drag.h"
#include "display/windows/mouse_event.h"
#include "display/windows/tooltip_timeline.h"

class CoverChildWindows;
class TableItemHudMenu;
class WindowCover;
class WindowUpdaterHud;
struct TickSources;

// The updater's own parts the pointer on its cover works on, lent by the
// updater that owns both: each lives as long as the CoverInput, and the item
// list and the menu icon are read under the updater's lock.
struct CoverInputView {
  const ItemList& items;                      // front first; entry 0 is the menu icon
  const std::unique_ptr<WindowCover>& cover;  // null once the cover is destroyed
  CoverChildWindows& children;                // opens the popups and the tooltip
  const TickSources& sources;                 // the pointer and the clock
  const SharedPtr<TableItemHudMenu>& menuItem;
};

class CoverInput {
 public:
  // `updater` is the items' host, and gives its lock, locked flag, key,
  // item rectangles and redraw flag through its public face.
  CoverInput(WindowUpdaterHud& updater, const CoverInputView& view) : updater_(updater), view_(view) {}
  CoverInput(const CoverInput&) = delete;
  CoverInput& operator=(const CoverInput&) = delete;

  // Handles the records in order; takes the updater's lock and the
  // item-table lock.
  void Dispatch(const std::vector<MouseEventRecord>& events);
  // Once per tick: a hover whose pointer left the items ends; a tooltip
  // whose delay ran out shows, one whose pointer moved on hides. A press, a
  // pointer over one of the cover's popups and a cover that moved, changed
  // size or hid each end the tooltip, shown or waiting.
  void CheckHoverLeft();
  void TooltipStep();
  // A closed table or a destroyed cover: its popups, tooltip, drag and grab go.
  void CloseChildren();
  // A drag, a popup or a tooltip is open.
  bool Busy() const { return drag_.Active() || popupOpen_ || !tooltip_.Text().empty(); }

  // The entry of the item list being dragged; -1 when none.
  int DragIndex() const { return drag_.index(); }
  const TooltipTimeline& Tooltip() const { return tooltip_; }

 private:
  void OnMouseMove(const MouseEventRecord& record);
  void OnClick(const MouseEventRecord& record);
  void OnDoubleClick(const MouseEventRecord& record);
  void OnRightDown(const MouseEventRecord& record);
  void StartDrag(const MouseEventRecord& record);
  // Ends the drag with the button's release at `release` and tells the
  // tracker where the item is; true when the pointer went farther than a
  // wobble from the press (the release ended a real drag).
  bool EndDrag(wxPoint release);
  // Ends a drag without telling the tracker (the cover is going away).
  void CancelDrag();
  // Hides the cover's tooltip and forgets the one that waited.
  void CancelTooltip();
  // The cover moved, changed size or hid since the last look: its tooltip
  // is forgotten.
  void FollowCoverPlace();
  // Index of the first shown item, front to back, whose rectangle holds the
  // point and that passes `accept`; -1 when none.
  int HitIndex(wxPoint point, const std::function<bool(const TableItemHud&)>& accept) const;
  wxPoint ScreenToCover(wxPoint screen) const;

  WindowUpdaterHud& updater_;
  const CoverInputView view_;
  ItemDrag drag_;
  wxPoint press_;
  // Whether each of the last two left releases ended a real drag (farther
  // than a wobble): such a release is no click, so it is no half of a double
  // click. Two quick clicks whose hand wobbled are one.
  bool lastReleaseDragged_ = false;
  bool releaseBeforeDragged_ = false;
  TooltipTimeline tooltip_;
  ItemRef tooltipItem_;
  uint64_t coverPlaces_ = 0;  // the cover's PlaceChanges at the last look
  GroupHover hover_;
  bool popupOpen_ = false;
};
