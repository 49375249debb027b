#pragma once
// The outline of a HUD panel for the lean programs: a rectangle with
// corners of radius `r`, as a new sub-path of `cr`.

#include <cairo.h>

#include <cmath>

namespace bench {

inline void RoundedRectPath(cairo_t* cr, double left, double top, double width, double height, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, left + width - r, top + r, r, -M_PI / 2, 0);
  cairo_arc(cr, left + width - r, top + height - r, r, 0, M_PI / 2);
  cairo_arc(cr, left + r, top + height - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, left + r, top + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

}  // namespace bench
