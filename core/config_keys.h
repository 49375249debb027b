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

inline constexpr const IniKey* kIniKeys[] = {
    &kIniLocked,
    &kIniLockedTableSelect,
    &kIniNotesWindowX,
    &kIniNotesWindowY,
};
