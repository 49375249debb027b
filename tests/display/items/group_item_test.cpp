/*
 * Exercises the group HUD item end to end. Members and groups are created by id through
 * TableItemHud::command, Measure lays the members out against a RecordingPainter, and Draw is
 * checked against the exact list of painter calls it records. Each test runs Measure before Draw
 * or any point-based query, so that members have the positions those calls are tested against. The
 * GroupItem fixture resets tracker options before and after each test, so opacity and outline
 * settings that one test changes never reach another. Later tests cover fading against
 * translucency, routing of clicks, tooltips and popups to members, filling of list lines, and the
 * bound on walks through nested groups.
 */
#include "core/tracker_options.h"
#include "display/item_test_support.h"
#include "display/items/string_lists.h"
#include "display/items/table_item_hud_group.h"
#include "display/items/table_item_hud_text.h"
#include "display/paint/recording_painter.h"

#include <algorithm>
#include <cstdio>

using namespace items_test;

namespace {

// The reference dynamic_cast throws std::bad_cast when the id names an item of another type, which
// fails the test instead of reading a wrong object.
TableItemHudText& TextAt(std::uint32_t id) { return dynamic_cast<TableItemHudText&>(*GetItemRef(id)); }
TableItemHudGroup& GroupAt(std::uint32_t id) { return dynamic_cast<TableItemHudGroup&>(*GetItemRef(id)); }

class GroupItem : public ItemTableTest {
 protected:
  // Options are reset after the base SetUp and again before the base TearDown, so each test starts
  // from and leaves behind the default options.
  void SetUp() override {
    ItemTableTest::SetUp();
    ResetTrackerOptions();
  }
  void TearDown() override {
    ResetTrackerOptions();
    ItemTableTest::TearDown();
  }
  // Texts 1 "ab" and 2 "cdef" (10 pt: 5 pixels a character) in group 3.
  TableItemHudGroup& TwoTexts(int layout, const char* separator = "", std::uint32_t flags = 0) {
    TableItemHud::command(CreateText{.id = 1, .face = "DejaVu Sans", .text = "ab", .name = "A"});
    TableItemHud::command(CreateText{.id = 2, .face = "DejaVu Sans", .text = "cdef", .name = "B"});
    TableItemHud::command(
        CreateGroup{.id = 3, .layout = layout, .separator = separator, .flags = flags, .members = {1, 2}});
    return GroupAt(3);
  }
};

TEST_F(GroupItem, MeasureLaysOutAndDrawDrawsPanelMembersSeparators) {
  // Row layout 1 with a one-character separator gives a single separator between the two texts.
  TableItemHudGroup& group = TwoTexts(1, "|");
  RecordingPainter p;
  group.Measure(p, {});
  // x: 3, "ab" 12 wide, spacing 1, separator "|" 5 wide, spacing 1.
  EXPECT_EQ(GetItemRef(1)->GetX(), 3);
  // 3 + 12 + 1 + 5 + 1 = 22: the second text starts after the first text, the separator and a
  // spacing on each side of it.
  EXPECT_EQ(GetItemRef(2)->GetX(), 3 + 12 + 1 + 5 + 1);
  // 47 is the second text's x of 22 plus its own 22, the spacing and the padding of 3, less the
  // one trailing spacing.
  EXPECT_EQ(group.GetWidth(), 22 + 22 + 1 + 3 - 1);
  // The height is the 12-pixel text row with a padding of 3 above and below, so 18.
  EXPECT_EQ(group.GetHeight(), 3 + 12 + 3);

  RecordingPainter d;
  // kDrawFromCover draws the panel first: a rounded rectangle inset by one pixel, so 45x16 inside
  // the 47x18 group.
  group.Draw(d, kDrawFromCover);
  // Each member is drawn between push and pop, translated to its own position, while the separator
  // is drawn afterwards in group coordinates at 16,3, which is 3 + 12 + 1.
  const std::vector<std::string> want = {"pen #ff202020 1",
                                         "brush #ff202020",
                                         "rounded 1,1 45x16 r3",
                                         "pen none",
                                         "brush none",
                                         "push",
                                         "translate 3,3",
                                         "hint 5 opaque",
                                         "font DejaVu Sans 10 w92 #ffffffff",
                                         "text 'ab' 1,1",
                                         "hint 5 opaque",
                                         "font none",
                                         "pen none",
                                         "brush none",
                                         "pop",
                                         "push",
                                         "translate 22,3",
                                         "hint 5 opaque",
                                         "font DejaVu Sans 10 w92 #ffffffff",
                                         "text 'cdef' 1,1",
                                         "hint 5 opaque",
                                         "font none",
                                         "pen none",
                                         "brush none",
                                         "pop",
                                         "hint 5 opaque",
                                         "font DejaVu Sans 10 w92 #ffffffff",
                                         "text '|' 16,3",
                                         "font none"};
  EXPECT_EQ(d.calls, want);
}

TEST_F(GroupItem, FadesWhileNotHovered) {
  // A translucency of 90 gives a low-opacity factor of 0.1, so the faded alpha is 255 * 0.1 =
  // 25.5, which is truncated to 25.
  SetLowOpacityTranslucency(90);
  TableItemHudGroup& group = TwoTexts(1, "|", kGroupFadeWhenNotHovered);
  RecordingPainter p;
  group.Measure(p, {});
  EXPECT_TRUE(group.IsFaded());
  // Fading lowers the alpha of the panel background and of the member texts alike.
  EXPECT_EQ(AlphaOf(group.GetBackgroundColour()), 25);
  EXPECT_EQ(AlphaOf(TextAt(1).GetTextColour()), 25);
  RecordingPainter d;
  group.Draw(d, kDrawFromCover);
  // The faded text colour #19ffffff carries alpha 0x19, which is 25, the same value the colour
  // getters report.
  EXPECT_NE(std::find(d.calls.begin(), d.calls.end(), "hint 3"), d.calls.end());
  EXPECT_NE(std::find(d.calls.begin(), d.calls.end(), "font DejaVu Sans 10 w92 #19ffffff"), d.calls.end());

  // Hovering clears the fade on the next Measure, and both the panel and the texts return to alpha
  // 255.
  group.SetHovered(true);
  group.Measure(p, {});
  EXPECT_FALSE(group.IsFaded());
  EXPECT_EQ(AlphaOf(group.GetBackgroundColour()), 255);
  EXPECT_EQ(AlphaOf(TextAt(1).GetTextColour()), 255);
}

// Without a compositor the screen cannot show translucency: a lower alpha
// would only darken the panel and its texts, so a faded group is measured
// and drawn at full strength, as if hovered.
TEST_F(GroupItem, FadedGroupKeepsFullStrengthWhereTranslucencyCannotShow) {
  SetLowOpacityTranslucency(90);
  TableItemHudGroup& group = TwoTexts(1, "|", kGroupFadeWhenNotHovered);
  RecordingPainter p;
  // The measuring painter tells the group whether translucency can show, and the group's faded
  // state follows that answer on each Measure.
  p.SetTranslucencyShown(false);
  group.Measure(p, {});
  EXPECT_FALSE(group.IsFaded());
  EXPECT_EQ(AlphaOf(group.GetBackgroundColour()), 255);
  EXPECT_EQ(AlphaOf(TextAt(1).GetTextColour()), 255);
  RecordingPainter d;
  group.Draw(d, kDrawFromCover);
  EXPECT_EQ(std::find(d.calls.begin(), d.calls.end(), "hint 3"), d.calls.end()) << "drawn as faded";

  // Once it can show (a compositor started), the group fades again.
  p.SetTranslucencyShown(true);
  group.Measure(p, {});
  EXPECT_TRUE(group.IsFaded());
  EXPECT_EQ(AlphaOf(TextAt(1).GetTextColour()), 25);
}

// An image member fades with its group, as the texts do; at full strength
// it is drawn as it is.
TEST_F(GroupItem, ImageMemberFadesWithItsGroup) {
  SetLowOpacityTranslucency(90);
  TableItemHud::command(CreateText{.id = 1});
  // The {IMG:tag.png} markup turns text 1 into an image member, and the painter below gives that
  // image a size of 16x16.
  TableItemHud::command(ItemCommand(1, ITEM_CMD_TEXT, "{IMG:tag.png}"));
  TableItemHud::command(CreateGroup{.id = 3, .layout = 1, .flags = kGroupFadeWhenNotHovered, .members = {1}});
  TableItemHudGroup& group = GroupAt(3);
  RecordingPainter p;
  p.images["tag.png"] = {16, 16};
  // The same group is measured and drawn twice, first faded and then hovered, and the recorded
  // calls are cleared between Measure and Draw so that only the drawing is searched.
  for (const bool hovered : {false, true}) {
    SCOPED_TRACE(hovered ? "hovered" : "faded");
    group.SetHovered(hovered);
    group.Measure(p, {});
    p.calls.clear();
    group.Draw(p, kDrawFromCover);
    // An image takes no text colour, so fading must reach it in another way: it is wrapped in a
    // layer instead.
    const auto image = std::find(p.calls.begin(), p.calls.end(), "image tag.png dpi1 0,0");
    ASSERT_NE(image, p.calls.end());
    if (hovered) {
      EXPECT_EQ(std::count(p.calls.begin(), p.calls.end(), "layer end"), 0);
    } else {
      ASSERT_NE(image, p.calls.begin());
      char layer[32];
      // The layer opacity is the faded alpha as a fraction, 25 / 255, formatted with %g as the
      // painter formats it.
      std::snprintf(layer, sizeof layer, "layer %g", 25 / 255.0);
      EXPECT_EQ(*(image - 1), layer);
      ASSERT_NE(image + 1, p.calls.end());
      EXPECT_EQ(*(image + 1), "layer end");
    }
  }
}

TEST_F(GroupItem, LowOpacityFactorFollowsTheOptionAtConstruction) {
  // The factor is read when the group is built, so the option is set before TwoTexts creates group
  // 3, and 50 gives 0.5.
  SetLowOpacityTranslucency(50);
  TwoTexts(1);
  EXPECT_DOUBLE_EQ(GroupLowOpacityFactor(), 0.5);
}

TEST_F(GroupItem, BackgroundColourWithAlphaSetsTheOpacity) {
  TableItemHudGroup& group = TwoTexts(1);
  RecordingPainter p;
  // The alpha of this colour, 0x80, sets the group's opacity, and the test below shows that a
  // later colour keeps it.
  group.SetBackgroundColour(0x80102030);
  group.Measure(p, {});
  EXPECT_EQ(group.GetBackgroundColour(), 0x80102030u);
  group.SetBackgroundColour(0xFF405060);
  group.Measure(p, {});
  EXPECT_EQ(group.GetBackgroundColour(), 0x80405060u);  // opacity kept
}

TEST_F(GroupItem, OutlineFollowsNoteColourAndOption) {
  TableItemHudGroup& group = TwoTexts(1);
  // Note colour 2 gives the panel a two-pixel outline pen in that note's colour instead of the
  // plain one-pixel pen.
  group.SetNoteColourId(2);
  RecordingPainter p;
  group.Measure(p, {});
  RecordingPainter d;
  group.Draw(d, kDrawFromCover);
  EXPECT_EQ(d.calls[0], "pen #ff97ff30 2");
  // With the outline option off, the same group falls back to the plain pen on the next Draw
  // without being measured again.
  SetGroupOutline(false);
  RecordingPainter e;
  group.Draw(e, kDrawFromCover);
  EXPECT_EQ(e.calls[0], "pen #ff202020 1");
  RecordingPainter popup;
  // A draw mode of 0 skips the panel entirely, so the first call is the first member's push.
  group.Draw(popup, 0);  // from a popup window: no panel
  EXPECT_EQ(popup.calls[0], "push");
}

TEST_F(GroupItem, GridCellColoursReplaceTextBackgrounds) {
  TableItemHud::command(
      CreateText{.id = 1, .backgroundColour = 0xFF0000FF, .noBackground = false, .face = "DejaVu Sans", .text = "ab"});
  // In the grid layout, the background of a text that has one becomes a rectangle for its whole
  // cell.
  TableItemHud::command(CreateGroup{.id = 3, .layout = kGroupLayoutGrid, .members = {1}});
  RecordingPainter p;
  GroupAt(3).Measure(p, {});
  RecordingPainter d;
  GroupAt(3).Draw(d, kDrawFromCover);
  const auto cell = std::find(d.calls.begin(), d.calls.end(), "pen #ff0000ff 1");
  ASSERT_NE(cell, d.calls.end());
  // The cell rectangle comes two calls after its pen, once the brush has been set, and 13x12
  // covers the 12-wide text plus a spacing.
  EXPECT_EQ(*(cell + 2), "rect 2,3 13x12");
  // The text itself leaves its box out (draw flag 2).
  EXPECT_EQ(std::count(d.calls.begin(), d.calls.end(), "brush #ff0000ff"), 1);
}

TEST_F(GroupItem, ClicksGoToTheClickableMemberUnderThePoint) {
  SentCommands sent;
  FakeItemHost host;
  LogCapture log;
  TableItemHudGroup& group = TwoTexts(1);
  // The {HANDNO:99} markup makes text 2 clickable, with 99 as its argument.
  TableItemHud::command(ItemCommand(2, ITEM_CMD_TEXT, "{HANDNO:99}cdef"));
  RecordingPainter p;
  group.Measure(p, {});
  // Point 5,5 lands on "ab" at x 3 to 15, and the log reports it in member coordinates as 2,2,
  // which is 5 - 3.
  EXPECT_FALSE(group.OnClick(host, {5, 5}, 0));  // "ab": not clickable
  EXPECT_EQ(log.Count("Clicked on item: Text; A; not-clickable; 2,2"), 1);
  // Point 18,5 lands on text 2, which starts at 17, and that member sends exactly one item command
  // carrying "99".
  EXPECT_TRUE(group.OnClick(host, {18, 5}, 0));
  ASSERT_EQ(sent.item.size(), 1u);
  EXPECT_EQ(sent.item[0].GetStringArg(0), "99");
  // A point beyond every member reaches no member, so the click is not handled.
  EXPECT_FALSE(group.OnClick(host, {200, 5}, 0));
}

TEST_F(GroupItem, TooltipsComeFromTheMemberWithItsRectangle) {
  TableItemHudGroup& group = TwoTexts(1);
  TableItemHud::command(ItemCommand(2, ITEM_CMD_TOOLTIP, "member tip"));
  TableItemHud::command(ItemCommand(3, ITEM_CMD_TOOLTIP, "group tip"));
  RecordingPainter p;
  group.Measure(p, {});
  wxRect area;
  EXPECT_EQ(group.GetTooltip({18, 5}, &area), "member tip");
  // The tooltip rectangle is the member's own box in group coordinates, 17,3 and 22x12, which
  // matches the layout of TwoTexts.
  EXPECT_EQ(area, wxRect(17, 3, 22, 12));
  // Point 1,1 lies in the padding, outside any member, so the group answers with its own tooltip.
  EXPECT_EQ(group.GetTooltip({1, 1}, nullptr), "group tip");
  // Over a member the member decides, also when it has no tooltip of its own.
  EXPECT_EQ(group.GetTooltip({5, 5}, nullptr), "");
}

TEST_F(GroupItem, PopupItemsFromTheMemberElseTheGroupRows) {
  TableItemHudGroup& group = TwoTexts(1);
  TableItemHud::command(CreateText{.id = 4});
  TableItemHud::command(CreateText{.id = 5});
  // Member 2 gets a child row with the arguments 2, 4 and 5, while the group's own row holds item
  // 4 alone.
  TableItemHud::command(ItemCommand(2, ITEM_CMD_ADD_CHILD_ROW, 2, 4u, 5u));
  TableItemHud::command(ItemCommand(3, ITEM_CMD_ADD_CHILD, 4u));
  TableItemHud::command(ItemCommand(3, ITEM_CMD_SELECT, 1));
  RecordingPainter p;
  group.Measure(p, {});
  ItemList rows;
  group.GetPopupItems(&rows, {18, 5});  // member 2 takes the group's selection 1
  EXPECT_EQ(rows, ItemList{GetItemRef(5)});
  group.GetPopupItems(&rows, {5, 5});  // member 1 has none: the group's own row
  EXPECT_TRUE(rows.empty());           // selection 1 is beyond the group's one-entry row
  TableItemHud::command(ItemCommand(3, ITEM_CMD_SELECT, 0));
  group.GetPopupItems(&rows, {5, 5});
  EXPECT_EQ(rows, ItemList{GetItemRef(4)});
}

// Double and right clicks are handled by the group itself; no Measure is needed because no member
// is looked up at the point.
TEST_F(GroupItem, DoubleClickAsksForSessionStatsRightClickOpensTheMenu) {
  SentCommands sent;
  FakeItemHost host;
  TableItemHudGroup& group = TwoTexts(1);
  EXPECT_TRUE(group.OnDoubleClick(host, {0, 0}));
  group.OnRightClick(host, {0, 0});
  // A right click opens a menu only after the group has a player, named here by ITEM_CMD_PLAYER.
  EXPECT_TRUE(host.menus.empty());  // no player, no menu
  TableItemHud::command(ItemCommand(3, ITEM_CMD_PLAYER, "Hero", kPlayerBuddy));
  group.OnRightClick(host, {0, 0});
  EXPECT_EQ(host.menus, std::vector<wxString>{"Hero"});
  EXPECT_EQ(host.menuFlags, 0x40000000u);
  // Opening the menu also sends one table action command for session stats, whose string argument
  // is empty.
  ASSERT_EQ(sent.menu.size(), 1u);
  EXPECT_EQ(sent.menu[0].Code(), HUD_CMD_TABLE_ACTION);
  EXPECT_EQ(sent.menu[0].GetByteArg(0), TABLE_ACTION_SESSION_STATS);
  EXPECT_EQ(sent.menu[0].GetUIntArg(1), 77u);
  EXPECT_EQ(sent.menu[0].GetStringArg(2), "");
}

TEST_F(GroupItem, FillGroupLinesShowsListLinesAndTheTableCount) {
  for (std::uint32_t id : {1, 2, 3, 4, 5}) {
    // Ids 1 to 3 are "[Line]" texts that list lines fill in order, id 4 receives the table count,
    // and id 5 is a plain text left as it is.
    TableItemHud::command(CreateText{.id = id,
                                     .face = "DejaVu Sans",
                                     .name = id == 4   ? "[Table Count]"
                                             : id == 5 ? "Okay"
                                                       : "[Line]"});
  }
  TableItemHud::command(CreateGroup{.id = 6, .layout = kGroupLayoutCentred, .members = {1, 2, 3, 4, 5}});
  SetStringList(MakeHudCommand(HUD_CMD_SET_STRING_LIST, 9u, 2, "Table one", "Table two"));
  TableItemHudGroup& group = GroupAt(6);
  // List 9 holds two lines, so texts 1 and 2 get them and the third line text is hidden.
  group.FillGroupLines(9, 2, 5);
  EXPECT_EQ(TextAt(1).GetText(), "Table one");
  EXPECT_EQ(TextAt(2).GetText(), "Table two");
  EXPECT_TRUE(TextAt(2).IsShown());
  EXPECT_FALSE(TextAt(3).IsShown());
  // The arguments 2 and 5 make " Table 2 of 5 ", including the spaces at both ends.
  EXPECT_EQ(TextAt(4).GetText(), " Table 2 of 5 ");
  EXPECT_TRUE(GetItemRef(5)->IsShown());
  // List 10 was never set and the count is 0, so every line text is hidden and the count text
  // reads "No Tables Found".
  group.FillGroupLines(10, 0, 0);
  EXPECT_FALSE(TextAt(1).IsShown());
  EXPECT_EQ(TextAt(4).GetText(), "No Tables Found");
}

TEST_F(GroupItem, UnknownLayoutStaysUnmeasured) {
  // Layout 7 is outside the known layouts, so Measure leaves the group at width 0 and never
  // measures any text.
  TableItemHudGroup& group = TwoTexts(7);
  RecordingPainter p;
  group.Measure(p, {});
  EXPECT_EQ(group.GetWidth(), 0);
  EXPECT_EQ(p.extentCalls, 0);
}

TEST_F(GroupItem, HasMemberComparesTheItem) {
  TableItemHudGroup& group = TwoTexts(1);
  // HasMember checks the listed items only: the group itself is not its own member, and an empty
  // reference matches nothing.
  EXPECT_TRUE(group.HasMember(GetItemRef(2)));
  EXPECT_FALSE(group.HasMember(GetItemRef(3)));
  EXPECT_FALSE(group.HasMember(ItemRef()));
}

}  // namespace

