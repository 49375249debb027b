// Text items drawn for real must keep their exact pixels: each case below is
// drawn through the real painter onto a premultiplied ARGB32 surface and its
// pixels and item size are compared with a stored hash. The expected pictures
// sit beside the hashes (tests/data/text_golden/*.png) for a look; a failing
// case writes what it drew next to the test's temporary files.
// HUD_WRITE_TEXT_GOLDEN=1 stores the current pictures as the expected ones.
// Needs an X display for the GUI library; skipped without.

#include "display/item_test_support.h"
#include "display/items/table_item_hud_group.h"
#include "display/items/table_item_hud_text.h"
#include "display/paint/cover_canvas.h"
#include "display/paint/gc_painter.h"
#include "support/wx_start.h"

#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace items_test;

namespace {

// HUD_TEST_DATA_DIR comes from the build; hashes.txt and the expected PNGs live in this folder.
const std::string kGoldenDir = std::string(HUD_TEST_DATA_DIR) + "/text_golden";

// FNV-1a over the rows (stride padding left out).
std::uint64_t HashPixels(cairo_surface_t* surface) {
  // The FNV-1a 64-bit offset basis and prime. Only width x 4 bytes per row go into the hash.
  std::uint64_t h = 1469598103934665603ull;
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const int width = cairo_image_surface_get_width(surface);
  for (int y = 0; y < cairo_image_surface_get_height(surface); ++y)
    for (int i = 0; i < width * 4; ++i) h = (h ^ data[y * stride + i]) * 1099511628211ull;
  return h;
}

// The stored value is everything after the name, minus its leading spaces, in the same "WxH hash"
// form the test writes, so the two compare as strings.
std::map<std::string, std::string> ReadHashes() {
  std::map<std::string, std::string> out;
  std::ifstream in(kGoldenDir + "/hashes.txt");
  std::string name, rest;
  while (in >> name && std::getline(in, rest)) out[name] = rest.substr(rest.find_first_not_of(' '));
  return out;
}

FontSpec Face(int points, int weight = kFontWeightNormal) {
  FontSpec f;
  f.pointSize = points;
  // One fixed face for every case, so the pixels depend on that one font.
  f.face = "DejaVu Sans";
  f.weight = weight;
  return f;
}

ItemRef Text(const TextItemSettings& settings, const wxString& text) {
  auto item = MakeItem<TableItemHudText>(-1, settings);
  item->SetText(text);
  item->SetShown(true);
  return item;
}

// Every group shares the same spacing, opacity, background and separator colour; only the layout,
// flags, separator text and members change between cases.
ItemRef Group(int layout, std::uint32_t flags, const wxString& separator, const ItemList& members) {
  return MakeItem<TableItemHudGroup>(-1, GroupItemSettings{.name = "grp",
                                                           .layout = layout,
                                                           .spacing = 2,
                                                           .opacity = 0.85,
                                                           .backgroundColour = 0xD8203040,
                                                           .separatorText = separator,
                                                           .separatorColour = 0xFFE0E0E0,
                                                           .groupFlags = flags,
                                                           .members = members});
}

// A new-line member; PanelTexts puts one after the fourth statistic to break the row.
ItemRef NewLine() { return MakeItem<TableItemHud>(-1, kItemNewLine, "NewLine", 0); }

// Eight statistics of a player panel: plain, coloured, bold, boxed, bracketed.
ItemList PanelTexts(int points) {
  ItemList out;
  const char* texts[] = {"VPIP 23.5",
                         "{CLR:40FF40}PFR 18",
                         "3B {CLR:FF4040}7.1{TO:112}",
                         "AF 2.4",
                         "{HANDNO:42}#42",
                         "WTSD 31",
                         "{X}W$SD 52",
                         "CB 66%"};
  // Settings vary by index so the eight statistics mix styles. Indices 0, 3 and 6 get the opaque
  // background and the even ones draw it; 1 and 5 are bold; alignment is i % 3; 5 spans two
  // columns; 2 has a coloured prefix and 6 a suffix.
  for (int i = 0; i < 8; ++i) {
    out.push_back(Text(TextItemSettings{.textColour = 0xFFFFFFFF,
                                        .backgroundColour = i % 3 == 0 ? 0xFF103060u : 0x80301010u,
                                        .drawBackground = i % 2 == 0,
                                        .font = Face(points, i % 4 == 1 ? kFontWeightBold : kFontWeightNormal),
                                        .prefixColour = i == 2 ? OptionalArgb(0xFFFFCC00) : OptionalArgb(),
                                        .alignment = i % 3,
                                        .columnSpan = 1 + (i == 5),
                                        .name = "stat",
                                        .prefix = i == 2 ? "{P}p " : "",
                                        .suffix = i == 6 ? "%" : ""},
                       texts[i]));
    if (i == 3) out.push_back(NewLine());
  }
  return out;
}

struct Case {
  std::string name;
  int width, height;
  std::function<ItemRef()> make;
  ScaleRecord scale{};
  int drawFlags = kDrawFromCover;

