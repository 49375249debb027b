#include "display/windows/item_drag.h"

#include "display/windows/item_geometry.h"

bool ItemDrag::PressStarts(Button button, bool locked, bool control) {
  if (!locked) return true;
  // A locked cover keeps the right button for the item's own menu.
  return button == Button::Left && control;
}

void ItemDrag::Start(const ItemRef& item, int index, wxPoint point, const wxRect& rect) {
  if (!item) return;
  item_ = item;
  index_ = index;
  grab_ = point - rect.GetTopLeft();
  last_ = point;
  moved_ = false;
}

bool ItemDrag::MoveTo(wxPoint point, const CoverLayout& layout) {
  if (!item_) return false;
  // A pointer reported where the item already follows it is no move:
  // placing the item again would only round its position to the pixel (or
  // to a size measured since), and a click would then tell the tracker of a
  // layout change that never happened.
  if (point == last_) return false;
  last_ = point;
  moved_ = true;
  const NormalizedPos target = DragTarget(point, grab_, wxSize(item_->GetWidth(), item_->GetHeight()), layout);
  item_->SetPosition(target.x, target.y);
  return true;
}

ItemRef ItemDrag::Finish() {
  ItemRef item = item_;
  item_.reset();
  index_ = -1;
  moved_ = false;
  return item;
}
