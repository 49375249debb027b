// Items drawn for real on an offscreen premultiplied ARGB32 surface. Needs an
// X display for the GUI library (ctest runs under xvfb-run); skipped without.

#include "display/item_test_support.h"
#include "display/items/table_item_hud_group.h"
#include "display/items/table_item_hud_text.h"
#include "display/paint/cover_canvas.h"
#include "display/paint/gc_painter.h"
#include "support/wx_start.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include <cairo.h>

using namespace items_test;

namespace {

// The finished picture's pixels, premultiplied ARGB as stored.
class Pixels {
 public:
  // Finish ends drawing on the canvas; the surface it returns is what all the reads below use.
  explicit Pixels(CoverCanvas& canvas) : surface_(canvas.Finish()) {}
  Argb At(int x, int y) const {
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    // Each pixel is read as one native-endian 32-bit word at y * stride + x * 4, which is how
    // cairo stores ARGB32.
    return *reinterpret_cast<const std::uint32_t*>(data + y * cairo_image_surface_get_stride(surface_) + x * 4);
  }
  // Pixels whose red, green and blue differ: sub-pixel anti-aliasing.
  int Coloured() const {
    int n = 0;
    for (int y = 0; y < cairo_image_surface_get_height(surface_); ++y)
      for (int x = 0; x < cairo_image_surface_get_width(surface_); ++x) {
        const Argb p = At(x, y);
        // A pixel with unequal red, green and blue can only come from sub-pixel anti-aliasing,
        // because the text drawn in these tests is white on black or on nothing.
        n += RedOf(p) != GreenOf(p) || GreenOf(p) != BlueOf(p);
      }
    return n;
  }
  // The pixel with the highest alpha, its colour un-premultiplied.
  Argb MostOpaque() const {
    Argb best = 0;
    for (int y = 0; y < cairo_image_surface_get_height(surface_); ++y)
      for (int x = 0; x < cairo_image_surface_get_width(surface_); ++x)
        if (AlphaOf(At(x, y)) > AlphaOf(best)) best = At(x, y);
    const unsigned a = AlphaOf(best);
    // Un-premultiplies with rounding. Worked: alpha 128 and stored channel 64 give (64*255 + 64) /
    // 128 = 128. The result is capped at 255, and alpha 0 gives 0.
    auto un = [a](unsigned c) { return std::uint8_t(a ? std::min(255u, (c * 255 + a / 2) / a) : 0); };
    return MakeArgb(std::uint8_t(a), un(RedOf(best)), un(GreenOf(best)), un(BlueOf(best)));
  }

