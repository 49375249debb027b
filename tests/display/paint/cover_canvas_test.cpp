/*
 * Checks that CoverCanvas draws through a wx graphics context onto a transparent cairo image
 * surface, that Finish hands back the surface and clears the context, and that sizes are clamped.
 */
#include "display/paint/cover_canvas.h"
#include "support/wx_start.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>

#include <cstring>

namespace {

// Reads the four bytes of pixel (x, y) from its row, located by the stride, as one native-order
// word.
uint32_t PixelAt(cairo_surface_t* surface, int x, int y) {
  uint32_t pixel;
  const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
  std::memcpy(&pixel, row + x * 4, 4);
  return pixel;
}

TEST(CoverCanvas, DrawsPremultipliedPixelsOnATransparentPicture) {
  ASSERT_TRUE(wxtest::StartWxLibrary());
  CoverCanvas canvas(40, 30);
  ASSERT_NE(canvas.Context(), nullptr);
  wxGraphicsContext* gc = canvas.Context();
  gc->SetPen(wxNullPen);
  gc->SetBrush(wxBrush(wxColour(0, 0, 255, 128)));
  gc->DrawRectangle(10, 10, 10, 10);
  cairo_surface_t* surface = canvas.Finish();
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(canvas.Context(), nullptr);
  EXPECT_EQ(cairo_image_surface_get_width(surface), 40);
  EXPECT_EQ(cairo_image_surface_get_height(surface), 30);
  EXPECT_EQ(PixelAt(surface, 0, 0), 0u);
  // Blue 255 at alpha 128 is stored premultiplied: blue becomes 255 × 128 / 255 = 128, giving
  // 0x80000080 with alpha in the top byte.
  EXPECT_EQ(PixelAt(surface, 15, 15), 0x80000080u);
}

TEST(CoverCanvas, ClampsSizes) {
  wxtest::StartWxLibrary();
  // Zero and negative sizes become 1, and widths beyond 16384 become 16384.
  CoverCanvas tiny(0, -5);
  EXPECT_EQ(tiny.width(), 1);
  EXPECT_EQ(tiny.height(), 1);
  CoverCanvas huge(20000, 2);
  EXPECT_EQ(huge.width(), 16384);
}

}  // namespace
