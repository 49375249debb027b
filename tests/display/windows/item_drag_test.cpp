#include "display/windows/item_drag.h"

#include <gtest/gtest.h>

#include "display/item_test_support.h"
#include "display/windows/item_geometry.h"

using namespace items_test;

namespace {

using Button = ItemDrag::Button;

TEST(ItemDrag, PressStartsADragOnlyWhereAllowed) {
  struct Case {
    Button button;
    bool locked;
    bool control;
    bool starts;
  } cases[] = {
      {Button::Left, true, false, false}, {Button::Left, true, true, true},   {Button::Right, true, false, false},
      {Button::Right, true, true, false}, {Button::Left, false, false, true}, {Button::Right, false, false, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ItemDrag::PressStarts(c.button, c.locked, c.control), c.starts)
        << (c.button == Button::Left ? "left" : "right") << " locked " << c.locked << " ctrl " << c.control;
}

class Block : public TableItemHud {
 public:
  Block() : TableItemHud(5, kItemText, "block", kItemFlagDrawn | kItemFlagDraggable) { SetSize(40, 20); }
};

class ItemDragTest : public ItemTableTest {
 protected:
  void SetUp() override {
    ItemTableTest::SetUp();
    layout.width = 400;
    layout.height = 300;
    layout.halfWidth = 200;
    layout.halfHeight = 150;
  }
  wxRect RectOf(const TableItemHud& item) { return ItemRect({item.GetX(), item.GetY()}, {40, 20}, layout); }
  CoverLayout layout;
};

TEST_F(ItemDragTest, TheItemFollowsThePointerWhereItWasGrabbed) {
  auto item = MakeItem<Block>();
  ItemDrag drag;
  EXPECT_FALSE(drag.MoveTo({10, 10}, layout)) << "no drag runs yet";
  EXPECT_EQ(item->GetX(), 0.0);

  // Grabbed 5 pixels right of and 3 below its top-left corner.
  const wxRect start = RectOf(*item);
  drag.Start(item, 2, start.GetTopLeft() + wxPoint(5, 3), start);
  EXPECT_TRUE(drag.Active());
  EXPECT_EQ(drag.index(), 2);
  ASSERT_TRUE(drag.MoveTo({105, 53}, layout));
  EXPECT_EQ(RectOf(*item).GetTopLeft(), wxPoint(100, 50));
  ASSERT_TRUE(drag.MoveTo({5000, -70}, layout));
  EXPECT_EQ(RectOf(*item).GetTopLeft(), wxPoint(400 - 20, 0 - 10)) << "the centre stays on the cover";

  EXPECT_EQ(drag.Finish().get(), item.get());
  EXPECT_FALSE(drag.Active());
  EXPECT_EQ(drag.index(), -1);
  EXPECT_EQ(drag.Finish().get(), nullptr) << "a drag ends once";
  EXPECT_FALSE(drag.MoveTo({0, 0}, layout));
}

// No threshold: the first pixel off the press point moves the item, and only
// a motion reported at the press point itself leaves it where it lies.
TEST_F(ItemDragTest, AnyStepOffThePressPointMovesTheItem) {
  struct Case {
    wxPoint way;  // from the press
    bool moves;
  } cases[] = {
      {{0, 0}, false}, {{1, 0}, true}, {{0, -1}, true}, {{3, 0}, true}, {{-3, 3}, true}, {{-30, 2}, true},
  };
  // Halves that are powers of two keep the pixels exact through the
  // normalized positions.
  layout.width = layout.height = 512;
  layout.halfWidth = layout.halfHeight = 256;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.way.x << "," << c.way.y);
    auto item = MakeItem<Block>();
    item->SetPosition(0.1234567, -0.3456789);  // between pixels: a re-placing would show
    ItemDrag drag;
    const wxRect start = RectOf(*item);
    const wxPoint press = start.GetTopLeft() + wxPoint(5, 3);
    drag.Start(item, 0, press, start);
    EXPECT_EQ(drag.MoveTo(press + c.way, layout), c.moves);
    EXPECT_EQ(drag.Moved(), c.moves);
    EXPECT_EQ(RectOf(*item).GetTopLeft(), start.GetTopLeft() + c.way);
    if (!c.moves) {
      EXPECT_EQ(item->GetX(), 0.1234567) << "the item was placed again where it lay";
      EXPECT_EQ(item->GetY(), -0.3456789);
    } else {
      // Once moving, the item follows every pixel, back to the start too.
      EXPECT_TRUE(drag.MoveTo(press, layout));
      EXPECT_EQ(RectOf(*item).GetTopLeft(), start.GetTopLeft());
      EXPECT_TRUE(drag.Moved());
    }
    EXPECT_EQ(drag.Finish().get(), item.get());
    EXPECT_FALSE(drag.Moved());
  }
}

TEST_F(ItemDragTest, TheDragHoldsItsItem) {
  auto item = MakeItem<Block>();
  std::weak_ptr<TableItemHud> watch = item;
  ItemDrag drag;
  drag.Start(item, 0, {0, 0}, RectOf(*item));
  item.reset();  // removed from the cover's list and the item table
  ASSERT_FALSE(watch.expired());
  EXPECT_TRUE(drag.MoveTo({30, 30}, layout));
  EXPECT_FALSE(drag.Finish() == nullptr);
  EXPECT_TRUE(watch.expired()) << "the last reference goes with the drag";
}

}  // namespace