namespace {

// A plain item that counts how often it is measured and drawn.
class CountingItem : public TableItemHud {
 public:
  // Each Measure gives a fixed size of 4x4, so the layouts always have something to place.
  CountingItem() : TableItemHud(0, kItemLine, "count", kItemFlagDrawn) {}
  void Measure(ItemPainter&, const ScaleRecord&) override {
    ++measures;
    SetSize(4, 4);
  }
  void Draw(ItemPainter&, int) override { ++draws; }
  int measures = 0;
  int draws = 0;
};

// Groups that list one member many times, nested: each level multiplies
// the visits of one measure and one draw unless the group bounds them.
TEST_F(GroupItem, OneMeasureAndDrawVisitABoundedNumberOfItems) {
  struct Case {
    int copies;
    int levels;
    int visits;  // of the leaf, per measure and per draw
  };
  // Without the bound, the leaf is visited copies to the power of levels times: 20^4 is 160,000,
  // 20^7 is 10^9, and 200^3 is 8,000,000.
  const Case cases[] = {
      {30, 1, 30},                                // a plain group: every member
      {10, 2, 100},                               // nested, well inside the bound
      {20, 4, TableItemHudGroup::kMaxWalkSize},   // 160,000 unbounded
      {20, 7, TableItemHudGroup::kMaxWalkSize},   // 10^9 unbounded
      {200, 3, TableItemHudGroup::kMaxWalkSize},  // 8,000,000 unbounded
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.copies << " copies, " << c.levels << " levels");
    LogCapture log;
    auto leaf = MakeItem<CountingItem>();
    ItemRef top = leaf;
    // Every level lists the level below it `copies` times, so a single leaf item is reached
    // through many paths.
    for (int level = 0; level < c.levels; ++level)
      top = MakeItem<TableItemHudGroup>(level, GroupItemSettings{.name = "g",
                                                                 .backgroundColour = 0xFF000000,
                                                                 .separatorColour = 0xFFFFFFFF,
                                                                 .members = ItemList(size_t(c.copies), top)});
    RecordingPainter painter;
    top->Measure(painter, {});
    top->Draw(painter, kDrawFromCover);
    const bool bounded = c.visits == TableItemHudGroup::kMaxWalkSize;
    if (bounded) {
      EXPECT_LE(leaf->measures, c.visits);
      // When the bound is reached, at least half of it is still measured, so the members that fit
      // are not all dropped.
      EXPECT_GE(leaf->measures, c.visits / 2);  // what fits is still drawn
    } else {
      EXPECT_EQ(leaf->measures, c.visits);
    }
    // Draw visits exactly the members that Measure kept, so the leaf is drawn as often as it is
    // measured.
    EXPECT_EQ(leaf->draws, leaf->measures);
    EXPECT_LE(top->GetWalkSize(), TableItemHudGroup::kMaxWalkSize);
    // The "members left out" log appears only in the cases where the bound cuts the walk.
    EXPECT_EQ(log.Count("members left out") > 0, bounded);
  }
}

TEST_F(GroupItem, SeparatorShapesAtMostTheCappedNumberOfCharacters) {
  TableItemHud::command(CreateText{.id = 1, .face = "DejaVu Sans", .text = "ab"});
  TableItemHud::command(CreateText{.id = 2, .face = "DejaVu Sans", .text = "ab"});
  // A separator four times the cap long checks that both measuring and drawing cut it to at most
  // kMaxShapedChars characters.
  const std::string separator(kMaxShapedChars * 4, '|');
  TableItemHud::command(CreateGroup{.id = 3, .separator = separator, .members = {1, 2}});
  RecordingPainter p;
  GroupAt(3).Measure(p, {});
  GroupAt(3).Draw(p, kDrawFromCover);
  ASSERT_FALSE(p.drawnTexts.empty());
  for (const wxString& text : p.measuredTexts) EXPECT_LE(text.length(), kMaxShapedChars);
  for (const wxString& text : p.drawnTexts) EXPECT_LE(text.length(), kMaxShapedChars);
}

}  // namespace
