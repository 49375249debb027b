// The table-select list of an updater: its index, its panel and the buttons' steps.
#include "display/updater/window_updater_hud.h"

#include <vector>

#include "core/make_hud_command.h"
#include "display/items/string_lists.h"
#include "display/items/table_item_hud_group.h"
#include "display/items/table_item_hud_text.h"
#include "window_updater_fixture.h"

using namespace updater_test;

namespace {

// Exercises an updater's table-select list through tracker sub-commands and direct calls: hiding
// the HUD, keeping the selected index inside the list, filling a "Table Select Group" panel from
// stored string lists, and stepping with the buttons. The list holds entry numbers; the index
// picks one, and SendTableChoice reports that entry to the tracker as a table action carrying the
// updater key. The panel's "[Line]" members take the chosen entry's string-list lines in order,
// and "[Table Count]" takes its place in the list. Hiding the HUD hides the message group and asks
// for a redraw only when the updater carries kUpdaterTableSelect.
TEST_F(WindowUpdaterTest, ShowHudHidesGroupsOnlyOnTableSelectUpdaters) {
  WindowUpdaterHud::command(CreateCmd(1));
  WindowUpdaterHud::command(CreateCmd(2, kUpdaterTableSelect | kCoverFitWidth | kCoverFitHeight));
  gui.RunAll();
  for (uint32_t key : {1u, 2u}) {
    WindowUpdaterHud::Ref u = WindowUpdaterHud::Find(key);
    u->ShowItem(u->GetMessageItem());
    WindowUpdaterHud::UpdateAll();
    ASSERT_FALSE(u->NeedsRedraw());
    WindowUpdaterHud::command(UpdaterCommand(key, HCMD_WUP_SHOWHUD, false));
    EXPECT_FALSE(u->IsHudShown());
  }
  EXPECT_TRUE(WindowUpdaterHud::Find(1)->GetMessageGroup()->IsShown());
  EXPECT_FALSE(WindowUpdaterHud::Find(1)->NeedsRedraw());
  EXPECT_FALSE(WindowUpdaterHud::Find(2)->GetMessageGroup()->IsShown());
  EXPECT_TRUE(WindowUpdaterHud::Find(2)->NeedsRedraw());
}

TEST_F(WindowUpdaterTest, TableSelectListKeepsItsIndexInside) {
  WindowUpdaterHud::Ref u = Ready(kUpdaterTableSelect | kCoverFitWidth | kCoverFitHeight);
  // Entry 5 goes in twice, but after one removal the list is exactly {6, 7}, so no copy of 5 is
  // left behind.
  for (uint32_t e : {5u, 6u, 5u, 7u}) WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_TSELADD, e));
  WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_TSELREMOVE, 5u));
  EXPECT_EQ(u->GetTableChoices(), (std::vector<uint32_t>{6, 7}));
  // An index below the list is pulled up to 0 by the refresh.
  u->SetTableSelectIndex(-3);
  u->RefreshTableSelect();
  EXPECT_EQ(u->GetTableSelectIndex(), 0);
  WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_TSELADD, 8u));
  // With {6, 7, 8}, an index of 5 is pulled down to 2, the last place, which is why entry 8 is
  // sent.
  u->SetTableSelectIndex(5);
  u->RefreshTableSelect();
  EXPECT_EQ(u->GetTableSelectIndex(), 2);
  u->SendTableChoice();
  ASSERT_EQ(sent.item.size(), 1u);
  EXPECT_EQ(sent.item[0].Code(), HUD_CMD_TABLE_ACTION);
  EXPECT_EQ(sent.item[0].GetByteArg(0), TABLE_ACTION_TABLE_CHOSEN);
  // Argument 1 is the updater key and argument 2 the chosen entry, not its index.
  EXPECT_EQ(sent.item[0].GetUIntArg(1), kKey);
  EXPECT_EQ(sent.item[0].GetUIntArg(2), 8u);
  for (uint32_t e : {6u, 7u, 8u}) WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_TSELREMOVE, e));
  // Emptying the list sets the index to -1 on the remove itself, before any refresh.
  EXPECT_EQ(u->GetTableSelectIndex(), -1);
  u->RefreshTableSelect();
  u->SendTableChoice();  // an empty list sends nothing
  EXPECT_EQ(sent.item.size(), 1u);
}

