/*
 * Checks how the hand formatting flags are read from and written to each test's own configuration
 * file: their defaults on a fresh file, toggling, and which stored strings count as on.
 */
#include "dialogs/hands/hand_format_settings.h"

#include <gtest/gtest.h>

#include "core/config.h"
#include "hand_test_support.h"

namespace hands_test {
namespace {

using HandFormatSettings = HandSettingsTest;

TEST_F(HandFormatSettings, FreshFileGivesTheDefaults) {
  wxString trueKeys;
  for (const HandFormatSetting& setting : hand_setting::kAll)
    if (GetHandSetting(setting)) trueKeys += wxString(setting.key) + " ";
  // Keys are listed in kAll order. These four default to on and every other flag defaults to off.
  EXPECT_EQ(trueKeys, "DisplaySmallCards DisplayChipsInBB HidePlayerNames IncludePlayerStats ");
}

TEST_F(HandFormatSettings, ToggleStoresTheOppositeInTheSection) {
  // DisplayChipsInBB starts on, so the first toggle writes N and the second brings it back on.
  ToggleHandSetting(hand_setting::kDisplayChipsInBB);
  EXPECT_NE(Ini().find("[HandFormatting]"), std::string::npos) << Ini();
  EXPECT_NE(Ini().find("DisplayChipsInBB=N"), std::string::npos) << Ini();
  EXPECT_FALSE(GetHandSetting(hand_setting::kDisplayChipsInBB));
  ToggleHandSetting(hand_setting::kDisplayChipsInBB);
  EXPECT_TRUE(GetHandSetting(hand_setting::kDisplayChipsInBB));
}

TEST_F(HandFormatSettings, StoredValues) {
  struct {
    const char* stored;
    bool whenDefaultFalse;
    bool whenDefaultTrue;
  } const cases[] = {
      {"yes", true, true}, {"TRUE", true, true}, {"1", true, true},   {"no", false, false},
      {"0", false, false}, {"", false, true},    {"N", false, false}, {"maybe", false, false},
  };
  // An empty value falls back to each flag's default, so it is the only row where the two columns
  // differ. Unknown text such as maybe reads as off, even for a flag whose default is on.
  for (const auto& c : cases) {
    WriteConfigString(kHandFormattingSection, "DisplayRake", c.stored);
    WriteConfigString(kHandFormattingSection, "DisplaySmallCards", c.stored);
    EXPECT_EQ(GetHandSetting(hand_setting::kDisplayRake), c.whenDefaultFalse) << c.stored;
    EXPECT_EQ(GetHandSetting(hand_setting::kDisplaySmallCards), c.whenDefaultTrue) << c.stored;
  }
}

}  // namespace
}  // namespace hands_test
