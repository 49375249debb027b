#pragma once

// The way pixels of a picture reach a window of ours: straight into the
// window, read in place from picture memory, else copied into the display's
// shared-memory ring (MIT-SHM), else with XPutImage over the connection.
// Only the rectangles asked for travel. Nothing keeps the picture on the
// server beside the window itself. GUI thread only.

#include <X11/Xlib.h>

#include <cstdint>
#include <span>

#include "platform/screen_rect.h"
#include "platform/x11_shared_memory.h"

namespace platform {

class X11PicturePut {
 public:
  X11PicturePut(Display* display, Visual* visual, X11SharedMemory& sharedMemory);
  ~X11PicturePut();
  X11PicturePut(const X11PicturePut&) = delete;
  X11PicturePut& operator=(const X11PicturePut&) = delete;

  // Takes `rects` (inside the picture) of a picture of `width` x `height`
  // for the next Put, and room in the shared ring for them unless the
  // picture lies in picture memory (read in place). Done before the push's
  // requests are made: making room may wait for the server. The caller
  // holds no error trap; `pixels` and `rects` must outlive the Put.
  void Reserve(const uint8_t* pixels, int width, int height, int stride, std::span<const ScreenRect> rects);
  // Sends the rectangles reserved for into `window`. The caller holds an
  // error trap.
  void Put(Window window);
  // The picture reserved for lies in picture memory: it is read in place.
  bool ReadsInPlace() const { return inPlace_ != nullptr; }
  // Forgets the graphics context after a refused picture (it may be the
  // request that failed); the next Put makes a new one.
  void Drop();

 private:
  bool PutShared(Window window);
  bool PutInPlace(Window window);
  void PutOverConnection(Window window);

  Display* display_;
  Visual* visual_;
  X11SharedMemory& sharedMemory_;
  GC gc_ = nullptr;
  // What the next Put sends.
  const uint8_t* pixels_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  int stride_ = 0;
  std::span<const ScreenRect> rects_;
  uint8_t* room_ = nullptr;              // reserved in the shared ring
  X11PictureMemory* inPlace_ = nullptr;  // or the memory it is read from in place
};

}  // namespace platform
