#pragma once
// Lasting settings of the HUD in the INI file that the tracker names with the
// option "ConfigFile". Values are stored as UTF-8 text; booleans as "Y" or
// "N", integers as "%d". Every read sees the file as it is on disk, and every
// write replaces it at once (platform/ini_file.h), so the functions may be
// called on any thread.

#include <cstdint>

#include <wx/string.h>

#include "core/config_keys.h"

// The longest value a read returns, in bytes of UTF-8 (a longer one is cut at
// the last whole character that fits).
constexpr size_t kMaxIniValueBytes = 1023;

// The value of key in section of file, or the default when the file, the
// section or the key is missing or the file name is empty. A stored value that
// is not valid UTF-8 reads as the empty string.
wxString ReadIniString(const wxString& section, const wxString& key, const wxString& fallback, const wxString& file);

// Sets key in section of file. Returns false, changing nothing, when the file
// name is empty, a name or the value holds a line break, or the file cannot be
// written.
bool WriteIniString(const wxString& section, const wxString& key, const wxString& value, const wxString& file);

// A copy of the option "ConfigFile" (empty until the tracker sends it).
wxString GetConfigFilePath();
// A copy of the option "ThemeDeck".
wxString GetThemeName();

// The same on the file named by "ConfigFile"; with no file named, reads give
// the default and writes are ignored.
wxString ReadConfigString(const wxString& section, const wxString& key, const wxString& fallback);
bool WriteConfigString(const wxString& section, const wxString& key, const wxString& value);

// "Y", "T", "1", "Yes" and "True" in any case read as true, a present but
// empty value as the default, anything else as false.
bool ReadConfigBool(const wxString& section, const wxString& key, bool fallback);
bool WriteConfigBool(const wxString& section, const wxString& key, bool value);

// A stored text that is not a number reads as 0; a missing key as the default.
int32_t ReadConfigInt(const wxString& section, const wxString& key, int32_t fallback);
bool WriteConfigInt(const wxString& section, const wxString& key, int32_t value);

// The same by a row of the key table (config_keys.h): its section, its key
// and its default. A key of another type reads as that type's parse of the
// stored text.
bool ReadConfigBool(const IniKey& key);
// The default of a key of the table, read as its type.
bool ConfigBoolDefault(const IniKey& key);
int32_t ConfigIntDefault(const IniKey& key);
bool WriteConfigBool(const IniKey& key, bool value);
int32_t ReadConfigInt(const IniKey& key);
bool WriteConfigInt(const IniKey& key, int32_t value);
wxString ReadConfigString(const IniKey& key);
bool WriteConfigString(const IniKey& key, const wxString& value);
