#include "display/windows/item_drag.h"

#include <cstdlib>

#include <wx/app.h>
#include <wx/settings.h>

#include "display/windows/item_geometry.h"

bool ItemDrag::PressStarts(Button button, bool locked, bool control) {
  if (!locked) return true;
  // A locked cover keeps the right button for the item's own menu.
  return button == Button::Left && control;
}

int ItemDrag::SystemThreshold() {
  // GTK's own default ("gtk-dnd-drag-threshold").
  constexpr int kToolkitDefault = 8;
  static const int threshold = [] {
    const int metric = wxTheApp && wxTheApp->IsGUI() ? wxSystemSettings::GetMetric(wxSYS_DRAG_X) : -1;
    return metric > 0 ? metric : kToolkitDefault;
  }();
  return threshold;
}

void ItemDrag::Start(const ItemRef& item, int index, wxPoint point, const wxRect& rect) {
  if (!item) return;
  if (threshold_ < 0) threshold_ = SystemThreshold();
  item_ = item;
  index_ = index;
  grab_ = point - rect.GetTopLeft();
  press_ = point;
  moved_ = false;
}

bool ItemDrag::MoveTo(wxPoint point, const CoverLayout& layout) {
  if (!item_) return false;
  // A hand does not hold still to the pixel: a press that stays within the
  // threshold is a click, and the item does not twitch under it.
  if (!moved_ && std::abs(point.x - press_.x) < threshold_ && std::abs(point.y - press_.y) < threshold_) return false;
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
