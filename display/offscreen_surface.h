#pragma once
// A premultiplied ARGB32 cairo image surface with a wx graphics context over
// it: the kind of picture the cover pushes, usable without any window (tests,
// benchmarks, and as the cover's drawing buffer). GUI thread only.

#include "display/argb.h"

#include <cstdint>

class wxGraphicsContext;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;

class OffscreenSurface {
 public:
  // Sizes are clamped to 1 .. 16384.
  OffscreenSurface(int width, int height);
  ~OffscreenSurface();
  OffscreenSurface(const OffscreenSurface&) = delete;
  OffscreenSurface& operator=(const OffscreenSurface&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  // The context to draw with; null when the surface could not be made.
  wxGraphicsContext* Context() const { return gc_; }
  cairo_surface_t* Surface() const { return surface_; }
  // Clears every pixel to transparent.
  void Clear();
  // Ends drawing (deletes the context) so the bytes are complete.
  void Finish();
  // The pixel as stored: premultiplied ARGB.
  Argb PixelAt(int x, int y);
  // The pixel with its colour un-premultiplied.
  Argb StraightPixelAt(int x, int y);

 private:
  int width_;
  int height_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  wxGraphicsContext* gc_ = nullptr;
};
