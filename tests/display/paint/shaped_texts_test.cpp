// Texts shaped once and shared: a text found kept, or shaped anew on a
// layout that held another, draws exactly what a fresh shaping draws, the
// keeping stays within its budget, and a text an item still holds draws
// after the cache let go of it.
// Needs an X display for the GUI library (ctest runs under xvfb-run);
// skipped without.

#include "display/paint/shaped_texts.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <pango/pangocairo.h>
#include <wx/graphics.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "display/paint/cover_canvas.h"
#include "display/paint/gc_painter.h"
#include "support/heap_bytes.h"
#include "support/wx_start.h"

namespace {

bool WxReady() { return wxtest::StartWxLibraryOnDisplay(); }

constexpr int kW = 160, kH = 40;
FontSpec Font(int weight = kFontWeightNormal) {
  FontSpec font;
  font.pointSize = 9;
  font.weight = weight;
  return font;
}
const FontSpec kFont = Font();

std::vector<std::uint32_t> Pixels(CoverCanvas& canvas) {
  cairo_surface_t* surface = canvas.Finish();
  const auto* data = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface));
  return {data, data + std::size_t(cairo_image_surface_get_stride(surface) / 4) * kH};
}

// The text drawn at a fractional place on an opaque ground, with the layout
// `make` hands over (made by the painter of the canvas).
template <class Make>
std::vector<std::uint32_t> Drawn(TextHint hint, Make make) {
  CoverCanvas canvas(kW, kH);
  {
    GcPainter painter(canvas.Context());
    painter.SetBrush(0xFF203040);
    painter.DrawRectangle(0, 0, kW, kH);
    painter.SetTextHint(hint, true);
    std::unique_ptr<TextLayout> layout = make(painter);
    painter.DrawTextLayout(*layout, 0xFFFFFFFF, 3.5, 4.25);
  }
  return Pixels(canvas);
}

TEST(ShapedTexts, AKeptTextDrawsWhatAFreshShapingDraws) {
  if (!WxReady()) GTEST_SKIP() << "no X display";
  for (TextHint hint : {TextHint::AntiAlias, TextHint::ClearType}) {
    for (const char* text : {"VPIP 23", "AF 2.5", "Zürich ♠ 1/2"}) {
      SCOPED_TRACE(text);
      shaped_texts::Clear();
      const auto fresh = Drawn(hint, [&](ItemPainter& p) { return p.MakeTextLayout(kFont, text, hint, true); });
      // Kept from its second sighting on.
      Drawn(hint, [&](ItemPainter& p) { return p.MakeTextLayout(kFont, text, hint, true); });
      const std::uint64_t made = GcPainter::LayoutsMade();
      const auto kept = Drawn(hint, [&](ItemPainter& p) { return p.MakeTextLayout(kFont, text, hint, true); });
      EXPECT_EQ(GcPainter::LayoutsMade(), made) << "shaped again instead of found kept";
      EXPECT_EQ(kept, fresh);
      // An item's kept layout handed the text from another one.
      const auto retexted = Drawn(hint, [&](ItemPainter& p) {
        return p.RelayoutText(p.MakeTextLayout(kFont, "PFR 9", hint, true), kFont, text, hint, true);
      });
      EXPECT_EQ(retexted, fresh);
    }
  }
}

TEST(ShapedTexts, AnotherHintOrFontIsShapedOnItsOwn) {
  if (!WxReady()) GTEST_SKIP() << "no X display";
  shaped_texts::Clear();
  CoverCanvas canvas(kW, kH);
  GcPainter painter(canvas.Context());
  const auto make = [&painter](const FontSpec& font, TextHint hint) {
    return painter.MakeTextLayout(font, "3B 7", hint, true);
  };
  make(kFont, TextHint::AntiAlias);
  const std::uint64_t made = GcPainter::LayoutsMade();
  make(kFont, TextHint::ClearType);
  make(Font(kFontWeightBold), TextHint::AntiAlias);
  EXPECT_EQ(GcPainter::LayoutsMade(), made + 2);
  EXPECT_EQ(shaped_texts::Count(), 0u) << "a text asked for once is not kept";
  // Each kept once asked for again.
  const auto kept = {make(kFont, TextHint::AntiAlias), make(kFont, TextHint::ClearType),
                     make(Font(kFontWeightBold), TextHint::AntiAlias)};
  EXPECT_EQ(shaped_texts::Count(), 3u);
}

