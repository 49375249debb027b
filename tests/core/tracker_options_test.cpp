/*
 * Tests the process-wide tracker options. ApplyTrackerOption takes a command built by
 * OptionCommand, matches its name case-sensitively and stores its value in the matching setting,
 * which getters and setters also reach directly. Because the settings are global, the fixture
 * resets them before and after each test. Host mode chosen from the executable name, and
 * whole-string reads during concurrent writes, are checked too.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/hud_command.h"
#include "core/hud_ipc_client.h"
#include "core/tracker_options.h"
#include "tracker/command_builder.h"

namespace {

class TrackerOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetTrackerOptions(); }
  void TearDown() override { ResetTrackerOptions(); }
};

}  // namespace

// The reset values: empty strings, zero overlap, translucency 90, the three display flags on and
// the first host mode.
TEST_F(TrackerOptionsTest, Defaults) {
  EXPECT_EQ(GetDataDirectory(), "");
  EXPECT_EQ(GetConfigFile(), "");
  EXPECT_EQ(GetThemeDeck(), "");
  EXPECT_EQ(GetCoverOverlap(), 0);
  EXPECT_EQ(GetLowOpacityTranslucency(), 90);
  EXPECT_TRUE(GetVectorScaling());
  EXPECT_TRUE(GetShowEquityPercentages());
  EXPECT_TRUE(GetGroupOutline());
  EXPECT_FALSE(IsSecondHost());
}

TEST_F(TrackerOptionsTest, EachOptionSetsItsSetting) {
  ApplyTrackerOption(OptionCommand("DataDirectory", "/data"));
  ApplyTrackerOption(OptionCommand("ConfigFile", "/cfg.ini"));
  ApplyTrackerOption(OptionCommand("ThemeDeck", "dark"));
  ApplyTrackerOption(OptionCommand("CoverOverlap", -4));
  ApplyTrackerOption(OptionCommand("LowOpacityTranslucency", 40));
  for (const char* name : {"VectorScaling", "ShowEquityPercentages", "GroupOutline"})
    ApplyTrackerOption(OptionCommand(name, false));
  // HudApp set to true turns IsSecondHost on.
  ApplyTrackerOption(OptionCommand("HudApp", true));

  EXPECT_EQ(GetDataDirectory(), "/data");
  EXPECT_EQ(GetConfigFile(), "/cfg.ini");
  EXPECT_EQ(GetThemeDeck(), "dark");
  EXPECT_EQ(GetCoverOverlap(), -4);
  EXPECT_EQ(GetLowOpacityTranslucency(), 40);
  EXPECT_FALSE(GetVectorScaling());
  EXPECT_FALSE(GetShowEquityPercentages());
  EXPECT_FALSE(GetGroupOutline());
  EXPECT_TRUE(IsSecondHost());
}

TEST_F(TrackerOptionsTest, NamesAreCaseSensitive) {
  // A lowercase name matches no option, so the setting keeps its default.
  ApplyTrackerOption(OptionCommand("coveroverlap", 5));
  EXPECT_EQ(GetCoverOverlap(), 0);
}

TEST_F(TrackerOptionsTest, MismatchedOrMissingValueStoresZeroFalseOrEmpty) {
  ApplyTrackerOption(OptionCommand("VectorScaling", uint8_t{1}));  // a bool sent as a byte reads as false
  EXPECT_FALSE(GetVectorScaling());

  SetCoverOverlap(3);
  // An unsigned value for this int option reads as 0 and overwrites the 3 set before.
  ApplyTrackerOption(OptionCommand("CoverOverlap", 7u));
  EXPECT_EQ(GetCoverOverlap(), 0);

  SetDataDirectory("/old");
  // A command without a value clears the string option, and on the number option it stores 0.
  ApplyTrackerOption(OptionCommand("DataDirectory"));
  EXPECT_EQ(GetDataDirectory(), "");
  ApplyTrackerOption(OptionCommand("LowOpacityTranslucency"));
  EXPECT_EQ(GetLowOpacityTranslucency(), 0);
}

TEST(HostMode, FromExecutableName) {
  struct Case {
    const char* path;
    bool second;
  } cases[] = {
      {"/usr/bin/ArdentviewHud", false},
      {"ArdentviewHud", false},
      {"/opt/x/Ardentview", false},
      {"/usr/bin/BrightledgerHud", true},
      {"/usr/bin/ardentviewHud", true},
      {"/Ardentview/BrightledgerHud", true},
      {"", true},
  };
  // Only the base names in the first three rows select the first host; a matching directory name,
  // a change of case or an empty path select the second.
  for (const Case& tc : cases) EXPECT_EQ(IsSecondHostExecutable(tc.path), tc.second) << tc.path;
  InitHostMode("/x/BrightledgerHud");
  EXPECT_TRUE(IsSecondHost());
  InitHostMode("/x/ArdentviewHud");
  EXPECT_FALSE(IsSecondHost());
}

TEST(TrackerOptionsThreaded, StringsAreReadWholeWhileReplaced) {
  ResetTrackerOptions();
  const wxString a(1000, 'a'), b(2000, 'b');
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    for (int i = 0; i < 2000; ++i) {
      // Alternating strings of different lengths mean a torn read shows up as a value that equals
      // neither of them.
      SetDataDirectory(i % 2 ? a : b);
      SetCoverOverlap(i);
    }
    stop = true;
  });
  int torn = 0;
  // Reads continue until the writer finishes, counting any value that is neither the empty reset
  // value, a nor b.
  while (!stop.load()) {
    const wxString seen = GetDataDirectory();
    if (!(seen.empty() || seen == a || seen == b)) ++torn;
    (void)GetCoverOverlap();
  }
  writer.join();
  EXPECT_EQ(torn, 0);
  ResetTrackerOptions();
}
