// Items through the whole-picture render onto a fake window. Needs an X display
// for the GUI library (ctest runs under xvfb-run); skipped without.

#include "display/render/render_pipeline.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "display/item_test_support.h"
#include "display/render/no_listener.h"
#include "platform/fake_windows.h"
#include "support/wx_start.h"

using namespace items_test;

namespace {

// Opaque colours with alpha in the top byte, compared with whole pixels read back from the fake
// window.
constexpr Argb kRed = 0xFFFF0000;
constexpr Argb kBlue = 0xFF0000FF;
constexpr Argb kGrey = 0xFF808080;

// A block of one colour; its position is its pixel place on the picture.
class Block : public TableItemHud {
 public:
  Block(int w, int h, Argb colour)
      : TableItemHud(1, kItemText, "block", kItemFlagDrawn), w_(w), h_(h), colour_(colour) {}
  // The size comes from the constructor, and the font scale given here is kept so a test can check
  // that the spec's scale reached each item.
  void Measure(ItemPainter&, const ScaleRecord& scale) override {
    SetSize(w_, h_);
    fontScale = scale.fontScale;
  }
  // Keeps the flags it was drawn with and fills its measured rectangle from the painter's origin;
  // the tests find it at the pixel place that spec.place gives.
  void Draw(ItemPainter& painter, int drawFlags) override {
    flags = drawFlags;
    painter.ResetPen();
    painter.SetBrush(colour_);
    painter.DrawRectangle(0, 0, GetWidth(), GetHeight());
  }
  double fontScale = 0;
  // Stays -1 until Draw runs, so a test can tell an item that was never drawn.
  int flags = -1;

 private:
  int w_, h_;
  Argb colour_;
};

class RenderPipeline : public ItemTableTest {
 protected:
  void SetUp() override {
    // The skip comes before the base SetUp, so nothing of the table is built without a display.
    if (!wxtest::StartWxLibraryOnDisplay()) GTEST_SKIP() << "no X display";
    ItemTableTest::SetUp();
    // The 1x1 rectangle is only a start: a render gives the window the picture's size, as the
    // tests check.
    window_ = system_.CreateOwnWindow({"t", "t", "", {0, 0, 1, 1}}, &listener_);
  }
  platform::FakeOwnWindow& window() { return static_cast<platform::FakeOwnWindow&>(*window_); }
  static SharedPtr<Block> At(int x, int y, int w, int h, Argb colour) {
    auto block = MakeItem<Block>(w, h, colour);
    block->SetPosition(x, y);
    return block;
  }
  // Truncates the item's position to whole pixels, so 10.7 becomes 10.
  static wxPoint PixelPlace(const TableItemHud& item) { return wxPoint(int(item.GetX()), int(item.GetY())); }

  platform::FakeWindowSystem system_;
  NoListener listener_;
  std::unique_ptr<platform::OwnWindow> window_;
};

// The red block is listed first but ends on top, and the input shape is one 30x30 rectangle
// because the red block lies inside the blue one.
TEST_F(RenderPipeline, DrawsBackToFrontAtEachPlaceAndPushesThePictureOnce) {
  auto front = At(10, 10, 20, 20, kRed);
  auto back = At(0, 0, 30, 30, kBlue);
  RenderSpec spec;
  spec.size = wxSize(60, 40);
  spec.place = PixelPlace;
  spec.scale.fontScale = 1.5;
  PictureRefusals refusals;
  ASSERT_TRUE(RenderItems({front, back}, spec, window_.get(), refusals));
  EXPECT_EQ(window().pushCalls, 1);
  EXPECT_EQ(window().rect().width, 60);
  EXPECT_EQ(window().rect().height, 40);
  EXPECT_EQ(window().PixelAt(15, 15), kRed) << "the first item ends on top";
  EXPECT_EQ(window().PixelAt(5, 5), kBlue);
  EXPECT_EQ(window().PixelAt(45, 35), 0u) << "the rest stays transparent";
  EXPECT_EQ(window().inputShape(), (std::vector<platform::ScreenRect>{{0, 0, 30, 30}}));
  EXPECT_EQ(front->fontScale, 1.5);
  // drawFlags is not set here, so this is the flag that RenderSpec starts with.
  EXPECT_EQ(back->flags, kDrawFromCover);
}

TEST_F(RenderPipeline, FittedPictureTakesItsSizeFromTheMeasuredItemsAndPaintsTheBackgroundBelow) {
  auto row = At(3, 3, 30, 12, kRed);
  RenderSpec spec;
  // The block at (3, 3) measures 30x12, so the picture is 36x18 with a margin of 3 on each side.
  spec.fit = [](const ItemList& items) { return wxSize(items[0]->GetWidth() + 6, items[0]->GetHeight() + 6); };
  spec.place = PixelPlace;
  spec.background = [](ItemPainter& painter, wxSize size) {
    painter.SetBrush(kGrey);
    painter.DrawRectangle(0, 0, size.x, size.y);
  };
  spec.drawFlags = 0;
  PictureRefusals refusals;
  ASSERT_TRUE(RenderItems({row}, spec, window_.get(), refusals));
  EXPECT_EQ(window().rect().width, 36);
  EXPECT_EQ(window().rect().height, 18);
  EXPECT_EQ(window().PixelAt(1, 1), kGrey);
  EXPECT_EQ(window().PixelAt(10, 10), kRed);
  EXPECT_EQ(row->flags, 0);
}

TEST_F(RenderPipeline, WithoutAWindowNothingIsMeasuredOrDrawn) {
  auto block = At(0, 0, 5, 5, kRed);
  RenderSpec spec;
  spec.size = wxSize(10, 10);
  PictureRefusals refusals;
  // RenderItems fails before measuring, so the width stays 0 and the flags stay -1.
  EXPECT_FALSE(RenderItems({block}, spec, nullptr, refusals));
  EXPECT_EQ(block->flags, -1);
  EXPECT_EQ(block->GetWidth(), 0);
}

}  // namespace