  // Lets the table in Cases() leave out the scale and draw flags.
  Case(std::string n, int w, int h, std::function<ItemRef()> m, ScaleRecord s = {}, int flags = kDrawFromCover)
      : name(std::move(n)), width(w), height(h), make(std::move(m)), scale(s), drawFlags(flags) {}
};

ScaleRecord FontScale(double s) {
  ScaleRecord r;
  r.fontScale = s;
  return r;
}

// Covers plain text, the same boxed text drawn with and without kDrawAntiAliased, markup with a
// coloured prefix and suffix, an italic underlined font scaled 1.7, and the row, faded, grid and
// centred group layouts.
std::vector<Case> Cases() {
  return {
      {"plain", 160, 30,
       [] { return Text({.textColour = 0xFFFFFFFF, .font = Face(10), .name = "t"}, "VPIP 23.5 / 18"); }},
      {"boxed_antialiased",
       200,
       36,
       [] {
         return Text({.textColour = 0xFFFFE080,
                      .backgroundColour = 0xFF000000,
                      .drawBackground = true,
                      .font = Face(12),
                      .name = "t"},
                     "Boxed sub-pixel 42");
       },
       {},
       kDrawFromCover | kDrawAntiAliased},
      {"boxed_subpixel", 200, 36,
       [] {
         return Text({.textColour = 0xFFFFE080,
                      .backgroundColour = 0xFF000000,
                      .drawBackground = true,
                      .font = Face(12),
                      .name = "t"},
                     "Boxed sub-pixel 42");
       }},
      {"markup_bold_prefix_suffix", 260, 40,
       [] {
         return Text({.textColour = 0xE0FFFFFF,
                      .font = Face(14, kFontWeightBold),
                      .prefixColour = 0xFF00C0FF,
                      .suffixColour = 0xFFFF8000,
                      .name = "t",
                      .prefix = "{P}pre ",
                      .suffix = " suf"},
                     "{CLR:FF2020}Bold red{TO:7}");
       }},
      {"underlined_italic_scaled", 260, 50,
       [] {
         FontSpec f = Face(9);
         f.style = kFontStyleItalic;
         f.underlined = true;
         return Text({.textColour = 0xFF80FF80, .font = f, .name = "t"}, "Italic underlined");
       },
       FontScale(1.7)},
      {"group_rows_separators", 420, 70, [] { return Group(kGroupLayoutRows, 0, "|", PanelTexts(9)); }},
      {"group_rows_faded_small", 420, 70,
       [] { return Group(kGroupLayoutRows, kGroupFadeWhenNotHovered, " / ", PanelTexts(10)); }, FontScale(0.75)},
      {"group_grid_scaled", 520, 100, [] { return Group(kGroupLayoutGrid, 0, "|", PanelTexts(8)); }, FontScale(1.5)},
      {"group_centred", 420, 70, [] { return Group(kGroupLayoutCentred, 0, "", PanelTexts(11)); }},
  };
}

class TextGolden : public ItemTableTest {
 protected:
  void SetUp() override {
    if (!wxtest::StartWxLibraryOnDisplay()) GTEST_SKIP() << "no X display";
    ItemTableTest::SetUp();
  }
};

// Each case drawn twice into one picture: once fresh and once again after a
// second measure, so that what an item keeps between renders draws the same.
TEST_F(TextGolden, TextsDrawTheirStoredPixels) {
  // Only the variable's presence is checked, so any value, even "0", switches to writing.
  const bool write = std::getenv("HUD_WRITE_TEXT_GOLDEN") != nullptr;
  const std::map<std::string, std::string> expected = ReadHashes();
  std::ostringstream written;
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const ItemRef item = c.make();
    // Twice the case height, one band for each pass.
    CoverCanvas canvas(c.width, c.height * 2);
    {
      GcPainter painter(canvas.Context());
      // Held while measuring and drawing, as the GUI thread does.
      ItemTableLock lock(ItemTableMutex());
      for (int pass = 0; pass < 2; ++pass) {
        item->Measure(painter, c.scale);
        painter.PushState();
        // A 4-pixel margin, and the second pass lands one case height lower.
        painter.Translate(4, 4 + pass * c.height);
        item->Draw(painter, c.drawFlags);
        painter.PopState();
      }
      // Done inside the block, before the painter is destroyed and the canvas is finished.
      painter.ResetPen();
      painter.ResetBrush();
      painter.ResetFont();
    }
    cairo_surface_t* surface = canvas.Finish();
    ASSERT_NE(surface, nullptr);
    char line[64];
    // The item size goes in beside the hash, so a size change fails even when the pixels match.
    std::snprintf(line, sizeof line, "%dx%d %016llx", item->GetWidth(), item->GetHeight(),
                  static_cast<unsigned long long>(HashPixels(surface)));
    written << c.name << " " << line << "\n";
    // In write mode each case saves its PNG and skips the comparison.
    if (write) {
      cairo_surface_write_to_png(surface, (kGoldenDir + "/" + c.name + ".png").c_str());
      continue;
    }
    const auto it = expected.find(c.name);
    ASSERT_NE(it, expected.end()) << "no stored hash";
    // On a mismatch the drawn picture goes to the temporary folder and the failure names both
    // pictures; the loop goes on to the remaining cases.
    if (it->second != line) {
      const std::string drawn = testing::TempDir() + "text_golden_" + c.name + ".png";
      cairo_surface_write_to_png(surface, drawn.c_str());
      ADD_FAILURE() << "expected " << it->second << ", drew " << line << " (picture: " << drawn
                    << ", expected: " << kGoldenDir << "/" << c.name << ".png)";
    }
  }
  // Rewrites the whole file, so a case removed from Cases() drops out of it.
  if (write) std::ofstream(kGoldenDir + "/hashes.txt") << written.str();
}

}  // namespace

