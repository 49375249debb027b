#pragma once
// The yes/no settings of the hand formatter panel, in the section
// "HandFormatting" of the configuration file (rows of core/config_keys.h). Nothing is cached: each read
// sees the file as it is, so a change made elsewhere counts at the next hand.
// The display settings steer the HTML page; the copy settings are only shown
// and stored here, for the tracker that formats copied hands.

#include <array>

#include <wx/string.h>

#include "core/config_keys.h"

using HandFormatSetting = IniKey;

namespace hand_setting {
// Display options.
inline constexpr const IniKey& kDisplayHidePlayerNames = kIniDisplayHidePlayerNames;
inline constexpr const IniKey& kDisplayHideResults = kIniDisplayHideResults;
inline constexpr const IniKey& kDisplayMaskPlayerNames = kIniDisplayMaskPlayerNames;
inline constexpr const IniKey& kDisplayHandHistory = kIniDisplayHandHistory;
inline constexpr const IniKey& kDisplaySmallCards = kIniDisplaySmallCards;
inline constexpr const IniKey& kDisplayChipsInBB = kIniDisplayChipsInBB;
inline constexpr const IniKey& kDisplayRake = kIniDisplayRake;
// Copy options.
inline constexpr const IniKey& kHidePlayerNames = kIniHidePlayerNames;
inline constexpr const IniKey& kHideResults = kIniHideResults;
inline constexpr const IniKey& kShowResultsInSpoil = kIniShowResultsInSpoil;
inline constexpr const IniKey& kIncludePlayerStats = kIniIncludePlayerStats;
inline constexpr const IniKey& kIncludeRake = kIniIncludeRake;

inline constexpr std::array<HandFormatSetting, 12> kAll{
    kDisplayHidePlayerNames, kDisplayHideResults, kDisplayMaskPlayerNames, kDisplayHandHistory, kDisplaySmallCards,
    kDisplayChipsInBB,       kDisplayRake,        kHidePlayerNames,        kHideResults,        kShowResultsInSpoil,
    kIncludePlayerStats,     kIncludeRake};
}  // namespace hand_setting

// The stored value, or the setting's default when the key is absent or empty.
bool GetHandSetting(const HandFormatSetting& setting);
// Stores "Y" or "N".
void SetHandSetting(const HandFormatSetting& setting, bool value);
// Stores the opposite of the current value.
void ToggleHandSetting(const HandFormatSetting& setting);
