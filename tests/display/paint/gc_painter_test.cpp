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
#include <memory>
#include <string>
#include <vector>

#include <wx/geometry.h>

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

// What a painter draws in moved, nested and clipped states is what it draws
// at the same places without them: texts in states of their own, a text
// after a line in the same state, a fraction of a pixel, a text after the
// inner states are taken back, and wx text, whose hint a state taken back
// restores.
TEST(GcPainter, StatesDrawWhatTheSamePlacesDrawWithoutThem) {
  if (!wxtest::StartWxLibraryOnDisplay()) GTEST_SKIP() << "no X display";
  FontSpec font;
  font.pointSize = 9;
  font.face = "DejaVu Sans";
  const auto draw = [&font](bool inStates) {
    CoverCanvas canvas(kW, kH);
    {
      GcPainter painter(canvas.Context());
      const std::unique_ptr<TextLayout> text = painter.MakeTextLayout(font, "VPIP 12", TextHint::ClearType, true);
      painter.SetTextHint(TextHint::AntiAlias, false);
      painter.SetPen(0xFF202020, 1);
      painter.SetBrush(0xFF202020);
      // Where the states move to: (10, 5), then (3, 2), (20, 8) or (0.5, 0.25) more.
      const auto at = [inStates](double x, double y, double innerX, double innerY) {
        return inStates ? wxPoint2DDouble(x, y) : wxPoint2DDouble(x + 10 + innerX, y + 5 + innerY);
      };
      const auto move = [&painter, inStates](double x, double y) {
        painter.PushState();
        if (inStates) painter.Translate(x, y);
      };
      move(10, 5);
      const wxPoint2DDouble clip = at(-2, -2, 0, 0);
      painter.Clip(clip.m_x, clip.m_y, 70, 40);
      const wxPoint2DDouble panel = at(0, 0, 0, 0);
      painter.DrawRoundedRectangle(panel.m_x, panel.m_y, 80, 45, 3);
      move(3, 2);
      painter.SetTextHint(TextHint::ClearType, true);
      const wxPoint2DDouble first = at(1, 1, 3, 2);
      painter.DrawTextLayout(*text, 0xFFFFFFFF, first.m_x, first.m_y);
      painter.PopState();
      move(20, 8);
      const wxPoint2DDouble from = at(0, 12, 20, 8), to = at(30, 12, 20, 8), second = at(0, 0, 20, 8);
      painter.DrawLine(from.m_x, from.m_y, to.m_x, to.m_y);
      painter.DrawTextLayout(*text, 0xFFFFFFFF, second.m_x, second.m_y);
      painter.PopState();
      move(0.5, 0.25);
      const wxPoint2DDouble fraction = at(2, 20, 0.5, 0.25);
      painter.DrawTextLayout(*text, 0xFFFFDB30, fraction.m_x, fraction.m_y);
      painter.PopState();
      const wxPoint2DDouble last = at(40, 20, 0, 0);
      painter.DrawTextLayout(*text, 0xFFFFFFFF, last.m_x, last.m_y);
      painter.PopState();
      painter.ResetPen();
      painter.ResetBrush();
      // The hint from before the states, as the state taken back restores it.
      if (!inStates) painter.SetTextHint(TextHint::AntiAlias, false);
      painter.SetFont(font, 0xFFFFFFFF);
      painter.DrawText("PFR 8", 70, 50);
      painter.ResetFont();
    }
    return Pixels(canvas);
  };
  const std::vector<std::uint32_t> inStates = draw(true);
  EXPECT_EQ(inStates, draw(false));
  // Something was drawn at all, and the texts differ from an empty panel.
  EXPECT_NE(inStates, std::vector<std::uint32_t>(inStates.size(), 0));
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
