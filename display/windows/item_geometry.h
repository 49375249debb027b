// Where an item stands on its cover: normalized positions (-1 at the left or
// top edge of the fitted table area, 1 at the right or bottom edge) turned
// into cover pixels, and back again for drags.
#pragma once

#include <wx/gdicmn.h>

#include "display/windows/cover_layout.h"

// A normalized position.
struct NormalizedPos {
  double x = 0.0;
  double y = 0.0;
  bool operator==(const NormalizedPos&) const = default;
};

// The item's rectangle on the cover, centred on its normalized position.
// A point hits it when left <= px < left + width (wxRect::Contains).
wxRect ItemRect(const NormalizedPos& pos, const wxSize& size, const CoverLayout& layout);

// The normalized position that puts a dragged item where the pointer holds it:
// pointer minus the grab offset is the item's new top-left corner. The item's
// centre stays on the cover (0 .. cover width / height).
NormalizedPos DragTarget(const wxPoint& pointer, const wxPoint& grab, const wxSize& size, const CoverLayout& layout);