 private:
  cairo_surface_t* surface_;
};

class ItemPixels : public ItemTableTest {
 protected:
  void SetUp() override {
    // The skip comes before the fixture's own SetUp, so a test without a display never touches the
    // item table.
    if (!wxtest::StartWxLibraryOnDisplay()) GTEST_SKIP() << "no X display";
    ItemTableTest::SetUp();
  }
};

TEST_F(ItemPixels, ColourTagPaintsTheTextInItsColour) {
  FontSpec font;
  font.pointSize = 24;
  font.weight = kFontWeightBold;
  auto text = MakeItem<TableItemHudText>(
      1, TextItemSettings{.textColour = 0xFFFFFFFF, .font = font, .name = "t", .text = "{CLR:FF0000}MMMM"});
  CoverCanvas canvas(200, 60);
  {
    GcPainter painter(canvas.Context());
    text->Measure(painter, {});
    text->Draw(painter, kDrawFromCover);
  }
  // A width above 40 shows the tag itself was not measured as visible text, since four 24-point
  // M's alone are wider.
  EXPECT_GT(text->GetWidth(), 40);
  const Argb p = Pixels(canvas).MostOpaque();
  EXPECT_EQ(AlphaOf(p), 255);
  EXPECT_GE(RedOf(p), 250);
  EXPECT_LE(GreenOf(p), 5);
  EXPECT_LE(BlueOf(p), 5);
}

TEST_F(ItemPixels, GroupPanelShowsItsBrushAndNoteOutline) {
  TableItemHud::command(CreateText{.id = 1, .pointSize = 8, .face = "Tahoma", .text = "x"});
  TableItemHud::command(
      CreateGroup{.id = 2, .layout = kGroupLayoutRows, .opacity = 1.0, .backgroundColour = 0xFF204060, .members = {1}});
  auto& group = dynamic_cast<TableItemHudGroup&>(*GetItemRef(2));
  group.SetNoteColourId(7);  // (255, 62, 48), outline width 2
  CoverCanvas canvas(100, 100);
  {
    GcPainter painter(canvas.Context());
    group.Measure(painter, {});
    // SetSize after Measure overrides the measured size, giving the group a plain 60 by 40 panel.
    group.SetSize(60, 40);  // room for a plain patch of panel
    painter.PushState();
    // The translate puts the group's origin at (10, 10), so the points checked below are offset by
    // 10.
    painter.Translate(10, 10);
    group.Draw(painter, kDrawFromCover);
    painter.PopState();
  }
  const Pixels pixels(canvas);
  EXPECT_EQ(pixels.At(10 + 40, 10 + 30), 0xFF204060u);  // inside: the brush
  // One pixel below the top edge lies inside the outline, which is 2 pixels wide.
  EXPECT_EQ(pixels.At(10 + 30, 10 + 1), 0xFFFF3E30u);   // on the outline
  EXPECT_EQ(pixels.At(5, 5), 0u);                       // outside: untouched
}

// Returns how many pixels came out with sub-pixel colouring for the given background choice and
// draw flags.
int ColouredPixels(bool background, int drawFlags) {
  FontSpec font;
  font.pointSize = 12;
  auto text = MakeItem<TableItemHudText>(1, TextItemSettings{.textColour = 0xFFFFFFFF,
                                                             .backgroundColour = 0xFF000000,
                                                             .drawBackground = background,
                                                             .font = font,
                                                             .name = "t",
                                                             .text = "Sub-pixel text"});
  CoverCanvas canvas(200, 40);
  {
    GcPainter painter(canvas.Context());
    text->Measure(painter, {});
    text->Draw(painter, drawFlags);
  }
  return Pixels(canvas).Coloured();
}

TEST_F(ItemPixels, ClearTypeOnlyOverOpaquePixelsAntiAliasedIsGrey) {
  // Sub-pixel colour appears only when the background is opaque and the anti-aliased flag is off.
  EXPECT_GT(ColouredPixels(true, kDrawFromCover), 0);
  EXPECT_EQ(ColouredPixels(true, kDrawFromCover | kDrawAntiAliased), 0);
  EXPECT_EQ(ColouredPixels(false, kDrawFromCover), 0);  // translucent below: grey
}

TEST_F(ItemPixels, MeasuredWidthDoesNotDependOnTheHint) {
  FontSpec font;
  font.pointSize = 11;
  auto text = MakeItem<TableItemHudText>(1, TextItemSettings{.textColour = 0xFFFFFFFF,
                                                             .backgroundColour = 0xFF000000,
                                                             .drawBackground = true,
                                                             .font = font,
                                                             .name = "t",
                                                             .text = "Widths 123"});
  CoverCanvas canvas(200, 40);
  GcPainter painter(canvas.Context());
  // The font is set before Measure, so the painter already has a font and a ClearType hint when
  // the item measures.
  painter.SetFont(text->GetFont(), 0xFF000000);
  painter.SetTextHint(TextHint::ClearType, true);
  double sub = 0, h = 0;
  text->Measure(painter, {});
  FontSpec measured = text->GetFont();
  painter.SetFont(measured, 0xFF000000);
  painter.GetTextExtent("Widths 123", &sub, &h);
  painter.SetTextHint(TextHint::AntiAlias, false);
  double grey = 0;
  painter.GetTextExtent("Widths 123", &grey, &h);
  EXPECT_GT(sub, 0);
  // The same string measured under ClearType and under grey anti-aliasing must give exactly the
  // same width.
  EXPECT_DOUBLE_EQ(sub, grey);
}

// A text keeps its layout from the first picture it was measured and drawn
// in; drawn in another picture with the other hint it must show what a new
// item drawn there shows.
TEST_F(ItemPixels, KeptTextDrawnWithAnotherHintMatchesANewOne) {
  const int antiAliased = kDrawFromCover | kDrawAntiAliased;
  // Both orders are tried, so the kept layout is tested switching from either hint to the other.
  const std::pair<int, int> hints[] = {{antiAliased, kDrawFromCover}, {kDrawFromCover, antiAliased}};
  for (const auto& [first, second] : hints) {
    SCOPED_TRACE(first);
    auto make = [] {
      FontSpec font;
      font.pointSize = 11;
      font.face = "DejaVu Sans";
      return MakeItem<TableItemHudText>(1, TextItemSettings{.textColour = 0xFFFFFFFF,
                                                            .backgroundColour = 0xFF000000,
                                                            .drawBackground = true,
                                                            .font = font,
                                                            .name = "t",
                                                            .text = "Kept 12.5"});
    };
    auto draw = [](TableItemHudText& text, int flags, std::vector<std::uint32_t>* out) {
      CoverCanvas canvas(120, 30);
      {
        GcPainter painter(canvas.Context());
        text.Measure(painter, {});
        text.Draw(painter, flags);
      }
      cairo_surface_t* surface = canvas.Finish();
      const auto* data = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface));
      // The copy covers stride / 4 words per row, padding included, so two pictures compare equal
      // only when every stored word matches.
      out->assign(data, data + cairo_image_surface_get_stride(surface) / 4 * cairo_image_surface_get_height(surface));
    };
    auto kept = make();
    std::vector<std::uint32_t> firstPixels, keptPixels, newPixels;
    draw(*kept, first, &firstPixels);
    draw(*kept, second, &keptPixels);
    auto fresh = make();
    draw(*fresh, second, &newPixels);
    // This proves the two hints really do draw differently, so the equality on the next line is
    // meaningful.
    EXPECT_NE(firstPixels, newPixels);  // the hints do draw differently
    EXPECT_EQ(keptPixels, newPixels);
  }
}

}  // namespace
