#pragma once
// INI files on disk, read and written like the Windows profile functions: every
// call sees the file as it is on disk at that moment (edits made by hand or by
// another program are picked up), and a write replaces the whole file at once
// (a temporary file renamed over it), so a reader never sees half a file.
// Writes within this process are serialised, so two threads never lose each
// other's updates. Texts are UTF-8 bytes; see ini_text.h for the format.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ini_text.h"

namespace platform {

// Longer files are not read: a settings file is a few kilobytes, and the name
// comes from outside.
inline constexpr size_t kMaxIniFileBytes = 1u << 20;

enum class IniReadStatus {
  Read,
  Missing,
  Unreadable,  // exists but cannot be opened or read
  NotAFile,    // a FIFO, device, socket or folder: never opened for reading
  TooLarge,    // longer than kMaxIniFileBytes
};

// The value of key in section of the file at path; nothing when the file,
// the section or the key is missing or the file cannot be read. Opening never
// blocks. `status`, when given, says what became of the file.
std::optional<std::string> ReadIniFileValue(const std::string& path, std::string_view section, std::string_view key,
                                            IniReadStatus* status = nullptr);

enum class IniWriteStatus {
  Written,
  BadSection,
  BadKey,
  BadValue,
  Unreadable,  // the file exists but cannot be read; it is left alone
  Unwritable,  // the new file could not be written or put in place
};

// Sets key in section of the file at path, creating the file (not its folder)
// when it is missing. A file that cannot be read (see IniReadStatus) is left
// alone.
IniWriteStatus WriteIniFileValue(const std::string& path, std::string_view section, std::string_view key,
                                 std::string_view value);

}  // namespace platform
