// Every text an item draws on a cover follows the table's scale, not the
// screen's resolution: the same items drawn at 96 and at 144 dpi (GTK's text
// resolution and the program's DPI state both set) come out pixel for pixel
// alike. Needs an X server for GTK; skipped without.

#include "display/item_test_support.h"
#include "display/items/table_item_hud_cards.h"
#include "display/paint/cover_canvas.h"
#include "display/paint/gc_painter.h"
#include "support/data_images.h"
#include "support/gui_test.h"
#include "support/screen_dpi.h"
#include "support/temp_tree.h"

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/tracker_options.h"

using namespace items_test;

namespace {

struct Picture {
  wxSize size;
  std::vector<std::uint32_t> pixels;
};

// The item measured and drawn as a cover draws it, on a picture of its size.
Picture Draw(TableItemHud& item) {
  Picture picture;
  {
    CoverCanvas scratch(1, 1);
    GcPainter painter(scratch.Context());
    item.Measure(painter, {});
    painter.ResetFont();
  }
  picture.size = item.GetSize();
  CoverCanvas canvas(picture.size.x, picture.size.y);
  {
    GcPainter painter(canvas.Context());
    item.Draw(painter, kDrawFromCover);
    painter.ResetFont();
    painter.ResetPen();
    painter.ResetBrush();
  }
  cairo_surface_t* surface = canvas.Finish();
  const auto* data = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface));
  const int stride = cairo_image_surface_get_stride(surface) / 4;
  for (int y = 0; y < canvas.height(); ++y)
    picture.pixels.insert(picture.pixels.end(), data + y * stride, data + y * stride + canvas.width());
  return picture;
}

class CoverTextsAtEveryDpi : public ItemTableTest {
 protected:
  void SetUp() override {
    WXTEST_REQUIRE_GUI();
    ItemTableTest::SetUp();
    // The first host's deck: 13 x 4 faces of 30 x 42.
    WriteSolidImage(data_.Path("Themes/Default/Deck/cards-4.png"), 13 * 30, 4 * 42, 0xE0C020);
    SetDataDirectory(wxString::FromUTF8(data_.root()));
    SetShowEquityPercentages(true);
  }
  void TearDown() override {
    ResetTrackerOptions();
    ItemTableTest::TearDown();
  }

  // Each item made anew at each resolution: nothing measured before carries over.
  Picture DrawAt(double dpi, const std::function<ItemRef()>& make) {
    const wxtest::ScreenDpi screen(dpi);
    ItemRef item = make();
    return Draw(*item);
  }

  TempTree data_;
};

TEST_F(CoverTextsAtEveryDpi, ButtonsAndCardsDrawTheSameAt96And144Dpi) {
  const auto panelWithButton = [] {
    TableItemHud::command(CreateText{.id = 1, .text = "VPIP 23 / PFR 18"});
    TableItemHud::command(ItemCommand(2, ITEM_CMD_CREATE, kItemButton, "Close", "Close"));
    TableItemHud::command(CreateGroup{.id = 3, .layout = kGroupLayoutRows, .members = {1, 2}});
    return GetItemRef(3);
  };
  const auto cardsWithAmount = [] {
    TableItemHud::command(ItemCommand(4, ITEM_CMD_CREATE, kItemCards, 0.0, 0.0, 1.0, false));
    TableItemHud::command(ItemCommand(4, ITEM_CMD_CARDS, "Ah,Kd", "$", 12.5, 0.62, 0.3, 0.08));
    return GetItemRef(4);
  };
  struct Case {
    const char* name;
    std::function<ItemRef()> make;
  } cases[] = {{"a panel with a button", panelWithButton}, {"cards with an amount", cardsWithAmount}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Picture at96 = DrawAt(96, c.make);
    const Picture at144 = DrawAt(144, c.make);
    ASSERT_GT(at96.size.x, 0);
    ASSERT_EQ(at144.size, at96.size) << at96.size.x << "x" << at96.size.y << " at 96 dpi, " << at144.size.x << "x"
                                     << at144.size.y << " at 144";
    EXPECT_TRUE(at144.pixels == at96.pixels) << "other pixels at 144 dpi";
  }
}

}  // namespace