TEST(ShapedTexts, StaysWithinItsBudgetAndHeldTextsStillDraw) {
  if (!WxReady()) GTEST_SKIP() << "no X display";
  shaped_texts::Clear();
  const auto fresh = Drawn(TextHint::AntiAlias, [](ItemPainter& p) {
    return p.MakeTextLayout(kFont, "WTSD 31", TextHint::AntiAlias, true);
  });
  CoverCanvas canvas(kW, kH);
  std::vector<std::uint32_t> held;
  {
    GcPainter painter(canvas.Context());
    painter.SetBrush(0xFF203040);
    painter.DrawRectangle(0, 0, kW, kH);
    painter.SetTextHint(TextHint::AntiAlias, true);
    auto first = painter.MakeTextLayout(kFont, "WTSD 31", TextHint::AntiAlias, true);
    // Far more distinct texts than the cache keeps, long ones too, so both
    // the count and the byte budget are tried.
    for (std::size_t i = 0; i < shaped_texts::kMaxTexts + 500; ++i) {
      const wxString text = i % 8 == 0 ? wxString::Format("%zu %s", i, wxString('x', 600)) : wxString::Format("%zu", i);
      for (int sighting = 0; sighting < 2; ++sighting) painter.MakeTextLayout(kFont, text, TextHint::AntiAlias, true);
      ASSERT_LE(shaped_texts::Count(), shaped_texts::kMaxTexts);
      ASSERT_LE(shaped_texts::Bytes(), shaped_texts::kMaxBytes);
    }
    painter.DrawTextLayout(*first, 0xFFFFFFFF, 3.5, 4.25);
  }
  EXPECT_EQ(Pixels(canvas), fresh) << "a text an item holds draws after the cache dropped it";
}

// A shaper of DejaVu Sans 9 on a canvas's context, as the painter makes one.
std::shared_ptr<TextShaper> MakeShaper(CoverCanvas& canvas, bool underlined) {
  auto* cr = static_cast<cairo_t*>(canvas.Context()->GetNativeContext());
  PangoContext* context = pango_cairo_create_context(cr);
  PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans 9");
  pango_context_set_font_description(context, font);
  pango_font_description_free(font);
  return std::make_shared<TextShaper>(context, ShapeState{}, underlined);
}

// `text` shaped and kept: asked for a second time.
std::shared_ptr<ShapedText> KeptShape(const TextShaper& shaper, const std::string& text) {
  shaped_texts::Shape(shaper, text);
  return shaped_texts::Shape(shaper, text);
}

// The pixels of `layout` drawn at a fractional place on an opaque ground.
std::vector<std::uint32_t> DrawnLayout(PangoLayout* layout) {
  CoverCanvas canvas(kW, kH);
  auto* cr = static_cast<cairo_t*>(canvas.Context()->GetNativeContext());
  cairo_set_source_rgb(cr, 0.125, 0.19, 0.25);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_move_to(cr, 3.5, 4.25);
  pango_cairo_show_layout(cr, layout);
  return Pixels(canvas);
}

