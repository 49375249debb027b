#include "display/windows/item_drag.h"

#include <algorithm>
#include <cstdlib>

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
  press_ = point;
  last_ = point;
  reach_ = 0;
}

bool ItemDrag::MoveTo(wxPoint point, const CoverLayout& layout) {
  if (!item_) return false;
  // A pointer reported where the item already follows it is no move:
  // placing the item again would only round its position to the pixel (or
  // to a size measured since), and a still click, which reports the place,
  // would then report one the tracker never gave and the panel would creep.
  if (point == last_) return false;
  last_ = point;
  reach_ = std::max({reach_, std::abs(point.x - press_.x), std::abs(point.y - press_.y)});
  const NormalizedPos target = DragTarget(point, grab_, wxSize(item_->GetWidth(), item_->GetHeight()), layout);
  item_->SetPosition(target.x, target.y);
  return true;
}

ItemRef ItemDrag::Finish() {
  ItemRef item = item_;
  item_.reset();
  index_ = -1;
  reach_ = 0;
  return item;
}
