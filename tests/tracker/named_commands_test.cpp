/*
 * Tests the named command language: create text, group or updater with FIELD=VALUE fields, plus
 * updater and item sub-commands followed by KIND:VALUE arguments. Each line is split into words by
 * SplitWords and then built by ParseNamedCommand. A result is compared by its text form with what
 * the builder helpers and Create structs produce. Each refused line must yield an error containing
 * the reason.
 */
#include "tracker/named_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tracker/command_builder.h"
#include "tracker/command_text.h"

namespace {

// Quoting and escapes are resolved by SplitWords before the named parser sees any words. The &&
// means a splitting error stops the parse, so error holds a single reason.
bool Parse(const std::string& line, HudCommand* command, std::string* error) {
  std::vector<std::string> words;
  return SplitWords(line, &words, error) && ParseNamedCommand(words, command, error);
}

TEST(NamedCommands, BuildWhatTheBuilderBuilds) {
  struct Case {
    const char* line;
    HudCommand want;
  };
  // Going by the expected structs, 0x10 is id 16, weight=90 equals kFontWeightNormal,
  // alignment=2304 equals kAlignCentre and layout=2 equals kGroupLayoutGrid. flags=4 equals
  // kGroupFadeWhenNotHovered, flags=3 equals kCoverFitWidth | kCoverFitHeight, and an empty
  // members= gives no members. The add_child_row case spells its vector as a count followed by its
  // elements.
  const Case cases[] = {
      {"create text 7", CreateText{.id = 7}},
      {R"(create text 0x10 text="VPIP \"23\"" textColour=0xFF00FF00 noBackground=false pointSize=-3 )"
       R"(face=Tahoma alignment=2304 columnSpan=2 prefixUsesTextColour=0 weight=90)",
       CreateText{.id = 16,
                  .textColour = 0xFF00FF00,
                  .noBackground = false,
                  .pointSize = -3,
                  .weight = kFontWeightNormal,
                  .face = "Tahoma",
                  .text = "VPIP \"23\"",
                  .prefixUsesTextColour = false,
                  .alignment = kAlignCentre,
                  .columnSpan = 2}},
      {"create group 100 name=player members=101,102,103 opacity=0.85 layout=2 flags=4",
       CreateGroup{.id = 100,
                   .name = "player",
                   .layout = kGroupLayoutGrid,
                   .opacity = 0.85,
                   .flags = kGroupFadeWhenNotHovered,
                   .members = {101, 102, 103}}},
      {"create group 5 members=", CreateGroup{.id = 5}},
      {R"(create updater 1 tableWindow=4194305 profiles="Default|Tight" baseWidth=960 baseHeight=640 flags=3)",
       CreateUpdater{.key = 1,
                     .tableWindow = 4194305,
                     .profiles = "Default|Tight",
                     .baseWidth = 960,
                     .baseHeight = 640,
                     .flags = kCoverFitWidth | kCoverFitHeight}},
      {"updater 1 additem u:100", UpdaterCommand(1, HCMD_WUP_ADDITEM, 100u)},
      {"updater 3 redraw", UpdaterCommand(3, HCMD_WUP_REDRAW)},
      {R"(updater 1 msgtext s:"two words")", UpdaterCommand(1, HCMD_WUP_MSGTEXT, "two words")},
      {"item 100 position d:-0.6 d:0.45", ItemCommand(100, ITEM_CMD_POSITION, -0.6, 0.45)},
      {"item 9 add_child_row i:2 u:4 u:5", ItemCommand(9, ITEM_CMD_ADD_CHILD_ROW, std::vector<uint32_t>{4, 5})},
  };
  for (const Case& c : cases) {
    HudCommand got;
    std::string error;
    ASSERT_TRUE(Parse(c.line, &got, &error)) << c.line << ": " << error;
    // Comparing text forms gives a readable difference when a case fails.
    EXPECT_EQ(FormatCommandText(got), FormatCommandText(c.want)) << c.line;
  }
}

TEST(NamedCommands, RefuseWhatTheyCannotBuildAndSayWhy) {
  struct Case {
    const char* line;
    const char* reason;  // part of the error
  };
  // The refused lines include an empty or negative member, an unknown create kind, a missing
  // sub-command, a positional argument without KIND:, and an unknown escape inside a quoted value.
  const Case cases[] = {
      {"create text", "missing id"},
      {"create text x", "uint32"},
      {"create text 7 colour=1", "unknown field: colour"},
      {"create text 7 textColour=red", "textColour"},
      {"create text 7 noBackground=2", "bool"},
      {"create text 7 text", "FIELD=VALUE"},
      {"create text 7 =1", "FIELD=VALUE"},
      {"create group 7 members=1,,2", "members"},
      {"create group 7 members=1,-2", "members"},
      {"create table 7", "create what"},
      {"updater 1", "missing sub-command"},
      {"updater 1 paint", "unknown updater sub-command: paint"},
      {"item 1 position 0.5", "KIND:VALUE"},
      {R"(create text 7 text="\q")", "escape"},
  };
  for (const Case& c : cases) {
    HudCommand got;
    std::string error;
    EXPECT_FALSE(Parse(c.line, &got, &error)) << c.line;
    // A substring match lets the surrounding message change, as long as the reason stays in it.
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.line << " said: " << error;
  }
}

}  // namespace
