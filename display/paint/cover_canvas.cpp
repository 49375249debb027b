/*
 * Creates or adopts the cairo image surface a cover is drawn into and wraps it in a wx graphics
 * context. The canvas holds one surface reference, released in its destructor. Finish hands the
 * surface out while the canvas keeps ownership of it.
 */
#include "display/paint/cover_canvas.h"

#include <algorithm>

#include <cairo.h>
#include <wx/graphics.h>

#include "display/paint/picture_size.h"

CoverCanvas::CoverCanvas(int width, int height)
    : width_(std::clamp(width, kCoverMinSize, kCoverMaxSize)),
      height_(std::clamp(height, kCoverMinSize, kCoverMaxSize)) {
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
    // A failed surface is destroyed at once, leaving surface_ and context_ null, so Finish returns
    // null.
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
    return;
  }
  // A new image surface is all zeros: fully transparent.
  MakeContext();
}

CoverCanvas::CoverCanvas(cairo_surface_t* picture)
    : width_(cairo_image_surface_get_width(picture)),
      height_(cairo_image_surface_get_height(picture)),
      surface_(cairo_surface_reference(picture)) {
  MakeContext();
}

void CoverCanvas::MakeContext() {
  cairo_t* cr = cairo_create(surface_);
  wxGraphicsRenderer* renderer = wxGraphicsRenderer::GetCairoRenderer();
  // Without a Cairo renderer, context_ stays null.
  if (renderer) context_ = renderer->CreateContextFromNativeContext(cr);
  // The context holds its own reference to the cairo context.
  cairo_destroy(cr);
}

CoverCanvas::~CoverCanvas() {
  delete context_;
  if (surface_) cairo_surface_destroy(surface_);
}

cairo_surface_t* CoverCanvas::Finish() {
  delete context_;
  context_ = nullptr;
  if (surface_) cairo_surface_flush(surface_);
  return surface_;
}