// The table-select panel shows the selected table's lines and its place in
// the list; an empty list shows its empty form, not the last table's lines.
TEST_F(WindowUpdaterTest, TableSelectPanelFollowsTheListCommands) {
  WindowUpdaterHud::Ref u = Ready(kUpdaterTableSelect | kCoverFitWidth | kCoverFitHeight);
  // Entry 501 has two lines and 502 only one, so selecting 502 leaves the second "[Line]" empty
  // and hidden.
  SetStringList(MakeHudCommand(HUD_CMD_SET_STRING_LIST, 501u, 2, "Table A", "NL 0.50/1"));
  SetStringList(MakeHudCommand(HUD_CMD_SET_STRING_LIST, 502u, 1, "Table B"));
  FontSpec font;
  // Builds a white-on-black text item with id -1; `shows` is its starting text.
  auto text = [&](const char* name, const char* shows = "") {
    return MakeItem<TableItemHudText>(-1, TextItemSettings{.textColour = 0xFFFFFFFF,
                                                           .backgroundColour = 0xFF000000,
                                                           .font = font,
                                                           .columnSpan = 0,
                                                           .name = name,
                                                           .text = shows});
  };
  // Both "[Line]" members share one name and are filled in member order, the first with line one
  // and the second with line two.
  auto line1 = text("[Line]"), line2 = text("[Line]"), count = text("[Table Count]");
  // Only the two names are filled: any other member keeps its text.
  auto title = text("Line", "Pick a table");
  auto panel = MakeItem<TableItemHudGroup>(60, GroupItemSettings{.name = "Table Select Group",
                                                                 .spacing = 1,
                                                                 .backgroundColour = 0xFF000000,
                                                                 .separatorColour = 0xFFFFFFFF,
                                                                 .members = ItemList{title, line1, line2, count}});
  // The group is stored under id 60 so that the add-item command can find it by number.
  StoreItemRef(60, panel);
  WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_ADDITEM, 60u));

  struct Step {
    uint8_t sub;
    uint32_t entry;
    int index;  // set before the command; -9 leaves it
    std::vector<wxString> texts;
    std::vector<bool> shown;
  };
  const Step steps[] = {
      {HCMD_WUP_TSELADD, 501, -9, {"Table A", "NL 0.50/1", " Table 1 of 1 "}, {true, true, true}},
      {HCMD_WUP_TSELADD, 502, -9, {"Table A", "NL 0.50/1", " Table 1 of 2 "}, {true, true, true}},
      {HCMD_WUP_TSELREFRESH, 0, 1, {"Table B", "", " Table 2 of 2 "}, {true, false, true}},
      {HCMD_WUP_TSELREMOVE, 502, -9, {"Table A", "NL 0.50/1", " Table 1 of 1 "}, {true, true, true}},
      {HCMD_WUP_TSELREMOVE, 501, -9, {"", "", "No Tables Found"}, {false, false, true}},
      {HCMD_WUP_TSELREFRESH, 0, -9, {"", "", "No Tables Found"}, {false, false, true}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << int(step.sub) << " " << step.entry);
    // Both lines are shown again before every step, so the checked visibility comes from the
    // command alone and not from the step before.
    if (step.index != -9) u->SetTableSelectIndex(step.index);
    line1->SetShown(true);
    line2->SetShown(true);
    // Settling the redraw flag here lets the final check prove that the command itself asked for a
    // redraw.
    WindowUpdaterHud::UpdateAll();
    ASSERT_FALSE(u->NeedsRedraw());
    WindowUpdaterHud::command(UpdaterCommand(kKey, static_cast<hud_sub_cmd_e>(step.sub), uint32_t(step.entry)));
    EXPECT_EQ((std::vector<wxString>{line1->GetText(), line2->GetText(), count->GetText()}), step.texts);
    EXPECT_EQ((std::vector<bool>{line1->IsShown(), line2->IsShown(), count->IsShown()}), step.shown);
    EXPECT_EQ(title->GetText(), "Pick a table");
    EXPECT_TRUE(u->NeedsRedraw());
  }
}

TEST_F(WindowUpdaterTest, TableSelectStepsClampAndTheTickRefillsTheList) {
  // A plain updater without kUpdaterTableSelect still fills a panel named "Table Select Group".
  WindowUpdaterHud::Ref u = Ready();
  TableItemHud::command(CreateText{.id = 60, .name = "[Table Count]"});
  TableItemHud::command(CreateGroup{.id = 61, .name = "Table Select Group", .members = {60}});
  u->AddItem(GetItemRef(61));
  for (uint32_t entry : {7u, 8u, 9u}) u->AddTableChoice(entry);
  const auto count = [] { return static_cast<TableItemHudText&>(*GetItemRef(60)).GetText(); };
  // Adding a choice refills the count at once, reading the first of three entries.
  EXPECT_EQ(count(), " Table 1 of 3 ");
  struct Step {
    int step;
    int index;
    const char* text;
  } steps[] = {{1, 1, " Table 2 of 3 "}, {5, 2, " Table 3 of 3 "}, {-10, 0, " Table 1 of 3 "}};
  for (const Step& s : steps) {
    const wxString before = count();
    u->StepTableSelect(s.step);
    EXPECT_EQ(u->GetTableSelectIndex(), s.index);
    EXPECT_EQ(count(), before) << "refilled inside the click";
    WindowUpdaterHud::UpdateAll();
    // Only the next tick shows the new place.
    EXPECT_EQ(count(), s.text);
  }
  u->SendTableChoice();
  ASSERT_EQ(sent.item.size(), 1u);
  EXPECT_EQ(sent.item[0].GetByteArg(0), TABLE_ACTION_TABLE_CHOSEN);
  // The index is back at 0, so the first entry, 7, is sent.
  EXPECT_EQ(sent.item[0].GetUIntArg(2), 7u);
}

}  // namespace
