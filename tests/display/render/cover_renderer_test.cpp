// The kept picture and damage-driven redraw against a full render of the same
// items. Needs an X display for the GUI library (ctest runs under xvfb-run);
// skipped without.

#include "display/render/cover_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>

#include "core/bitmap_manager.h"
#include "core/tracker_options.h"
#include "display/item_test_support.h"
#include "display/items/table_item_hud_group.h"
#include "display/render/item_steps.h"
#include "display/render/no_listener.h"
#include "display/render/render_pipeline.h"
#include "platform/fake_windows.h"
#include "support/data_images.h"
#include "support/temp_tree.h"
#include "support/wx_start.h"
// Last: Xlib defines names the code above uses.
#include "support/gui_test.h"

using namespace items_test;

namespace {

constexpr int kWidth = 420;
constexpr int kHeight = 300;

class CoverRendererTest : public ItemTableTest {
 protected:
  void SetUp() override {
    if (!wxtest::StartWxLibraryOnDisplay()) GTEST_SKIP() << "no X display";
    ItemTableTest::SetUp();
    kept_ = MakeWindow();
    full_ = MakeWindow();
    spec_.size = wxSize(kWidth, kHeight);
    // Normalized centres onto the picture, as a cover places its items.
    spec_.place = [](const TableItemHud& item) {
      return wxPoint(int((item.GetX() + 1) * kWidth / 2) - item.GetWidth() / 2,
                     int((item.GetY() + 1) * kHeight / 2) - item.GetHeight() / 2);
    };
  }
  platform::FakeOwnWindow* MakeWindow() {
    windowsOwned_.push_back(system_.CreateOwnWindow({"t", "t", "", {0, 0, kWidth, kHeight}}, &listener_));
    return static_cast<platform::FakeOwnWindow*>(windowsOwned_.back().get());
  }
  // Two texts (items 5 and 6) in opposite corners of the picture.
  ItemList TwoTextsApart() {
    TableItemHud::command(CreateText{.id = 5, .noBackground = false, .text = "VPIP 23"});
    TableItemHud::command(CreateText{.id = 6, .noBackground = false, .text = "PFR 18"});
    TableItemHud::command(ItemCommand(5, ITEM_CMD_POSITION, -0.6, -0.6));
    TableItemHud::command(ItemCommand(6, ITEM_CMD_POSITION, 0.6, 0.6));
    return {GetItemRef(5), GetItemRef(6)};
  }
  // Renders with the kept picture and from scratch; the windows must agree.
  void ExpectSamePixels(const ItemList& list, const std::string& round) {
    ASSERT_TRUE(renderer_.Render(list, spec_, kept_)) << round;
    PictureRefusals refusals;
    ASSERT_TRUE(RenderItems(list, spec_, full_, refusals)) << round;
    ASSERT_EQ(kept_->pixels().size(), full_->pixels().size()) << round;
    size_t differing = 0;
    for (size_t i = 0; i < full_->pixels().size(); ++i) differing += kept_->pixels()[i] != full_->pixels()[i];
    EXPECT_EQ(differing, 0u) << round;
  }

