#pragma once
// The scene of the performance figures, as the tracker builds it: ten tables,
// each with ten statistics groups of three rows of five texts (fifteen texts
// with separators between them), the batch of text changes that changes every
// text of every table, and the streams of texts that move like real
// statistics. bench_perf_render applies these commands in-process, and
// bench_perf_hud sends them to the HUD program, so both draw the same thing.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/hud_codes.h"
#include "core/hud_command.h"
#include "tracker/command_builder.h"

namespace perf {

inline constexpr int kTables = 10;
inline constexpr int kGroups = 10;
inline constexpr int kRows = 3;
inline constexpr int kTextsPerRow = 5;
inline constexpr int kTexts = kRows * kTextsPerRow;
inline constexpr int kTableWidth = 800;
inline constexpr int kTableHeight = 550;
// How each group looks: its texts in DejaVu Sans 9, white, between white
// separators, on an opaque dark panel; members one pixel apart.
inline constexpr int kTextPointSize = 9;
inline constexpr const char* kTextFace = "DejaVu Sans";
inline constexpr uint32_t kTextColour = 0xFFFFFFFF;
inline constexpr uint32_t kPanelColour = 0xFF202020;
inline constexpr const char* kSeparator = " | ";
inline constexpr int kGroupSpacing = 1;

inline uint32_t UpdaterKey(int table) { return static_cast<uint32_t>(table + 1); }
inline uint32_t GroupId(int table, int group) { return static_cast<uint32_t>(1000 + table * 1000 + group * 100); }
inline uint32_t TextId(int table, int group, int text) {
  return GroupId(table, group) + 1 + static_cast<uint32_t>(text);
}
inline uint32_t NewLineId(int table, int group, int row) {
  return GroupId(table, group) + 50 + static_cast<uint32_t>(row);
}
// Where a group's centre is, from -1 to 1 across the table: two columns of
// five, the panels of a ten-seat table.
inline double GroupX(int group) { return group % 2 ? 0.5 : -0.5; }
inline double GroupY(int group) { return -0.8 + 0.4 * (group / 2); }
// Ids no item of the scene uses (a text change to them applies nothing).
inline uint32_t UnusedId(int table, int group, int text) { return 500000 + TextId(table, group, text); }

// A statistic's text for a tick: the value changes, the label stays.
inline std::string StatText(int text, long tick) {
  static const char* const labels[kTextsPerRow] = {"VPIP", "PFR", "3B", "AF", "WTSD"};
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%s %ld.%ld", labels[text % kTextsPerRow], (tick * 7 + text * 13) % 100,
                (tick + text) % 10);
  return buffer;
}

// A number drawn at random for a place of the scene and a tick, the same in
// every run and every caller.
inline uint64_t Mix(int table, int group, int text, long tick) {
  const auto place = static_cast<uint64_t>((table * kGroups + group) * kTexts + text);
  uint64_t x = static_cast<uint64_t>(tick) * 0x9E3779B97F4A7C15ull + (place + 1) * 0xBF58476D1CE4E5B9ull;
  x ^= x >> 31;
  x *= 0x94D049BB133111EBull;
  x ^= x >> 29;
  return x;
}

inline const char* StatLabel(int text) {
  static const char* const labels[kTextsPerRow] = {"VPIP", "PFR", "3B", "AF", "WTSD"};
  return labels[text % kTextsPerRow];
}

// A statistic's text as a real HUD shows it, from a value of 0 to 1,000: a
// percentage from 0 to 100 for the frequencies, a factor with one decimal
// (0.0 to 5.9) for aggression.
inline std::string StatValueText(int text, int value) {
  char buffer[48];
  if (text % kTextsPerRow == 3)
    std::snprintf(buffer, sizeof buffer, "%s %d.%d", StatLabel(text), value * 6 / 1000, value * 60 / 1000 % 10);
  else
    std::snprintf(buffer, sizeof buffer, "%s %d", StatLabel(text), value / 10);
  return buffer;
}

// The statistics drawn at random at every tick, as a HUD's panel shows
// them: the player's hand count first (0 to 4,999, thousands grouped, as
// "4,871"), then frequencies with one decimal (0.0 to 100.0) and the
// aggression factor with one decimal (0.0 to 9.9). About 5,000 hand counts
// and 1,001 values per frequency: most texts of a frame were not on the
// screen the frame before.
inline std::string RandomStatText(int table, int group, int text, long tick) {
  const uint64_t x = Mix(table, group, text, tick);
  char buffer[48];
  if (text == 0) {
    const int hands = static_cast<int>(x % 5000);
    if (hands >= 1000)
      std::snprintf(buffer, sizeof buffer, "%d,%03d", hands / 1000, hands % 1000);
    else
      std::snprintf(buffer, sizeof buffer, "%d", hands);
  } else if (text % kTextsPerRow == 3) {
    const int tenths = static_cast<int>(x % 100);
    std::snprintf(buffer, sizeof buffer, "%s %d.%d", StatLabel(text), tenths / 10, tenths % 10);
  } else {
    const int tenths = static_cast<int>(x % 1001);
    std::snprintf(buffer, sizeof buffer, "%s %d.%d", StatLabel(text), tenths / 10, tenths % 10);
  }
  return buffer;
}

