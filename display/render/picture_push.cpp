#include "display/render/picture_push.h"

#include <cairo.h>

#include "core/log.h"

namespace {

bool IsArgbImage(cairo_surface_t* surface) {
  return surface != nullptr && cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE &&
         cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
}

bool Pushed(bool accepted) {
  // X reports no error number for a refused picture.
  if (!accepted) LogFormatted("WindowUpdateServer", "(Error) Unable to UpdateLayeredWindow (GLE: %d)", 0);
  return accepted;
}

}  // namespace

bool PushSurface(platform::OwnWindow* window, cairo_surface_t* surface) {
  if (window == nullptr || !IsArgbImage(surface)) return false;
  cairo_surface_flush(surface);
  return Pushed(window->Push(cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
                             cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface)));
}

bool PushSurfaceDamage(platform::OwnWindow* window, cairo_surface_t* surface, const std::vector<wxRect>& damage) {
  if (window == nullptr || !IsArgbImage(surface)) return false;
  cairo_surface_flush(surface);
  std::vector<platform::ScreenRect> rects;
  rects.reserve(damage.size());
  for (const wxRect& r : damage) rects.push_back({r.x, r.y, r.width, r.height});
  return Pushed(window->PushDamage(cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
                                   cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface),
                                   rects));
}
