/*
 * Reads and writes settings in an INI file through platform/ini_file.h, converting wxString names
 * and values to UTF-8 on the way in and UTF-8 back to wxString on the way out. Every typed
 * accessor ends in ReadIniString or WriteIniString on the file named by GetConfigFilePath, so
 * booleans and integers travel as text. A default is first written in the form a stored value
 * would take and then parsed like one, and the IniKey overloads take section, key and default from
 * a table row.
 */
#include "core/config.h"

#include <mutex>
#include <string>

#include "core/log.h"
#include "core/number_utils.h"
#include "core/tracker_options.h"
#include "core/utf8.h"
#include "platform/ini_file.h"

namespace {

// Settings are read often (every menu, every drag): a refused file is said
// once, and again only after another file was refused or it was read fine.
void LogRefusedFile(const wxString& file, platform::IniReadStatus status) {
  static std::mutex lock;
  static wxString lastRefused;
  // Only NotAFile and TooLarge count as refusals. A successful read of the last refused file
  // clears it, so a later refusal of that file is logged again.
  if (status != platform::IniReadStatus::NotAFile && status != platform::IniReadStatus::TooLarge) {
    if (status == platform::IniReadStatus::Read) {
      std::lock_guard<std::mutex> hold(lock);
      if (lastRefused == file) lastRefused.clear();
    }
    return;
  }
  {
    std::lock_guard<std::mutex> hold(lock);
    // The check and the update happen under one lock, so two threads refused the same file log it
    // once.
    if (lastRefused == file) return;
    lastRefused = file;
  }
  const wxString why = status == platform::IniReadStatus::NotAFile
                           ? wxString("not a regular file")
                           : wxString::Format("larger than %zu bytes", platform::kMaxIniFileBytes);
  Log("Config", "(Error): settings file " + file + " refused (" + why + "); using defaults");
}

}  // namespace

wxString ReadIniString(const wxString& section, const wxString& key, const wxString& fallback, const wxString& file) {
  if (file.empty()) return fallback;
  platform::IniReadStatus status = platform::IniReadStatus::Read;
  std::optional<std::string> value =
      platform::ReadIniFileValue(file.utf8_string(), section.utf8_string(), key.utf8_string(), &status);
  LogRefusedFile(file, status);
  if (!value) return fallback;
  // This cuts at a whole UTF-8 character within kMaxIniValueBytes, so FromUTF8 never receives a
  // split sequence.
  value->resize(Utf8PrefixLength(*value, kMaxIniValueBytes));
  return wxString::FromUTF8(*value);
}

bool WriteIniString(const wxString& section, const wxString& key, const wxString& value, const wxString& file) {
  if (file.empty()) return false;
  return platform::WriteIniFileValue(file.utf8_string(), section.utf8_string(), key.utf8_string(),
                                     value.utf8_string()) == platform::IniWriteStatus::Written;
}

wxString GetConfigFilePath() { return GetConfigFile(); }

wxString GetThemeName() { return GetThemeDeck(); }

wxString ReadConfigString(const wxString& section, const wxString& key, const wxString& fallback) {
  return ReadIniString(section, key, fallback, GetConfigFilePath());
}

bool WriteConfigString(const wxString& section, const wxString& key, const wxString& value) {
  return WriteIniString(section, key, value, GetConfigFilePath());
}

namespace {

bool IsTrueWord(const wxString& value) {
  for (const char* yes : {"Y", "T", "1", "Yes", "True"}) {
    if (value.IsSameAs(yes, false)) return true;
  }
  return false;
}

}  // namespace

bool ReadConfigBool(const wxString& section, const wxString& key, bool fallback) {
  // The fallback is passed as its stored text, so a missing key yields "Y" or "N" and goes through
  // IsTrueWord; only a present but empty value needs the check below.
  wxString value = ReadConfigString(section, key, fallback ? "Y" : "N");
  if (value.empty()) return fallback;
  return IsTrueWord(value);
}

bool WriteConfigBool(const wxString& section, const wxString& key, bool value) {
  return WriteConfigString(section, key, value ? "Y" : "N");
}

int32_t ReadConfigInt(const wxString& section, const wxString& key, int32_t fallback) {
  // A missing key returns the fallback as decimal text, e.g. 450 as "450", which ToInt parses back
  // to 450.
  wxString value = ReadConfigString(section, key, wxString::Format("%d", fallback));
  return ToInt(value, 10, 0);
}

bool WriteConfigInt(const wxString& section, const wxString& key, int32_t value) {
  return WriteConfigString(section, key, wxString::Format("%d", value));
}

// Table defaults are parsed as stored text would be, e.g. "Y" gives true and "450" gives 450.
bool ConfigBoolDefault(const IniKey& key) { return IsTrueWord(key.fallback); }

int32_t ConfigIntDefault(const IniKey& key) { return ToInt(key.fallback, 10, 0); }

bool ReadConfigBool(const IniKey& key) { return ReadConfigBool(key.section, key.key, ConfigBoolDefault(key)); }

bool WriteConfigBool(const IniKey& key, bool value) { return WriteConfigBool(key.section, key.key, value); }

int32_t ReadConfigInt(const IniKey& key) { return ReadConfigInt(key.section, key.key, ConfigIntDefault(key)); }

bool WriteConfigInt(const IniKey& key, int32_t value) { return WriteConfigInt(key.section, key.key, value); }

wxString ReadConfigString(const IniKey& key) {
  return ReadConfigString(key.section, key.key, wxString::FromUTF8(key.fallback));
}

bool WriteConfigString(const IniKey& key, const wxString& value) {
  return WriteConfigString(key.section, key.key, value);
}
