/*
 * Plays pointer stories against GroupHover over three group items A, B and C and one text item,
 * and after each step checks what Move or Settle returned and which groups are lit. The cases show
 * that a move lights every group under the pointer at once but darkens none. A tick (Settle)
 * darkens the groups the last move was not over, or all of them once the pointer has left the
 * cover, and text items never light.
 */
#include "display/windows/group_hover.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "display/item_test_support.h"
#include "display/items/table_item_hud_group.h"
#include "display/items/table_item_hud_text.h"

using namespace items_test;

namespace {

// One step of the pointer: a move over the groups named by letters (a text
// item is 't'), or a tick that finds the pointer where the last move left it
// ("stay") or elsewhere ("away").
struct Step {
  const char* what;  // "move AB", "move", "stay", "away"
  bool changed;      // what Move or Settle returns
  const char* lit;   // the groups lit afterwards
};

struct HoverCase {
  const char* name;
  std::vector<Step> steps;
};

class GroupHoverSteps : public ItemTableTest, public testing::WithParamInterface<HoverCase> {};

TEST_P(GroupHoverSteps, LightsAndDarkensTheGroupsUnderThePointer) {
  std::map<char, ItemRef> items;
  for (char name : std::string("ABC"))
    items[name] = MakeItem<TableItemHudGroup>(
        name,
        GroupItemSettings{
            .name = std::string(1, name), .spacing = 1, .backgroundColour = 0xFF000000, .separatorColour = 0xFFFFFFFF});
  items['t'] = MakeItem<TableItemHudText>(
      9, TextItemSettings{.textColour = 0xFFFFFFFF, .backgroundColour = 0xFF000000, .name = "t", .text = "x"});
  GroupHover hover;
  const wxPoint where(40, 30);
  int n = 0;
  for (const Step& step : GetParam().steps) {
    SCOPED_TRACE(testing::Message() << "step " << n++ << ": " << step.what);
    const std::string what = step.what;
    bool changed = false;
    // A step starting with "move" lists the groups under the pointer from its sixth character on;
    // the min keeps a bare four-character "move" in range and gives an empty list.
    if (what.rfind("move", 0) == 0) {
      ItemList under;
      for (char name : what.substr(std::min<size_t>(what.size(), 5))) under.push_back(items.at(name));
      changed = hover.Move(where, under);
    } else {
      // Settle asks for the pointer's current place, and -500,-500 is a point off the cover.
      changed = hover.Settle([&] { return what == "stay" ? where : wxPoint(-500, -500); });
    }
    EXPECT_EQ(changed, step.changed);
    std::string lit;
    for (char name : std::string("ABC"))
      if (static_cast<TableItemHudGroup&>(*items[name]).IsHovered()) lit += name;
    EXPECT_EQ(lit, step.lit);
  }
  // After every story, Idle must agree with whether any group is still lit.
  EXPECT_EQ(hover.Idle(), hover.lit().empty());
}

void PrintTo(const HoverCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(
    Hover, GroupHoverSteps,
    testing::Values(
        HoverCase{"EnteringLightsAtOnce", {{"move A", true, "A"}, {"stay", false, "A"}, {"move A", false, "A"}}},
        HoverCase{"LeavingDarkensAtTheTick", {{"move A", true, "A"}, {"move", false, "A"}, {"stay", true, ""}}},
        HoverCase{"LeavingTheCoverDarkensWithoutAMove", {{"move A", true, "A"}, {"away", true, ""}}},
        HoverCase{"EveryGroupLeftBetweenTwoTicksGoesDark",
                  {{"move A", true, "A"}, {"move", false, "A"}, {"move B", true, "AB"}, {"stay", true, "B"}}},
        HoverCase{"ComingBackBeforeTheTickKeepsTheLight",
                  {{"move A", true, "A"}, {"move B", true, "AB"}, {"move A", false, "AB"}, {"stay", true, "A"}}},
        HoverCase{"OverlappingGroupsLightTogether",
                  {{"move AB", true, "AB"}, {"move B", false, "AB"}, {"stay", true, "B"}}},
        HoverCase{"OnlyGroupsLight", {{"move t", false, ""}, {"away", false, ""}}}),
    [](const testing::TestParamInfo<HoverCase>& info) { return std::string(info.param.name); });

}  // namespace