// The statistics drifting by small steps, as a player's numbers move from
// hand to hand: each wanders around its own level, and most ticks move it by
// a step or two of its shown precision, or not at all.
inline std::string DriftingStatText(int table, int group, int text, long tick) {
  const uint64_t level = Mix(table, group, text, -1);
  const double phase = static_cast<double>(level % 628) / 100.0;
  const double period = 40.0 + static_cast<double>(level % 40);
  const double wave = 50.0 * std::sin(6.283185 * static_cast<double>(tick) / period + phase);
  const int noise = static_cast<int>(Mix(table, group, text, tick) % 21) - 10;
  const int value = std::clamp(static_cast<int>(level % 800) + 100 + static_cast<int>(wave) + noise, 0, 1000);
  return StatValueText(text, value);
}

// Texts never seen before: every place shows a value of its own at every tick.
inline std::string NeverSeenStatText(int table, int group, int text, long tick) {
  const long place = (table * kGroups + group) * kTexts + text;
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%s %ld", StatLabel(text), tick * kTables * kGroups * kTexts + place);
  return buffer;
}

// The fixed set of the first figures, as a text set.
inline std::string FixedStatText(int, int, int text, long tick) { return StatText(text, tick); }

// A text set: the text at a place of the scene for a tick.
using StatTextFn = std::string (*)(int table, int group, int text, long tick);

// The commands that make table `table`'s HUD over `window` and show its groups.
inline std::vector<HudCommand> SceneCommands(int table, uint32_t window) {
  std::vector<HudCommand> commands;
  const uint32_t key = UpdaterKey(table);
  commands.push_back(CreateUpdater{.key = key,
                                   .tableWindow = window,
                                   .baseWidth = kTableWidth,
                                   .baseHeight = kTableHeight,
                                   .flags = kCoverFitWidth | kCoverFitHeight});
  for (int g = 0; g < kGroups; ++g) {
    const uint32_t group = GroupId(table, g);
    for (int i = 0; i < kTexts; ++i)
      commands.push_back(CreateText{.id = TextId(table, g, i),
                                    .textColour = kTextColour,
                                    .pointSize = kTextPointSize,
                                    .weight = kFontWeightNormal,
                                    .face = kTextFace,
                                    .text = StatText(i, 0)});
    // Three rows of five, broken by new-line items.
    std::vector<uint32_t> members;
    for (int i = 0; i < kTexts; ++i) {
      if (i > 0 && i % kTextsPerRow == 0) {
        const uint32_t newLine = NewLineId(table, g, i / kTextsPerRow);
        commands.push_back(ItemCommand(newLine, ITEM_CMD_CREATE, kItemNewLine));
        members.push_back(newLine);
      }
      members.push_back(TextId(table, g, i));
    }
    commands.push_back(CreateGroup{.id = group,
                                   .spacing = kGroupSpacing,
                                   .backgroundColour = kPanelColour,
                                   .separator = kSeparator,
                                   .separatorColour = kTextColour,
                                   .members = members});
    commands.push_back(ItemCommand(group, ITEM_CMD_POSITION, GroupX(g), GroupY(g)));
    commands.push_back(UpdaterCommand(key, HCMD_WUP_ADDITEM, group));
    commands.push_back(UpdaterCommand(key, HCMD_WUP_SHOWITEM, group));
  }
  commands.push_back(UpdaterCommand(key, HCMD_WUP_REDRAW));
  return commands;
}

// Every text of table `table` changed for `tick`, then its redraw.
inline void AppendChanges(std::vector<HudCommand>& commands, int table, long tick, StatTextFn textOf = FixedStatText) {
  for (int g = 0; g < kGroups; ++g)
    for (int i = 0; i < kTexts; ++i)
      commands.push_back(ItemCommand(TextId(table, g, i), ITEM_CMD_TEXT, textOf(table, g, i, tick)));
  commands.push_back(UpdaterCommand(UpdaterKey(table), HCMD_WUP_REDRAW));
}

}  // namespace perf
