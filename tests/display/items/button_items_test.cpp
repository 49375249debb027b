/*
 * Tests the button, new-line, horizontal-line and cards items made through TableItemHud::command
 * on the fresh table ItemTableTest gives each test. Sizes are read after Measure, and drawing is
 * checked against the call strings a RecordingPainter records. Clicks go to a FakeHost, whose
 * steps and table choices are compared, and a LogCapture counts the logged click lines. A
 * horizontal line is measured inside a rows group to show it takes its width from the group.
 */
#include "display/item_test_support.h"
#include "display/items/table_item_hud_button.h"
#include "display/items/table_item_hud_group.h"
#include "display/paint/recording_painter.h"

#include <algorithm>

using namespace items_test;

namespace {

// The name chooses what a click does (see the click test); the label is what is shown, either a
// caption or an image tag.
HudCommand CreateButton(std::uint32_t id, const char* name, const char* label) {
  return ItemCommand(id, ITEM_CMD_CREATE, kItemButton, name, label);
}

class ButtonItems : public ItemTableTest {};

TEST_F(ButtonItems, TheFactoryMakesEachKindWithItsFlags) {
  struct Case {
    HudCommand create;
    int type;
    int flags;
    const char* name;
  } cases[] = {
      {CreateButton(1, "Next", ">"), kItemButton, kItemFlagClickable, "Next"},
      {ItemCommand(2, ITEM_CMD_CREATE, kItemNewLine), kItemNewLine, 0, "NewLine"},
      {ItemCommand(3, ITEM_CMD_CREATE, kItemHorzLine, 0x80FF0000u), kItemHorzLine, 0, "HorzLine"},
      {ItemCommand(4, ITEM_CMD_CREATE, kItemCards, 0.0, 0.0, 1.0, false), kItemCards,
       kItemFlagDrawn | kItemFlagDraggable, "Cards"},
  };
  // Argument 1 of each create command is used as the id to look the new item up, so each case
  // checks the item it just made.
  for (const Case& c : cases) {
    TableItemHud::command(c.create);
    const ItemRef item = GetItemRef(c.create.GetUIntArg(1));
    ASSERT_TRUE(item) << c.name;
    EXPECT_EQ(item->GetType(), c.type) << c.name;
    EXPECT_EQ(item->GetFlags(), c.flags) << c.name;
    EXPECT_EQ(item->GetName(), c.name);
  }
}

// Five characters at 4 pixels plus 6 gives 26 wide, and 8 plus 4 gives 12 high; at font scale 2
// this becomes 5 * 8 + 6 = 46 by 16 + 4 = 20. Draw uses the last measured size, so the outer rect
// is 46x20 and the inner one is inset by 1 to 44x18.
TEST_F(ButtonItems, ACaptionButtonIsItsBoldTextPlusSixByFour) {
  TableItemHud::command(CreateButton(1, "Close", "Close"));
  TableItemHud& button = *GetItemRef(1);
  RecordingPainter p;
  button.Measure(p, {});
  // Bold 8-point Tahoma: 4 pixels a character, 8 high.
  EXPECT_EQ(button.GetSize(), wxSize(5 * 4 + 6, 8 + 4));
  ScaleRecord big;
  big.fontScale = 2.0;
  button.Measure(p, big);
  EXPECT_EQ(button.GetSize(), wxSize(5 * 8 + 6, 16 + 4));

  RecordingPainter d;
  button.Draw(d, kDrawFromCover);
  // The caption in grey anti-aliasing, whatever hint was set before.
  const std::vector<std::string> want = {"brush #ff808080",  "rect 0,0 46x20", "brush #ffc0c0c0",
                                         "rect 1,1 44x18",   "hint 3",         "font Tahoma 16 w92 #ff101010",
                                         "text 'Close' 2,2", "font none",      "brush none"};
  EXPECT_EQ(d.calls, want);
}

// The button stays 19 by 19 whether or not the image is found. A found 32x32 image is scaled into
// the 16x16 inner square at 1,1, inside an 18x18 outer rect.
TEST_F(ButtonItems, AnIconButtonIs19SquareWithOrWithoutItsIcon) {
  TableItemHud::command(CreateButton(1, "Okay", "{IMG:ok.png}"));
  TableItemHud& button = *GetItemRef(1);
  RecordingPainter missing;
  button.Measure(missing, {});
  EXPECT_EQ(button.GetSize(), wxSize(19, 19));
  RecordingPainter d1;
  button.Draw(d1, kDrawFromCover);
  // Drawn as a caption button, and nothing of the tag shows.
  EXPECT_TRUE(std::none_of(d1.drawnTexts.begin(), d1.drawnTexts.end(), [](const wxString& t) { return !t.empty(); }));
  EXPECT_EQ(d1.calls[1], "rect 0,0 19x19");

  RecordingPainter found;
  // The image is looked up under the Hud/ prefix, not by the bare name in the tag.
  found.images["Hud/ok.png"] = {32, 32};
  button.Measure(found, {});
  EXPECT_EQ(button.GetSize(), wxSize(19, 19));
  // Measure on the same painter recorded calls of its own, so they are dropped before the draw is
  // compared.
  found.calls.clear();
  button.Draw(found, kDrawFromCover);
  const std::vector<std::string> want = {"brush #ff808080",
                                         "rect 0,0 18x18",
                                         "brush #ffc0c0c0",
                                         "rect 1,1 16x16",
                                         "part Hud/ok.png 0,0 32x32 at 1,1 16x16",
                                         "font none",
                                         "brush none"};
  EXPECT_EQ(found.calls, want);
}

// Only the exact names act: Next steps +1, Prev steps -1, and Okay makes one table choice. Close
// and lower-case next do neither, yet each click still returns true and logs one Clicked line.
TEST_F(ButtonItems, ClicksDriveTheTableSelectListByName) {
  struct Case {
    const char* name;
    std::vector<int> steps;
    int choices;
  } cases[] = {
      {"Next", {1}, 0}, {"Prev", {-1}, 0}, {"Okay", {}, 1}, {"Close", {}, 0}, {"next", {}, 0},
  };
  for (const Case& c : cases) {
    TableItemHud::command(CreateButton(1, c.name, c.name));
    // A new host and log for each case, so steps, choices and log counts belong to that click
    // alone.
    FakeHost host;
    LogCapture log;
    EXPECT_TRUE(GetItemRef(1)->OnClick(host, wxPoint(2, 2), 0)) << c.name;
    EXPECT_EQ(host.steps, c.steps) << c.name;
    EXPECT_EQ(host.tableChoices, c.choices) << c.name;
    EXPECT_EQ(log.Count(std::string("Clicked: ") + c.name), 1);
  }
}

// The group lays out text, new line, line, new line, text, so the line sits on its own row.
// Measured alone the line is 1x1; measured through the group it takes a width greater than 1.
TEST_F(ButtonItems, AHorizontalLineSpansItsGroupAndTakesTheAlpha) {
  TableItemHud::command(CreateText{.id = 1, .face = "Tahoma", .text = "wide text here"});
  TableItemHud::command(ItemCommand(2, ITEM_CMD_CREATE, kItemHorzLine, 0xFF00FF00u));
  TableItemHud::command(ItemCommand(3, ITEM_CMD_CREATE, kItemNewLine));
  TableItemHud::command(CreateText{.id = 4, .face = "Tahoma", .text = "x"});
  TableItemHud::command(CreateGroup{.id = 9, .layout = kGroupLayoutRows, .members = {1, 3, 2, 3, 4}});
  TableItemHud& line = *GetItemRef(2);
  RecordingPainter alone;
  line.Measure(alone, {});
  EXPECT_EQ(line.GetSize(), wxSize(1, 1));

  RecordingPainter p;
  GetItemRef(9)->Measure(p, {});
  const int width = line.GetWidth();
  EXPECT_GT(width, 1);
  // The alpha replaces the 0xFF of the created colour, giving the pen #4000ff00 in the expected
  // calls.
  line.SetAlpha(0x40);
  RecordingPainter d;
  line.Draw(d, 0);
  const std::vector<std::string> want = {"pen #4000ff00 1", "line 0,0 " + std::to_string(width) + ",0", "pen none"};
  EXPECT_EQ(d.calls, want);
}

// Measure and Draw on a new line record no calls at all, and OnClick reports the click as not
// taken.
TEST_F(ButtonItems, ANewLineNeitherDrawsNorTakesClicks) {
  TableItemHud::command(ItemCommand(3, ITEM_CMD_CREATE, kItemNewLine));
  TableItemHud& newLine = *GetItemRef(3);
  RecordingPainter p;
  newLine.Measure(p, {});
  newLine.Draw(p, kDrawFromCover);
  EXPECT_TRUE(p.calls.empty());
  FakeHost host;
  EXPECT_FALSE(newLine.OnClick(host, wxPoint(0, 0), 0));
}

}  // namespace
