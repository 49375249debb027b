// Items drawn for real on an offscreen premultiplied ARGB32 surface. Needs an
// X display for the GUI library (ctest runs under xvfb-run); skipped without.

#include "display/gc_painter.h"
#include "display/offscreen_surface.h"
#include "display/table_item_hud_group.h"
#include "display/table_item_hud_text.h"
#include "item_test_support.h"

#include <cstdlib>

#include <wx/init.h>

using namespace items_test;

namespace {

bool WxReady() {
  // Kept for the whole run: the font and bitmap caches hold wx objects until exit.
  static wxInitializer* init = std::getenv("DISPLAY") ? new wxInitializer : nullptr;
  return init && init->IsOk();
}

// The pixel of the surface with the highest alpha, un-premultiplied.
Argb MostOpaquePixel(OffscreenSurface& s) {
  Argb best = 0;
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x)
      if (AlphaOf(s.PixelAt(x, y)) > AlphaOf(best)) best = s.StraightPixelAt(x, y);
  return best;
}

class ItemPixels : public ItemTableTest {
 protected:
  void SetUp() override {
    if (!WxReady()) GTEST_SKIP() << "no X display";
    ItemTableTest::SetUp();
  }
};

TEST_F(ItemPixels, ColourTagPaintsTheTextInItsColour) {
  FontSpec font;
  font.pointSize = 24;
  font.weight = 92;
  auto text = MakeItem<TableItemHudText>(1, 0xFFFFFFFF, 0, false, font, OptionalArgb(), OptionalArgb(), 0, 1, "t",
                                         "{CLR:FF0000}MMMM", "", "");
  OffscreenSurface surface(200, 60);
  {
    GcPainter painter(surface.Context());
    text->Measure(painter, {});
    text->Draw(painter, kDrawFromCover);
  }
  surface.Finish();
  EXPECT_GT(text->GetWidth(), 40);
  const Argb p = MostOpaquePixel(surface);
  EXPECT_EQ(AlphaOf(p), 255);
  EXPECT_GE(RedOf(p), 250);
  EXPECT_LE(GreenOf(p), 5);
  EXPECT_LE(BlueOf(p), 5);
}

TEST_F(ItemPixels, GroupPanelShowsItsBrushAndNoteOutline) {
  TextCreate t;
  t.text = "x";
  t.pointSize = 8;
  TableItemHud::command(CreateTextCmd(1, t));
  TableItemHud::command(CreateGroupCmd(2, 1, {1}, 1.0, 0xFF204060));
  auto& group = dynamic_cast<TableItemHudGroup&>(*GetItemRef(2));
  group.SetNoteColourId(7);  // (255, 62, 48), outline width 2
  OffscreenSurface surface(100, 100);
  {
    GcPainter painter(surface.Context());
    group.Measure(painter, {});
    group.SetSize(60, 40);  // room for a plain patch of panel
    painter.PushState();
    painter.Translate(10, 10);
    group.Draw(painter, kDrawFromCover);
    painter.PopState();
  }
  surface.Finish();
  EXPECT_EQ(surface.PixelAt(10 + 40, 10 + 30), 0xFF204060u);  // inside: the brush
  EXPECT_EQ(surface.PixelAt(10 + 30, 10 + 1), 0xFFFF3E30u);   // on the outline
  EXPECT_EQ(surface.PixelAt(5, 5), 0u);                       // outside: untouched
}

TEST_F(ItemPixels, MeasuredWidthDoesNotDependOnTheHint) {
  FontSpec font;
  font.pointSize = 11;
  auto text = MakeItem<TableItemHudText>(1, 0xFFFFFFFF, 0xFF000000, true, font, OptionalArgb(), OptionalArgb(), 0,
                                         1, "t", "Widths 123", "", "");
  OffscreenSurface surface(200, 40);
  GcPainter painter(surface.Context());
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
  EXPECT_DOUBLE_EQ(sub, grey);
}

}  // namespace
