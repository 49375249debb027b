// The parts of a picture a redraw repaints: a short list of rectangles, kept
// inside the picture. Overlapping or touching rectangles become their union,
// and a list that grows long becomes its bounding box, so a repaint and a
// push visit a few rectangles rather than one per changed item.
#pragma once

#include <vector>

#include <wx/gdicmn.h>

class DamageRegion {
 public:
  // Rectangles kept apart at most; beyond this the region is one box.
  static constexpr size_t kMaxRects = 16;

  explicit DamageRegion(wxSize picture) : picture_(picture) {}

  void Add(const wxRect& rect);
  void AddAll() { Add(wxRect(picture_)); }
  bool Empty() const { return rects_.empty(); }
  bool Intersects(const wxRect& rect) const;
  // True when the part of `rect` inside the picture lies in one rectangle.
  bool Contains(const wxRect& rect) const;
  // True when the rectangles are the whole picture.
  bool IsWhole() const;
  const std::vector<wxRect>& Rects() const { return rects_; }

 private:
  wxSize picture_;
  std::vector<wxRect> rects_;
};
