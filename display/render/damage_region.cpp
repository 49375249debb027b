#include "display/render/damage_region.h"

namespace {

// Sharing an edge counts: two strips side by side are one rectangle to push.
bool Meets(const wxRect& a, const wxRect& b) {
  return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;
}

}  // namespace

void DamageRegion::Add(const wxRect& rect) {
  wxRect added = rect.Intersect(wxRect(picture_));
  if (added.IsEmpty()) return;
  // A union may meet rectangles the first one did not: merge until none meets.
  for (bool merged = true; merged;) {
    merged = false;
    for (auto it = rects_.begin(); it != rects_.end(); ++it) {
      if (!Meets(*it, added)) continue;
      added.Union(*it);
      rects_.erase(it);
      merged = true;
      break;
    }
  }
  rects_.push_back(added);
  if (rects_.size() <= kMaxRects) return;
  wxRect box = rects_.front();
  for (const wxRect& r : rects_) box.Union(r);
  rects_.assign(1, box);
}

bool DamageRegion::Intersects(const wxRect& rect) const {
  for (const wxRect& r : rects_)
    if (r.Intersects(rect)) return true;
  return false;
}

bool DamageRegion::Contains(const wxRect& rect) const {
  const wxRect inside = rect.Intersect(wxRect(picture_));
  if (inside.IsEmpty()) return true;
  for (const wxRect& r : rects_)
    if (r.Contains(inside)) return true;
  return false;
}

bool DamageRegion::IsWhole() const { return rects_.size() == 1 && rects_.front() == wxRect(picture_); }
