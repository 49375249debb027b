// Images tests put into a data folder: icons, cards, popup pictures.
#pragma once

#include <cairo.h>

#include <filesystem>

// An opaque PNG of one colour (channels 0 to 1), its folders made as needed.
inline void WriteSolidImage(const std::filesystem::path& file, int width, int height, double red, double green,
                            double blue) {
  std::filesystem::create_directories(file.parent_path());
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, red, green, blue);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_write_to_png(surface, file.c_str());
  cairo_surface_destroy(surface);
}

// The same in an RGB colour (0xRRGGBB), which reads back exactly.
inline void WriteSolidImage(const std::filesystem::path& file, int width, int height, unsigned long rgb) {
  WriteSolidImage(file, width, height, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}