// A layout nothing else shows is shaped anew in place instead of a layout
// being made and another freed: the caller's own (without the cache, or taken
// back from a full cache), else one the full cache lets go of. Whichever
// it is, it draws exactly what a fresh shaping draws, an underline included.
TEST(ShapedTexts, ALayoutShapedAnewDrawsWhatAFreshShapingDraws) {
  if (!WxReady()) GTEST_SKIP() << "no X display";
  enum class Reused { Own, Oldest, None };
  struct Case {
    const char* name;
    bool keeping, fillCache, shareFormer, underlined;
    Reused reused;
  };
  const Case cases[] = {
      {"no cache: its own", false, false, false, false, Reused::Own},
      {"no cache, underlined: its own", false, false, false, true, Reused::Own},
      {"cache with room: a new one, the old text stays kept", true, false, false, false, Reused::None},
      {"full cache: its own, taken back", true, true, false, false, Reused::Own},
      {"full cache, its own still shown elsewhere: one it lets go of", true, true, true, false, Reused::Oldest},
  };
  const std::string text = "VPIP 23 / PFR 18 / 3B 7.5";
  CoverCanvas canvas(kW, kH);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shaped_texts::Clear();
    shaped_texts::SetKeeping(c.keeping);
    const auto shaper = MakeShaper(canvas, c.underlined);
    // Filled with texts as long as the one to come, until keeping one more
    // drops one: then the text to come needs room.
    std::set<PangoLayout*> fillers;
    for (std::size_t before = 0; c.fillCache && shaped_texts::Count() >= before;) {
      before = shaped_texts::Count() + 1;
      std::string filler = "filler " + std::to_string(fillers.size());
      filler.resize(text.size(), '.');
      fillers.insert(KeptShape(*shaper, filler)->layout());
    }
    std::shared_ptr<ShapedText> former = KeptShape(*shaper, "PFR 9");
    shaped_texts::Shape(*shaper, text);  // seen once: kept when asked for again
    PangoLayout* own = former->layout();
    const std::shared_ptr<ShapedText> elsewhere = c.shareFormer ? former : nullptr;
    const std::shared_ptr<ShapedText> now = shaped_texts::Shape(*shaper, text, std::move(former));
    EXPECT_EQ(now->text(), text);
    EXPECT_EQ(now->layout() == own, c.reused == Reused::Own);
    EXPECT_EQ(now->layout() != own && fillers.count(now->layout()) == 1, c.reused == Reused::Oldest);
    const ShapedText fresh(*shaper, text);
    EXPECT_EQ(now->width(), fresh.width());
    EXPECT_EQ(now->height(), fresh.height());
    EXPECT_EQ(DrawnLayout(now->layout()), DrawnLayout(fresh.layout()));
    if (elsewhere) {
      EXPECT_EQ(elsewhere->text(), "PFR 9") << "a text shown elsewhere was changed";
    }
  }
  shaped_texts::SetKeeping(true);
  shaped_texts::Clear();
  canvas.Finish();
}

// A key is counted with its face: a face name of 60,000 characters costs
// its bytes in the budget, so such keys do not pile up beyond it.
// A shaper let go of takes its texts with it: no look-up finds them under
// its id again, and their layouts would keep its pango context alive.
TEST(ShapedTexts, TextsGoWithTheirShaper) {
  if (!WxReady()) GTEST_SKIP() << "no X display";
  shaped_texts::Clear();
  CoverCanvas canvas(kW, kH);
  {
    GcPainter painter(canvas.Context());
    const int fonts = int(shaped_texts::kMaxShapers) + 6;
    for (int i = 0; i < fonts; ++i) {
      FontSpec font = kFont;
      font.pointSize = 6 + i;
      for (int twice = 0; twice < 2; ++twice)  // asked for twice, to be kept
        painter.MakeTextLayout(font, "VPIP", TextHint::AntiAlias, true);
    }
    EXPECT_EQ(shaped_texts::Count(), shaped_texts::kMaxShapers) << "one text for each font kept";
  }
  canvas.Finish();
  shaped_texts::Clear();
}

TEST(ShapedTexts, KeysCountInTheBudgetWhateverTheirFace) {
  if (!WxReady()) GTEST_SKIP() << "no X display";
  shaped_texts::Clear();
  FontSpec font = kFont;
  font.face = wxString('A', 60000);
  CoverCanvas canvas(kW, kH);
  {
    GcPainter painter(canvas.Context());
    painter.MakeTextLayout(font, "VPIP", TextHint::AntiAlias, true);  // the font itself, made once
    const auto before = static_cast<long long>(heaptest::LiveHeapBytes());
    for (int i = 0; i < 600; ++i)  // each text twice, to be kept
      painter.MakeTextLayout(font, wxString::Format("VPIP %d", i / 2), TextHint::AntiAlias, true);
    const auto grown = static_cast<long long>(heaptest::LiveHeapBytes()) - before;
    EXPECT_LE(shaped_texts::Bytes(), shaped_texts::kMaxBytes);
    EXPECT_LT(grown, static_cast<long long>(2 * shaped_texts::kMaxBytes)) << "bytes held after 300 texts";
  }
  canvas.Finish();
  shaped_texts::Clear();
}

}  // namespace
