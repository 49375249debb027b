#pragma once

// The server pixmap that holds a window's picture, and the way pixels reach
// it: through a shared memory segment (MIT-SHM) when the server runs on this
// machine and offers it, else with XPutImage over the connection. Only the
// rectangles asked for travel.

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstdint>
#include <span>

#include "platform/screen_rect.h"

namespace platform {

// Whether the server takes pictures through shared memory. One per display,
// shared by its windows; turned off for good when the server refuses to
// attach a segment (a display on another machine).
struct X11SharedMemory {
  bool usable = false;
};

// True when the server offers MIT-SHM with the byte order of this machine.
bool X11SharedMemoryOffered(Display* display);

class X11PicturePixmap {
 public:
  X11PicturePixmap(Display* display, Visual* visual, X11SharedMemory& sharedMemory);
  ~X11PicturePixmap();
  X11PicturePixmap(const X11PicturePixmap&) = delete;
  X11PicturePixmap& operator=(const X11PicturePixmap&) = delete;

  // Makes the pixmap `width` x `height` (for `window`'s screen) unless it has
  // that size already; true when it was made anew, its contents undefined.
  // The caller holds an error trap.
  bool Fit(Drawable window, int width, int height);
  // Copies `rects` (inside the pixmap) of a picture of the pixmap's size into
  // it. The caller holds an error trap.
  void Put(const uint8_t* pixels, int stride, std::span<const ScreenRect> rects);
  // Drops the pixmap after a refused picture; the next Fit makes a new one.
  void Drop();

  Pixmap pixmap() const { return pixmap_; }

 private:
  bool FitSegment();
  void FreeSegment();
  void WaitForServerReads();

  Display* display_;
  Visual* visual_;
  X11SharedMemory& sharedMemory_;
  Pixmap pixmap_ = 0;
  GC gc_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  XShmSegmentInfo segment_{};
  XImage* segmentImage_ = nullptr;     // the segment seen as a picture of the pixmap's size
  unsigned long lastSegmentRead_ = 0;  // serial of the last request that reads the segment
};

}  // namespace platform
