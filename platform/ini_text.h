#pragma once
// The text of an INI file read and edited the way the Windows profile functions
// treat it: "[Section]" headers and "key=value" lines, names compared without
// regard to ASCII case, the first of duplicate sections and keys wins, and an
// edit changes only the one line it is about (comments, blank lines, unknown
// lines, order, line endings and a UTF-8 byte-order mark stay as they were).
// Texts are byte strings; values are stored as their UTF-8 bytes.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The value of key in section, or nothing when the section or key is missing.
// Blanks around names and values are ignored, and one pair of matching quotes
// (" or ') around a value is dropped.
std::optional<std::string> FindIniValue(std::string_view text, std::string_view section, std::string_view key);

// Why a value cannot be written.
enum class IniEditStatus {
  Ok,
  BadSection,  // empty, or holds CR, LF, NUL or "]"
  BadKey,      // empty, holds CR, LF, NUL or "=", or starts like a comment or header
  BadValue,    // holds CR, LF or NUL
};

// Checks a section, key and value for writing.
IniEditStatus CheckIniEdit(std::string_view section, std::string_view key, std::string_view value);

// The text with key in section set to value: the first such key line is
// rewritten in place, a missing key is added after the last line of the first
// such section, and a missing section is added at the end. A value that would
// not read back unchanged (blanks at either end, or itself quoted) is written
// in quotes. The caller has checked the edit with CheckIniEdit.
std::string SetIniValue(std::string_view text, std::string_view section, std::string_view key, std::string_view value);

}  // namespace platform
