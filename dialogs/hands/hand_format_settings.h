#pragma once
// The yes/no settings of the hand formatter panel, in the section
// "HandFormatting" of the configuration file. Nothing is cached: each read
// sees the file as it is, so a change made elsewhere counts at the next hand.
// The display settings steer the HTML page; the copy settings are only shown
// and stored here, for the tracker that formats copied hands.

#include <array>

#include <wx/string.h>

struct HandFormatSetting {
  const char* key;
  bool fallback;
};

namespace hand_setting {
// Display options.
inline constexpr HandFormatSetting kDisplayHidePlayerNames{"DisplayHidePlayerNames", false};
inline constexpr HandFormatSetting kDisplayHideResults{"DisplayHideResults", false};
inline constexpr HandFormatSetting kDisplayMaskPlayerNames{"DisplayMaskPlayerNames", false};
inline constexpr HandFormatSetting kDisplayHandHistory{"DisplayHandHistory", false};
inline constexpr HandFormatSetting kDisplaySmallCards{"DisplaySmallCards", true};
inline constexpr HandFormatSetting kDisplayChipsInBB{"DisplayChipsInBB", true};
inline constexpr HandFormatSetting kDisplayRake{"DisplayRake", false};
// Copy options.
inline constexpr HandFormatSetting kHidePlayerNames{"HidePlayerNames", true};
inline constexpr HandFormatSetting kHideResults{"HideResults", false};
inline constexpr HandFormatSetting kShowResultsInSpoil{"ShowResultsInSpoil", false};
inline constexpr HandFormatSetting kIncludePlayerStats{"IncludePlayerStats", true};
inline constexpr HandFormatSetting kIncludeRake{"IncludeRake", false};

inline constexpr std::array<HandFormatSetting, 12> kAll{
    kDisplayHidePlayerNames, kDisplayHideResults, kDisplayMaskPlayerNames, kDisplayHandHistory, kDisplaySmallCards,
    kDisplayChipsInBB,       kDisplayRake,        kHidePlayerNames,        kHideResults,        kShowResultsInSpoil,
    kIncludePlayerStats,     kIncludeRake};
}  // namespace hand_setting

inline constexpr const char* kHandFormattingSection = "HandFormatting";

// The stored value, or the setting's default when the key is absent or empty.
bool GetHandSetting(const HandFormatSetting& setting);
// Stores "Y" or "N".
void SetHandSetting(const HandFormatSetting& setting, bool value);
// Stores the opposite of the current value.
void ToggleHandSetting(const HandFormatSetting& setting);
