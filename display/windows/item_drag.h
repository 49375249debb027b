// A drag of one item over its cover. A press starts it on the front-most
// shown draggable item: on an unlocked cover with either button, on a locked
// one only with the left button and Ctrl. There is no threshold: the first
// move off the press point moves the item, so a panel can be nudged by a
// pixel. From then on the item follows the pointer, which keeps holding the
// item where it grabbed it, and the item's centre stays on the cover. A press
// released where it went down moved nothing: the item keeps the very place
// it had. The dragged item is held, so an item removed from the list
// mid-drag is still the one that moves, not its neighbour.
// The caller holds the item-table lock while the drag touches the item.
#pragma once

#include <wx/gdicmn.h>

#include "display/items/table_item_hud.h"
#include "display/windows/cover_layout.h"

class ItemDrag {
 public:
  enum class Button { Left, Right };

  // How far (in x or in y) the pointer may stray from the press while the
  // hand means a click: the double-click distance desktops use. A drag that
  // went farther is no half of a double click.
  static constexpr int kWobblePx = 5;

  // Whether a press of `button` on a cover starts a drag.
  static bool PressStarts(Button button, bool locked, bool control);

  // Starts dragging `item` (entry `index` of the cover's list), pressed at
  // `point` while the item lies at `rect` (cover pixels).
  void Start(const ItemRef& item, int index, wxPoint point, const wxRect& rect);
  // Moves the item to follow the pointer at `point`; false when it did not
  // move (no drag runs, or the pointer has not left where it last was).
  bool MoveTo(wxPoint point, const CoverLayout& layout);
  // Ends the drag and hands back the dragged item (null when none was).
  ItemRef Finish();

  bool Active() const { return index_ >= 0; }
  // The pointer left the press point: the item was moved.
  bool Moved() const { return reach_ > 0; }
  // The pointer went farther than a wobble from the press, at any time of
  // the drag.
  bool WentFar() const { return reach_ > kWobblePx; }
  // The dragged item's entry in the list when the drag started; -1 when none.
  int index() const { return index_; }

 private:
  ItemRef item_;
  int index_ = -1;
  wxPoint grab_;
  wxPoint press_;
  wxPoint last_;   // where the pointer last placed the item; the press at first
  int reach_ = 0;  // farthest the pointer went from the press, in x or in y
};
