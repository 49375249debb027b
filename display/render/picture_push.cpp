#include "display/render/picture_push.h"

#include <cairo.h>

#include "core/log.h"

namespace {

// The flushed part of the surface the window is to show: its top-left
// `size`, or all of it. Nothing without a window, for a surface that is no
// ARGB32 image, or for a part that is empty or larger than the surface.
std::optional<wxSize> FlushedPart(platform::OwnWindow* window, cairo_surface_t* surface, std::optional<wxSize> size) {
  if (window == nullptr || surface == nullptr || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
    return std::nullopt;
  const wxSize whole(cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface));
  const wxSize part = size.value_or(whole);
  if (part.x <= 0 || part.y <= 0 || part.x > whole.x || part.y > whole.y) return std::nullopt;
  cairo_surface_flush(surface);
  return part;
}

}  // namespace

bool PictureRefusals::Note(bool accepted) {
  // X reports no error number for a refused picture.
  if (!accepted && !refusing_) LogFormatted(logCategory_, "(Error) Unable to UpdateLayeredWindow (GLE: %d)", 0);
  refusing_ = !accepted;
  return accepted;
}

bool PushSurface(platform::OwnWindow* window, cairo_surface_t* surface, PictureRefusals& refusals,
                 std::optional<wxSize> size) {
  const std::optional<wxSize> part = FlushedPart(window, surface, size);
  return part && refusals.Note(window->Push(cairo_image_surface_get_data(surface), part->x, part->y,
                                            cairo_image_surface_get_stride(surface)));
}

bool PushSurfaceDamage(platform::OwnWindow* window, cairo_surface_t* surface, const std::vector<wxRect>& damage,
                       PictureRefusals& refusals, std::optional<wxSize> size) {
  const std::optional<wxSize> part = FlushedPart(window, surface, size);
  if (!part) return false;
  std::vector<platform::ScreenRect> rects;
  rects.reserve(damage.size());
  for (const wxRect& r : damage) rects.push_back({r.x, r.y, r.width, r.height});
  return refusals.Note(window->PushDamage(cairo_image_surface_get_data(surface), part->x, part->y,
                                          cairo_image_surface_get_stride(surface), rects));
}

bool TakePictureAnswer(platform::OwnWindow* window, PictureRefusals& refusals) {
  switch (window->TakePictureAnswer()) {
    case platform::OwnWindow::PictureAnswer::kNone: break;
    case platform::OwnWindow::PictureAnswer::kTaken: return refusals.Note(true);
    case platform::OwnWindow::PictureAnswer::kRefused: return refusals.Note(false);
  }
  return true;
}
