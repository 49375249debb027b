/*
 * ItemRect maps a normalized position to a centred rectangle, and DragTarget maps a dragged item's
 * centre back; both shift by the overlap.
 */
#include "display/windows/item_geometry.h"

#include <algorithm>

wxRect ItemRect(const NormalizedPos& pos, const wxSize& size, const CoverLayout& layout) {
  // E.g. halfWidth 400, overlapX 10, x 0, width 100: left = 400 + 10 - 50 = 360.
  const int left = TruncToInt((pos.x + 1.0) * layout.halfWidth) + layout.overlapX - size.x / 2;
  const int top = TruncToInt((pos.y + 1.0) * layout.halfHeight) + layout.overlapY - size.y / 2;
  return wxRect(left, top, size.x, size.y);
}

NormalizedPos DragTarget(const wxPoint& pointer, const wxPoint& grab, const wxSize& size, const CoverLayout& layout) {
  const int cx = std::clamp(pointer.x - grab.x + size.x / 2, 0, layout.width);
  const int cy = std::clamp(pointer.y - grab.y + size.y / 2, 0, layout.height);
  return {(cx - layout.overlapX) / layout.halfWidth - 1.0, (cy - layout.overlapY) / layout.halfHeight - 1.0};
}
