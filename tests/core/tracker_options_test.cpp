#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/hud_command.h"
#include "core/tracker_options.h"

namespace {

class TrackerOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetTrackerOptions(); }
  void TearDown() override { ResetTrackerOptions(); }
};

HudCommand Option(const char* name) {
  HudCommand c(HUD_CMD_OPTION);
  c.AddStringArg(name);
  return c;
}

}  // namespace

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
  HudCommand c = Option("DataDirectory");
  c.AddStringArg("/data");
  ApplyTrackerOption(c);
  c = Option("ConfigFile");
  c.AddStringArg("/cfg.ini");
  ApplyTrackerOption(c);
  c = Option("ThemeDeck");
  c.AddStringArg("dark");
  ApplyTrackerOption(c);
  c = Option("CoverOverlap");
  c.AddIntArg(-4);
  ApplyTrackerOption(c);
  c = Option("LowOpacityTranslucency");
  c.AddIntArg(40);
  ApplyTrackerOption(c);
  for (const char* name : {"VectorScaling", "ShowEquityPercentages", "GroupOutline"}) {
    c = Option(name);
    c.AddBoolArg(false);
    ApplyTrackerOption(c);
  }
  c = Option("HudApp");
  c.AddBoolArg(true);
  ApplyTrackerOption(c);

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
  HudCommand c = Option("coveroverlap");
  c.AddIntArg(5);
  ApplyTrackerOption(c);
  EXPECT_EQ(GetCoverOverlap(), 0);
}

TEST_F(TrackerOptionsTest, MismatchedOrMissingValueStoresZeroFalseOrEmpty) {
  HudCommand c = Option("VectorScaling");
  c.AddByteArg(1);  // a bool sent as a byte reads as false
  ApplyTrackerOption(c);
  EXPECT_FALSE(GetVectorScaling());

  c = Option("CoverOverlap");
  c.AddUIntArg(7);
  SetCoverOverlap(3);
  ApplyTrackerOption(c);
  EXPECT_EQ(GetCoverOverlap(), 0);

  SetDataDirectory("/old");
  ApplyTrackerOption(Option("DataDirectory"));
  EXPECT_EQ(GetDataDirectory(), "");
  ApplyTrackerOption(Option("LowOpacityTranslucency"));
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
      SetDataDirectory(i % 2 ? a : b);
      SetCoverOverlap(i);
    }
    stop = true;
  });
  int torn = 0;
  while (!stop.load()) {
    const wxString seen = GetDataDirectory();
    if (!(seen.empty() || seen == a || seen == b)) ++torn;
    (void)GetCoverOverlap();
  }
  writer.join();
  EXPECT_EQ(torn, 0);
  ResetTrackerOptions();
}
