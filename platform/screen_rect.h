#pragma once

// A rectangle in screen (root window) or window coordinates.
namespace platform {

struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool Contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
  bool Contains(const ScreenRect& r) const {
    return r.x >= x && r.y >= y && r.x + r.width <= x + width && r.y + r.height <= y + height;
  }
  // The smallest rectangle that holds both.
  ScreenRect Union(const ScreenRect& r) const {
    const int left = x < r.x ? x : r.x, top = y < r.y ? y : r.y;
    const int right = x + width > r.x + r.width ? x + width : r.x + r.width;
    const int bottom = y + height > r.y + r.height ? y + height : r.y + r.height;
    return {left, top, right - left, bottom - top};
  }
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

}  // namespace platform
