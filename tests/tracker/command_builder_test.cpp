/*
 * Checks that MakeHudCommand turns each C++ argument into the matching typed argument, that
 * protocol enumerations and vectors take their wire forms, and that the sub-command helpers and
 * the Create structs put the sub-command first and the key second. Each test reads the layout back
 * through ArgTag and the values through the Get accessors. Size is checked against the bytes
 * AppendTo writes, and equality is checked against a command built by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tracker/command_builder.h"

namespace {

// Gathers the argument tags in order, so a whole command's layout can be compared as one vector.
std::vector<int32_t> Tags(const HudCommand& c) {
  std::vector<int32_t> tags;
  for (size_t i = 0; i < c.ArgCount(); ++i) tags.push_back(c.ArgTag(i));
  return tags;
}

TEST(CommandBuilder, AppendsEachArgumentByItsType) {
  const std::string player = "Zoë";
  // Going by the expected tags, the char ')' and the uint8_t both become bytes, and const char*,
  // wxString and std::string all become strings. Valueless(200) adds an argument whose tag is 200
  // itself.
  HudCommand c = MakeHudCommand(HUD_CMD_ITEM, ')', 7u, -3, 0.5, true, uint8_t{200}, "Ann", wxString("Bo"), player,
                                HudCommandArg::Valueless(200));
  EXPECT_EQ(Tags(c), (std::vector<int32_t>{HUD_ARG_BYTE, HUD_ARG_UINT, HUD_ARG_INT, HUD_ARG_DOUBLE, HUD_ARG_BOOL,
                                           HUD_ARG_BYTE, HUD_ARG_STRING, HUD_ARG_STRING, HUD_ARG_STRING, 200}));
  EXPECT_EQ(c.GetByteArg(0), ')');
  EXPECT_EQ(c.GetIntArg(2), -3);
  EXPECT_EQ(c.GetUtf8Arg(8), player);
  // Size() must equal the number of bytes AppendTo produces, so the size and the serialized record
  // cannot drift apart.
  std::vector<uint8_t> wire;
  c.AppendTo(wire);
  EXPECT_EQ(c.Size(), wire.size());

  HudCommand same(HUD_CMD_ITEM);
  same.AddByteArg(')');
  // The two commands differ only in their code and compare unequal, which shows that == checks the
  // code as well as the arguments.
  EXPECT_TRUE(MakeHudCommand(HUD_CMD_ITEM, ')') == same);
  EXPECT_FALSE(MakeHudCommand(HUD_CMD_TAGS, ')') == same);
}

// The protocol's enumerations travel in their wire widths, and lists as a
// count followed by their elements.
TEST(CommandBuilder, EnumsGoAsTheirWireTypesAndListsWithTheirCount) {
  // The four sub-command and item enumerations go as bytes, the layout as an int and the icon as a
  // uint. Each vector is an int count followed by its elements: index 6 is the count 2, indices 7
  // and 8 hold 4 and 5, index 9 is the count 1 and index 10 is "a".
  HudCommand c =
      MakeHudCommand(HUD_CMD_ITEM, ITEM_CMD_CREATE, HCMD_WUP_MSGSIZE, TABLE_ACTION_SHOW_HUD, kItemGroup,
                     kGroupLayoutGrid, kIconHudOff, std::vector<uint32_t>{4, 5}, std::vector<std::string>{"a"});
  EXPECT_EQ(Tags(c),
            (std::vector<int32_t>{HUD_ARG_BYTE, HUD_ARG_BYTE, HUD_ARG_BYTE, HUD_ARG_BYTE, HUD_ARG_INT, HUD_ARG_UINT,
                                  HUD_ARG_INT, HUD_ARG_UINT, HUD_ARG_UINT, HUD_ARG_INT, HUD_ARG_STRING}));
  EXPECT_EQ(c.GetByteArg(3), kItemGroup);
  EXPECT_EQ(c.GetIntArg(6), 2);
  EXPECT_EQ(c.GetUIntArg(8), 5u);
}

TEST(CommandBuilder, SubCommandFormsPutTheSubCommandFirstAndTheKeySecond) {
  struct Case {
    HudCommand command;
    int32_t code;
    uint8_t sub;
  };
  // The designated-initializer Create structs convert to HudCommand, so they can sit in the same
  // table as the helper calls. Every case uses key 9, which the loop checks at index 1.
  const Case cases[] = {
      {UpdaterCommand(9, HCMD_WUP_ADDITEM, 20u), HUD_CMD_UPDATER, HCMD_WUP_ADDITEM},
      {ItemCommand(9, ITEM_CMD_POSITION, 0.5, -0.25), HUD_CMD_ITEM, ITEM_CMD_POSITION},
      {TableAction(9, TABLE_ACTION_SHOW_HUD, true), HUD_CMD_TABLE_ACTION, TABLE_ACTION_SHOW_HUD},
      {CreateText{.id = 9}, HUD_CMD_ITEM, ITEM_CMD_CREATE},
      {CreateGroup{.id = 9}, HUD_CMD_ITEM, ITEM_CMD_CREATE},
      {CreateUpdater{.key = 9}, HUD_CMD_UPDATER, HCMD_WUP_CREATE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.command.Code(), c.code);
    EXPECT_EQ(c.command.GetByteArg(0), c.sub);
    EXPECT_EQ(c.command.ArgTag(1), HUD_ARG_UINT);
    EXPECT_EQ(c.command.GetUIntArg(1), 9u);
  }
}

}  // namespace
