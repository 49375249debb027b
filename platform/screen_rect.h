#pragma once

// A rectangle in screen (root window) or window coordinates.
namespace platform {

struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool Contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

}  // namespace platform
