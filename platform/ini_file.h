#pragma once
// INI files on disk, read and written like the Windows profile functions: every
// call sees the file as it is on disk at that moment (edits made by hand or by
// another program are picked up), and a write replaces the whole file at once
// (a temporary file renamed over it), so a reader never sees half a file.
// Writes within this process are serialised, so two threads never lose each
// other's updates. Texts are UTF-8 bytes; see ini_text.h for the format.

#include <optional>
#include <string>
#include <string_view>

#include "platform/ini_text.h"

namespace platform {

// The value of key in section of the file at path; nothing when the file,
// the section or the key is missing or the file cannot be read.
std::optional<std::string> ReadIniFileValue(const std::string& path, std::string_view section, std::string_view key);

enum class IniWriteStatus {
  Written,
  BadSection,
  BadKey,
  BadValue,
  Unreadable,  // the file exists but cannot be read; it is left alone
  Unwritable,  // the new file could not be written or put in place
};

// Sets key in section of the file at path, creating the file (not its folder)
// when it is missing.
IniWriteStatus WriteIniFileValue(const std::string& path, std::string_view section, std::string_view key,
                                 std::string_view value);

}  // namespace platform
