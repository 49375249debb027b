// The painter that draws for real, against the wx graphics context it wraps.
// Needs an X display for the GUI library (ctest runs under xvfb-run);
// skipped without.

#include "display/paint/gc_painter.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "display/paint/cover_canvas.h"
#include "support/fc_match.h"
#include "support/wx_start.h"

namespace {

constexpr int kW = 120, kH = 70;

std::vector<std::uint32_t> Pixels(CoverCanvas& canvas) {
  cairo_surface_t* surface = canvas.Finish();
  const auto* data = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface));
  return {data, data + std::size_t(cairo_image_surface_get_stride(surface) / 4) * kH};
}

wxColour ColourOf(Argb c) { return wxColour(RedOf(c), GreenOf(c), BlueOf(c), AlphaOf(c)); }

struct Panel {
  double moveX, moveY;  // the context's translation
  double x, y, width, height, radius;
  Argb pen;
  int penWidth;
  Argb brush;
};

// A panel (a statistics group's rounded rectangle) comes out as wx draws it,
// whether the painter draws it anew or copies the picture it kept of it:
// whole and fractional places, odd and even pens, translucent colours.
TEST(GcPainter, RoundedRectanglesDrawWhatTheGraphicsContextDraws) {
  if (!wxtest::StartWxLibraryOnDisplay()) GTEST_SKIP() << "no X display";
  const Panel panels[] = {
      {0, 0, 1, 1, 60, 30, 3, 0xFF202020, 1, 0xFF202020},     {7, 5, 1, 1, 60, 30, 3, 0xFF202020, 1, 0xFF202020},
      {7, 5, 1, 1, 90, 41, 3, 0xFFFFDB30, 2, 0xC0203040},     {3, 2, 2.5, 1.25, 50, 20, 4, 0x80FF0000, 3, 0x4000FF00},
      {2.5, 0.5, 1, 1, 40, 20, 3, 0xFF000000, 1, 0xFFFFFFFF}, {4, 4, 0, 0, 100, 50, 0, 0xFF102030, 1, 0x80102030},
  };
  for (const Panel& p : panels) {
    SCOPED_TRACE(testing::Message() << p.moveX << "," << p.moveY << " " << p.width << "x" << p.height << " pen "
                                    << p.penWidth);
    CoverCanvas expected(kW, kH);
    wxGraphicsContext* gc = expected.Context();
    ASSERT_NE(gc, nullptr);
    gc->Translate(p.moveX, p.moveY);
    gc->SetPen(wxPen(ColourOf(p.pen), p.penWidth, wxPENSTYLE_SOLID));
    gc->SetBrush(wxBrush(ColourOf(p.brush), wxBRUSHSTYLE_SOLID));
    gc->DrawRoundedRectangle(p.x, p.y, p.width, p.height, p.radius);
    gc->SetPen(wxNullPen);
    gc->SetBrush(wxNullBrush);
    const std::vector<std::uint32_t> want = Pixels(expected);

    // Twice: the first draw makes the kept picture, the second copies it.
    for (int round = 0; round < 2; ++round) {
      CoverCanvas drawn(kW, kH);
      {
        GcPainter painter(drawn.Context());
        painter.Translate(p.moveX, p.moveY);
        painter.SetPen(p.pen, p.penWidth);
        painter.SetBrush(p.brush);
        painter.DrawRoundedRectangle(p.x, p.y, p.width, p.height, p.radius);
        painter.ResetPen();
        painter.ResetBrush();
      }
      EXPECT_EQ(Pixels(drawn), want) << "round " << round;
    }
  }
}

}  // namespace

// A face that is not installed but that fontconfig substitutes (a metric
// alias such as "Arial") is drawn in its substitute, as wide as a text in it,
// not in the default face; panels laid out for the face keep their size.
TEST(GcPainter, AFaceIsDrawnInTheFamilyFontconfigResolvesItTo) {
  if (!wxtest::StartWxLibraryOnDisplay()) GTEST_SKIP() << "no X display";
  const std::string standard = fctest::FcMatchFamily("");
  if (standard.empty()) GTEST_SKIP() << "no fc-match";
  CoverCanvas canvas(kW, kH);
  GcPainter painter(canvas.Context());
  const auto width = [&painter](const std::string& face) {
    FontSpec font;
    font.pointSize = 12;
    font.face = wxString::FromUTF8(face);
    return painter.MakeTextLayout(font, "VPIP 23 | PFR 18 | 3B 7.5 | AF 2.4", TextHint::AntiAlias, false)->Width();
  };
  int substituted = 0;
  for (const char* face : {"Arial", "Helvetica", "Times New Roman", "Courier New"}) {
    const std::string family = fctest::FcMatchFamily(face);
    SCOPED_TRACE(std::string(face) + " -> " + family);
    if (family == standard) continue;  // no substitute installed: the default face is right
    ++substituted;
    EXPECT_EQ(width(face), width(family));
    EXPECT_NE(width(face), width(standard));
  }
  canvas.Finish();
  if (substituted == 0) GTEST_SKIP() << "fontconfig substitutes none of the faces here";
}
