// The picture a render draws for a cover: a transparent premultiplied ARGB32
// cairo image surface of the cover's size, with a wx graphics context that
// draws into it. Finish() ends drawing; a render of display/render/ then
// pushes the finished surface to a window.
// GUI thread only (the context is a wx graphics object).
#pragma once

class wxGraphicsContext;
typedef struct _cairo_surface cairo_surface_t;

class CoverCanvas {
 public:
  // Sizes are clamped to the sizes a cover window can have.
  CoverCanvas(int width, int height);
  // Draws on a picture made earlier (referenced, not copied or cleared).
  explicit CoverCanvas(cairo_surface_t* picture);
  ~CoverCanvas();
  CoverCanvas(const CoverCanvas&) = delete;
  CoverCanvas& operator=(const CoverCanvas&) = delete;

  // The context to draw with; null when the surface could not be made or
  // after Finish.
  wxGraphicsContext* Context() const { return context_; }
  // Ends drawing: the context goes and the pixels are complete. The surface
  // stays owned by the canvas; null when it could not be made.
  cairo_surface_t* Finish();

  int width() const { return width_; }
  int height() const { return height_; }

 private:
  void MakeContext();

  int width_;
  int height_;
  cairo_surface_t* surface_ = nullptr;
  wxGraphicsContext* context_ = nullptr;
};
