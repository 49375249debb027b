#include "core/config.h"

#include <string>

#include "core/number_utils.h"
#include "core/tracker_options.h"
#include "platform/ini_file.h"

namespace {

// Cuts a UTF-8 text to at most max bytes without splitting a character.
void CutUtf8(std::string& text, size_t max) {
  if (text.size() <= max) return;
  size_t end = max;
  // Step back over continuation bytes (10xxxxxx) to the start of the cut character.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
}

}  // namespace

wxString ReadIniString(const wxString& section, const wxString& key, const wxString& fallback,
                       const wxString& file) {
  if (file.empty()) return fallback;
  std::optional<std::string> value =
      platform::ReadIniFileValue(file.utf8_string(), section.utf8_string(), key.utf8_string());
  if (!value) return fallback;
  CutUtf8(*value, kMaxIniValueBytes);
  return wxString::FromUTF8(*value);
}

bool WriteIniString(const wxString& section, const wxString& key, const wxString& value,
                    const wxString& file) {
  if (file.empty()) return false;
  return platform::WriteIniFileValue(file.utf8_string(), section.utf8_string(),
                                     key.utf8_string(), value.utf8_string()) ==
         platform::IniWriteStatus::Written;
}

wxString GetConfigFilePath() { return GetConfigFile(); }

wxString GetThemeName() { return GetThemeDeck(); }

wxString ReadConfigString(const wxString& section, const wxString& key, const wxString& fallback) {
  return ReadIniString(section, key, fallback, GetConfigFilePath());
}

bool WriteConfigString(const wxString& section, const wxString& key, const wxString& value) {
  return WriteIniString(section, key, value, GetConfigFilePath());
}

bool ReadConfigBool(const wxString& section, const wxString& key, bool fallback) {
  wxString value = ReadConfigString(section, key, fallback ? "Y" : "N");
  for (const char* yes : {"Y", "T", "1", "Yes", "True"}) {
    if (value.IsSameAs(yes, false)) return true;
  }
  if (value.empty()) return fallback;
  return false;
}

bool WriteConfigBool(const wxString& section, const wxString& key, bool value) {
  return WriteConfigString(section, key, value ? "Y" : "N");
}

int32_t ReadConfigInt(const wxString& section, const wxString& key, int32_t fallback) {
  wxString value = ReadConfigString(section, key, wxString::Format("%d", fallback));
  return ToInt(value, 10, 0);
}

bool WriteConfigInt(const wxString& section, const wxString& key, int32_t value) {
  return WriteConfigString(section, key, wxString::Format("%d", value));
}