namespace {

// The pixels of an item measured and drawn alone on a new picture; `before`
// is measured first when given, so that the item keeps layouts of it.
std::vector<std::uint32_t> DrawnPixels(const ItemRef& item, const wxString* before, const wxString& shown) {
  // Both pictures share one fixed size, so the pixel vectors compare element for element.
  constexpr int kW = 240, kH = 40;
  CoverCanvas canvas(kW, kH);
  {
    GcPainter painter(canvas.Context());
    ItemTableLock lock(ItemTableMutex());
    auto& text = static_cast<TableItemHudText&>(*item);
    // Measuring `before` first gives the item a kept layout, which the second measure must
    // reshape.
    if (before) {
      text.SetText(*before);
      item->Measure(painter, {});
    }
    text.SetText(shown);
    item->Measure(painter, {});
    painter.PushState();
    painter.Translate(3, 3);
    item->Draw(painter, kDrawFromCover);
    painter.PopState();
    painter.ResetPen();
    painter.ResetBrush();
    painter.ResetFont();
  }
  cairo_surface_t* surface = canvas.Finish();
  const auto* data = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface));
  // Copies stride / 4 words per row for all kH rows, padding words included.
  return {data, data + std::size_t(cairo_image_surface_get_stride(surface) / 4) * kH};
}

// A value that changes reshapes the layout its item kept; it must draw what a
// layout made for the new text draws (underlines and edge spaces included).
TEST_F(TextGolden, AChangedTextDrawsAsANewlyMadeOne) {
  // The cases change the text width, add edge spaces under an underline, and change a markup
  // colour and its TO value.
  FontSpec underlined = Face(11);
  underlined.underlined = true;
  const struct {
    FontSpec font;
    bool boxed;
    wxString before, after;
  } cases[] = {
      {Face(10), false, "VPIP 23.5", "VPIP 7.25"},
      {Face(12, kFontWeightBold), true, "WWW", "il 1"},
      {underlined, false, "AF 2", " AF 12.5 "},
      {Face(10), false, "{CLR:FF4040}3B 7.1{TO:4}", "{CLR:40FF40}3B 17{TO:5}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.after.ToStdString());
    const TextItemSettings settings{.textColour = 0xFFFFFFFF,
                                    .backgroundColour = 0xFF102030,
                                    .drawBackground = c.boxed,
                                    .font = c.font,
                                    .name = "t"};
    const ItemRef changed = Text(settings, c.before);
    const ItemRef fresh = Text(settings, c.after);
    // Same settings: one item is measured twice and the other once, and both pixels and width must
    // match.
    EXPECT_EQ(DrawnPixels(changed, &c.before, c.after), DrawnPixels(fresh, nullptr, c.after));
    EXPECT_EQ(changed->GetWidth(), fresh->GetWidth());
  }
}

}  // namespace
