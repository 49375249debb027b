#include "display/render/picture_push.h"

#include <cairo.h>

#include <optional>

#include "core/log.h"

namespace {

bool IsArgbImage(cairo_surface_t* surface) {
  return surface != nullptr && cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE &&
         cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
}

bool Pushed(bool accepted, const char* logCategory) {
  // X reports no error number for a refused picture.
  if (!accepted) LogFormatted(logCategory, "(Error) Unable to UpdateLayeredWindow (GLE: %d)", 0);
  return accepted;
}

// The surface's size, or nothing for a surface that is no ARGB32 image.
std::optional<wxSize> SizeOf(cairo_surface_t* surface) {
  if (!IsArgbImage(surface)) return std::nullopt;
  return wxSize(cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface));
}

// Whether `size` is a part of the surface a window can show.
bool Holds(cairo_surface_t* surface, wxSize size) {
  const std::optional<wxSize> whole = SizeOf(surface);
  return whole && size.x > 0 && size.y > 0 && size.x <= whole->x && size.y <= whole->y;
}

}  // namespace

bool PushSurface(platform::OwnWindow* window, cairo_surface_t* surface, const char* logCategory) {
  const std::optional<wxSize> size = SizeOf(surface);
  return size && PushSurface(window, surface, *size, logCategory);
}

bool PushSurface(platform::OwnWindow* window, cairo_surface_t* surface, wxSize size, const char* logCategory) {
  if (window == nullptr || !Holds(surface, size)) return false;
  cairo_surface_flush(surface);
  return Pushed(
      window->Push(cairo_image_surface_get_data(surface), size.x, size.y, cairo_image_surface_get_stride(surface)),
      logCategory);
}

bool PushSurfaceDamage(platform::OwnWindow* window, cairo_surface_t* surface, const std::vector<wxRect>& damage,
                       const char* logCategory) {
  const std::optional<wxSize> size = SizeOf(surface);
  return size && PushSurfaceDamage(window, surface, damage, *size, logCategory);
}

bool PushSurfaceDamage(platform::OwnWindow* window, cairo_surface_t* surface, const std::vector<wxRect>& damage,
                       wxSize size, const char* logCategory) {
  if (window == nullptr || !Holds(surface, size)) return false;
  cairo_surface_flush(surface);
  std::vector<platform::ScreenRect> rects;
  rects.reserve(damage.size());
  for (const wxRect& r : damage) rects.push_back({r.x, r.y, r.width, r.height});
  return Pushed(window->PushDamage(cairo_image_surface_get_data(surface), size.x, size.y,
                                   cairo_image_surface_get_stride(surface), rects),
                logCategory);
}
