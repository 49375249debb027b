#pragma once
// Every INI key the HUD keeps in the configuration file, with its section,
// type and default, so each default is stated once. Read and write them with
// the IniKey forms of config.h; a new setting adds its row here.

enum class IniType { Bool, Int, String };

struct IniKey {
  const char* section;
  const char* key;
  IniType type;
  // The default as the file would hold it: "Y" or "N", a decimal number, a text.
  const char* fallback;
};

// Items are locked against plain dragging (table-select updaters keep their own flag).
inline constexpr IniKey kIniLocked{"HudMenu", "Locked", IniType::Bool, "Y"};
inline constexpr IniKey kIniLockedTableSelect{"HudMenu", "LockedTableSelect", IniType::Bool, "N"};

// The size the notes dialog was last closed with.
inline constexpr IniKey kIniNotesWindowX{"HudGui", "NotesWindowX", IniType::Int, "450"};
inline constexpr IniKey kIniNotesWindowY{"HudGui", "NotesWindowY", IniType::Int, "325"};

// The hand formatter panel's yes/no settings: display options steer the HTML
// page, copy options are kept for the tracker that formats copied hands.
inline constexpr const char* kHandFormattingSection = "HandFormatting";
inline constexpr IniKey kIniDisplayHidePlayerNames{kHandFormattingSection, "DisplayHidePlayerNames", IniType::Bool,
                                                   "N"};
inline constexpr IniKey kIniDisplayHideResults{kHandFormattingSection, "DisplayHideResults", IniType::Bool, "N"};
inline constexpr IniKey kIniDisplayMaskPlayerNames{kHandFormattingSection, "DisplayMaskPlayerNames", IniType::Bool,
                                                   "N"};
inline constexpr IniKey kIniDisplayHandHistory{kHandFormattingSection, "DisplayHandHistory", IniType::Bool, "N"};
inline constexpr IniKey kIniDisplaySmallCards{kHandFormattingSection, "DisplaySmallCards", IniType::Bool, "Y"};
inline constexpr IniKey kIniDisplayChipsInBB{kHandFormattingSection, "DisplayChipsInBB", IniType::Bool, "Y"};
inline constexpr IniKey kIniDisplayRake{kHandFormattingSection, "DisplayRake", IniType::Bool, "N"};
inline constexpr IniKey kIniHidePlayerNames{kHandFormattingSection, "HidePlayerNames", IniType::Bool, "Y"};
inline constexpr IniKey kIniHideResults{kHandFormattingSection, "HideResults", IniType::Bool, "N"};
inline constexpr IniKey kIniShowResultsInSpoil{kHandFormattingSection, "ShowResultsInSpoil", IniType::Bool, "N"};
inline constexpr IniKey kIniIncludePlayerStats{kHandFormattingSection, "IncludePlayerStats", IniType::Bool, "Y"};
inline constexpr IniKey kIniIncludeRake{kHandFormattingSection, "IncludeRake", IniType::Bool, "N"};

// The hand history viewer's last size, "width,height".
inline constexpr const char* kHandViewerSection = "HandHistoryViewer";
inline constexpr IniKey kIniHandViewerSize{kHandViewerSection, "Size", IniType::String, ""};

inline constexpr const IniKey* kIniKeys[] = {
    &kIniLocked,
    &kIniLockedTableSelect,
    &kIniNotesWindowX,
    &kIniNotesWindowY,
    &kIniDisplayHidePlayerNames,
    &kIniDisplayHideResults,
    &kIniDisplayMaskPlayerNames,
    &kIniDisplayHandHistory,
    &kIniDisplaySmallCards,
    &kIniDisplayChipsInBB,
    &kIniDisplayRake,
    &kIniHidePlayerNames,
    &kIniHideResults,
    &kIniShowResultsInSpoil,
    &kIniIncludePlayerStats,
    &kIniIncludeRake,
    &kIniHandViewerSize,
};
