/*
 * Owns a cairo ARGB32 image surface, a cairo context on it and a wx graphics context made from
 * that, and reads single pixels back. Drawing goes through Context(). Finish() drops the wx
 * context and flushes the surface so byte reads see every operation; PixelAt flushes as well.
 */
#include "display/offscreen_surface.h"

#include <algorithm>

#include <cairo.h>

#include <wx/graphics.h>

OffscreenSurface::OffscreenSurface(int width, int height)
    : width_(std::clamp(width, 1, 16384)), height_(std::clamp(height, 1, 16384)) {
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
  // On failure cr_ and gc_ stay null, so Context() returns null and Clear() does nothing.
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) return;
  cr_ = cairo_create(surface_);
  wxGraphicsRenderer* renderer = wxGraphicsRenderer::GetCairoRenderer();
  if (renderer) gc_ = renderer->CreateContextFromNativeContext(cr_);
}

OffscreenSurface::~OffscreenSurface() {
  delete gc_;
  if (cr_) cairo_destroy(cr_);
  if (surface_) cairo_surface_destroy(surface_);
}

void OffscreenSurface::Clear() {
  if (!cr_) return;
  cairo_save(cr_);
  cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr_);
  cairo_restore(cr_);
}

void OffscreenSurface::Finish() {
  delete gc_;
  gc_ = nullptr;
  if (surface_) cairo_surface_flush(surface_);
}

Argb OffscreenSurface::PixelAt(int x, int y) {
  // Coordinates outside the surface, or a missing surface, read as 0.
  if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  cairo_surface_flush(surface_);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  // Cairo stores ARGB32 as native-endian 32-bit words, so alpha lands in the top byte, as Argb
  // expects.
  return *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
}

Argb OffscreenSurface::StraightPixelAt(int x, int y) {
  const Argb p = PixelAt(x, y);
  const unsigned a = AlphaOf(p);
  // A fully transparent pixel has no recoverable colour and reads as 0.
  if (a == 0) return 0;
  // The division rounds: red 64 at alpha 128 gives (64*255+64)/128 = 128. The min caps channels
  // that exceed alpha.
  auto un = [a](unsigned c) { return std::uint8_t(std::min(255u, (c * 255 + a / 2) / a)); };
  return MakeArgb(std::uint8_t(a), un(RedOf(p)), un(GreenOf(p)), un(BlueOf(p)));
}