  platform::FakeWindowSystem system_;
  NoListener listener_;
  std::vector<std::unique_ptr<platform::OwnWindow>> windowsOwned_;
  platform::FakeOwnWindow* kept_ = nullptr;
  platform::FakeOwnWindow* full_ = nullptr;
  RenderSpec spec_;
  CoverRenderer renderer_;
};

// Ten groups of three texts and three loose texts, changed at random: texts,
// places, shown or hidden, hover fades, order. Every redraw equals a full one.
TEST_F(CoverRendererTest, RandomChangesDrawTheSamePixelsAsAFullRender) {
  std::mt19937 random(1234);
  ItemList all;
  std::vector<uint32_t> texts;
  for (uint32_t g = 0; g < 10; ++g) {
    const uint32_t first = 100 + g * 10;
    for (uint32_t i = 1; i <= 3; ++i) {
      TableItemHud::command(
          CreateText{.id = first + i, .textColour = 0xFFFFFF00 - i * 0x30, .text = "VPIP 2" + std::to_string(i)});
      texts.push_back(first + i);
    }
    TableItemHud::command(CreateGroup{.id = first,
                                      .backgroundColour = 0xC0202040,
                                      .separator = "/",
                                      .flags = g % 2 ? uint32_t(kGroupFadeWhenNotHovered) : 0u,
                                      .members = {first + 1, first + 2, first + 3}});
    TableItemHud::command(ItemCommand(first, ITEM_CMD_POSITION, -0.8 + 0.17 * g, g % 2 ? 0.4 : -0.4));
    all.push_back(GetItemRef(first));
  }
  for (uint32_t t = 0; t < 3; ++t) {
    TableItemHud::command(CreateText{.id = 10 + t, .noBackground = false, .pointSize = 12, .text = "Hand 1"});
    TableItemHud::command(ItemCommand(10 + t, ITEM_CMD_POSITION, -0.5 + 0.5 * t, 0.0));
    texts.push_back(10 + t);
    all.push_back(GetItemRef(10 + t));
  }
  ItemList shown = all;
  ExpectSamePixels(shown, "first");

  auto pick = [&random](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
  auto coordinate = [&random] { return std::uniform_real_distribution<double>(-1.0, 1.0)(random); };
  int partial = 0;
  for (int round = 0; round < 60; ++round) {
    const int changes = 1 + int(pick(3));
    for (int c = 0; c < changes; ++c) {
      switch (pick(6)) {
        case 0: {
          // Digits share one width: only the change stamp tells the text changed.
          const uint32_t id = texts[pick(texts.size())];
          TableItemHud::command(ItemCommand(id, ITEM_CMD_TEXT, "VPIP " + std::to_string(10 + pick(90))));
          break;
        }
        case 1: {
          const uint32_t id = texts[pick(texts.size())];
          TableItemHud::command(ItemCommand(id, ITEM_CMD_TEXT, std::string(1 + pick(12), char('A' + pick(26)))));
          break;
        }
        case 2: {
          const ItemRef& item = all[pick(all.size())];
          TableItemHud::command(ItemCommand(uint32_t(item->GetId()), ITEM_CMD_POSITION, coordinate(), coordinate()));
          break;
        }
        case 3: {
          const ItemRef item = all[pick(all.size())];
          const auto at = std::find(shown.begin(), shown.end(), item);
          if (at != shown.end())
            shown.erase(at);
          else
            shown.insert(shown.begin() + std::ptrdiff_t(pick(shown.size() + 1)), item);
          break;
        }
        case 4: {
          auto& group = static_cast<TableItemHudGroup&>(*all[pick(10)]);
          ItemTableLock lock(ItemTableMutex());
          group.SetHovered(!group.IsHovered());
          break;
        }
        case 5:
          if (shown.size() > 1) std::swap(shown[pick(shown.size())], shown[pick(shown.size())]);
          break;
      }
    }
    const int before = kept_->damagePushCalls;
    ExpectSamePixels(shown, "round " + std::to_string(round));
    partial += kept_->damagePushCalls - before;
  }
  // Most rounds touch a few items: the redraw sent only their rectangles.
  EXPECT_GT(partial, 30);
}

// Covers draw in turn on one picture: each one's window still gets exactly
// its own items, also where another, larger cover drew just before.
TEST_F(CoverRendererTest, CoversDrawingInTurnSeeNoneOfEachOthersPixels) {
  RenderSpec otherSpec = spec_;
  otherSpec.size = wxSize(kWidth + 60, kHeight + 40);
  platform::FakeOwnWindow* other = MakeWindow();
  platform::FakeOwnWindow* otherFull = MakeWindow();
  CoverRenderer otherRenderer;
  ItemList mine, theirs;
  for (uint32_t i = 0; i < 6; ++i) {
    TableItemHud::command(CreateText{.id = 20 + i, .noBackground = false, .text = "VPIP " + std::to_string(i)});
    TableItemHud::command(ItemCommand(20 + i, ITEM_CMD_POSITION, -0.8 + 0.3 * i, -0.5 + 0.2 * i));
    mine.push_back(GetItemRef(20 + i));
    TableItemHud::command(CreateText{
        .id = 40 + i, .backgroundColour = 0xFF8000C0, .noBackground = false, .text = "3B " + std::to_string(i)});
    TableItemHud::command(ItemCommand(40 + i, ITEM_CMD_POSITION, -0.7 + 0.3 * i, -0.45 + 0.2 * i));
    theirs.push_back(GetItemRef(40 + i));
  }
  for (int round = 0; round < 12; ++round) {
    const uint32_t changed = uint32_t(round % 6);
    TableItemHud::command(ItemCommand(20 + changed, ITEM_CMD_TEXT, "VPIP " + std::to_string(round * 7 % 100)));
    TableItemHud::command(ItemCommand(40 + changed, ITEM_CMD_TEXT, "3B " + std::to_string(round * 3 % 100)));
    ExpectSamePixels(mine, "mine, round " + std::to_string(round));
    ASSERT_TRUE(otherRenderer.Render(theirs, otherSpec, other));
    PictureRefusals refusals;
    ASSERT_TRUE(RenderItems(theirs, otherSpec, otherFull, refusals));
    EXPECT_EQ(other->pixels(), otherFull->pixels()) << "theirs, round " << round;
  }
  EXPECT_GT(kept_->damagePushCalls, 5) << "the rounds pushed damage, not whole pictures";
}

// Paints a block reaching `reach` pixels past its measured size on every side.
class Overreaching : public TableItemHud {
 public:
  explicit Overreaching(int reach) : TableItemHud(7, kItemText, "Overreaching", kItemFlagDrawn), reach_(reach) {}
  void Measure(ItemPainter&, const ScaleRecord&) override { SetSize(24, 12); }
  void Draw(ItemPainter& painter, int) override {
    painter.SetBrush(0xFFE0A000);
    painter.DrawRectangle(-reach_, -reach_, 24 + 2 * reach_, 12 + 2 * reach_);
  }

 private:
  int reach_;
};

// Whatever an item paints, also beyond its measured size, goes with it: a
// redraw after it changed, moved or left clears it as a full render would.
TEST_F(CoverRendererTest, WhatAnItemDrawsPastItsPlaceGoesWithIt) {
  // The cards' amount is in the desktop's GUI font: GTK on a display.
  if (!wxtest::StartWxLibraryOnTestServer()) GTEST_SKIP() << "no X server for GTK";
  wxtest::AddPngHandler();
  TempTree data;
  // Host mode 1's deck: 13 x 4 faces of 20 x 28 pixels.
  WriteSolidImage(data.Path("Images/Deck/cards-4.png"), 13 * 20, 4 * 28, 0xF0F0F0);
  SetDataDirectory(wxString::FromUTF8(data.root()));
  SetSecondHostMode(true);
  TableItemHud::command(CreateText{.id = 5, .noBackground = false, .text = "VPIP 23"});
  TableItemHud::command(ItemCommand(5, ITEM_CMD_POSITION, 0.6, 0.6));
  const ItemRef neighbour = GetItemRef(5);

  struct Case {
    const char* what;
    std::function<ItemRef()> make;
    std::function<void(const ItemRef&)> change;  // after the first render
  } cases[] = {
      {"cards whose panel was made for one card, given five",
       [] {
         TableItemHud::command(ItemCommand(6, ITEM_CMD_CREATE, kItemCards, -0.5, -0.5, 1.0, false));
         TableItemHud::command(ItemCommand(6, ITEM_CMD_CARDS, "Ah", "$", 12.5, -1.0, -1.0, -1.0));
         return GetItemRef(6);
       },
       [](const ItemRef&) {
         TableItemHud::command(ItemCommand(6, ITEM_CMD_CARDS, "Ah,Kd,Qs,Jc,Th", "$", -250.0, -1.0, -1.0, -1.0));
       }},
      {"a block reaching 40 pixels past its size", [] { return MakeItem<Overreaching>(40); },
       [](const ItemRef& item) { item->SetPosition(-0.2, -0.1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ItemRef item = c.make();
    ExpectSamePixels({item, neighbour}, "shown");
    c.change(item);
    ExpectSamePixels({item, neighbour}, "changed");
    ExpectSamePixels({neighbour}, "gone");
  }
  BitmapManager::Instance().Clear();
  ResetTrackerOptions();
}

TEST_F(CoverRendererTest, NothingChangedPushesNothing) {
  TableItemHud::command(CreateText{.id = 5, .noBackground = false, .text = "VPIP 23"});
  const ItemList list{GetItemRef(5)};
  ASSERT_TRUE(renderer_.Render(list, spec_, kept_));
  const int pushes = kept_->pushCalls;
  ASSERT_TRUE(renderer_.Render(list, spec_, kept_));
  EXPECT_EQ(kept_->pushCalls, pushes);
  EXPECT_TRUE(renderer_.LastDamage().empty());
}

// A text changes within the same width: only its place (with the margin) is pushed.
TEST_F(CoverRendererTest, AChangedTextPushesOnlyItsRectangle) {
  const ItemList list = TwoTextsApart();
  ASSERT_TRUE(renderer_.Render(list, spec_, kept_));
  const wxRect before(spec_.place(*list[0]), list[0]->GetSize());
  TableItemHud::command(ItemCommand(5, ITEM_CMD_TEXT, "VPIP 71"));
  ASSERT_TRUE(renderer_.Render(list, spec_, kept_));
  const wxRect after(spec_.place(*list[0]), list[0]->GetSize());
  ASSERT_EQ(kept_->lastDamage.size(), 1u);
  const platform::ScreenRect& pushed = kept_->lastDamage[0];
  EXPECT_EQ(after, before);
  const wxRect expected = DrawArea(*list[0], before.GetTopLeft());
  EXPECT_EQ(wxRect(pushed.x, pushed.y, pushed.width, pushed.height), expected);
}

// A window keeps no copy of its picture: the parts it lost (told by its
// window system) are drawn again by the next render, with nothing changed:
// an item the lost part meets is drawn whole, the rest of the part cleared,
// and nothing else is pushed.
TEST_F(CoverRendererTest, ThePartsTheWindowLostAreDrawnAgainAtTheNextRender) {
  const ItemList list = TwoTextsApart();
  ASSERT_TRUE(renderer_.Render(list, spec_, kept_));
  const wxRect first = DrawArea(*list[0], spec_.place(*list[0]));
  // Over the first text's right edge and the bare picture beside it.
  const wxRect lost(first.GetRight() - 4, first.y + 2, 30, 8);
  kept_->LosePixels({lost.x, lost.y, lost.width, lost.height});
  ASSERT_EQ(kept_->PixelAt(lost.x, lost.y), platform::FakeOwnWindow::kLostPixel);
  renderer_.Exposed({lost});
  ASSERT_TRUE(renderer_.Render(list, spec_, kept_));
  EXPECT_EQ(renderer_.LastDamage(), std::vector<wxRect>{first.Union(lost)});
  ExpectSamePixels(list, "repainted");
  ASSERT_TRUE(renderer_.Render(list, spec_, kept_));
  EXPECT_TRUE(renderer_.LastDamage().empty()) << "told once";
}

// The X server answers a damage push after the render: a push it refused
// shows at the next render, which repaints and pushes the whole picture even
// with nothing changed since, and is logged once.
TEST_F(CoverRendererTest, APushRefusedAfterItWentIsRepaintedWholeAtTheNextRender) {
  LogCapture log;
  system_.answerLater = true;
  const ItemList list = TwoTextsApart();
  ASSERT_TRUE(renderer_.Render(list, spec_, kept_));
  TableItemHud::command(ItemCommand(5, ITEM_CMD_TEXT, "VPIP 71"));
  system_.refusePictures = true;
  ASSERT_TRUE(renderer_.Render(list, spec_, kept_)) << "sent, not answered yet";
  ASSERT_EQ(kept_->damagePushCalls, 1);
  system_.refusePictures = false;
  const int wholePushes = kept_->pushCalls - kept_->damagePushCalls;
  ASSERT_TRUE(renderer_.Render(list, spec_, kept_));
  EXPECT_EQ(kept_->pushCalls - kept_->damagePushCalls, wholePushes + 1) << "pushed whole";
  ExpectSamePixels(list, "after the refusal");
  EXPECT_EQ(log.Count("[WindowUpdateServer] (Error) Unable to UpdateLayeredWindow (GLE: 0)"), 1);
}

// The window system's picture memory is read by its server after a push has
// returned: a render draws on it only once the pushes from it were read (the
// fake memory is read-only until then, so drawing sooner would fault), and
// every redraw still equals a full render. Renders take two pictures of it
// in turn, each waiting before it draws.
TEST_F(CoverRendererTest, DrawsOnPictureMemoryOnlyOnceThePushesFromItWereRead) {
  system_.offerPictureMemory = true;
  SharedCoverPicture picture;
  CoverRenderer renderer(picture);
  const ItemList list = TwoTextsApart();
  for (int round = 0; round < 4; ++round) {
    TableItemHud::command(ItemCommand(5 + round % 2, ITEM_CMD_TEXT, "3B " + std::to_string(round * 17)));
    ASSERT_TRUE(renderer.Render(list, spec_, kept_)) << round;
    PictureRefusals refusals;
    ASSERT_TRUE(RenderItems(list, spec_, full_, refusals)) << round;
    EXPECT_EQ(kept_->pixels(), full_->pixels()) << round;
  }
  EXPECT_EQ(kept_->damagePushCalls, 3);
  // Two pictures of it, taken in turn.
  const auto* first = platform::FakePictureMemory::Holding(cairo_image_surface_get_data(picture.View(spec_.size)));
  const auto* second = platform::FakePictureMemory::Holding(cairo_image_surface_get_data(picture.View(spec_.size)));
  ASSERT_TRUE(first && second) << "drawn in the window system's memory";
  EXPECT_NE(first, second);
  EXPECT_EQ(first->waits, 2);
  EXPECT_EQ(second->waits, 2);
}

// A new size (the table was resized) repaints and pushes the whole picture.
TEST_F(CoverRendererTest, ANewSizeRepaintsEverything) {
  TableItemHud::command(CreateText{.id = 5, .noBackground = false, .text = "VPIP 23"});
  const ItemList list{GetItemRef(5)};
  ASSERT_TRUE(renderer_.Render(list, spec_, kept_));
  spec_.size = wxSize(kWidth + 10, kHeight);
  ASSERT_TRUE(renderer_.Render(list, spec_, kept_));
  ASSERT_EQ(renderer_.LastDamage().size(), 1u);
  EXPECT_EQ(renderer_.LastDamage()[0], wxRect(0, 0, kWidth + 10, kHeight));
  EXPECT_TRUE(kept_->lastDamage.empty());  // a whole push
}

}  // namespace
