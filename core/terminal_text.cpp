#include "core/terminal_text.h"

#include <cstdio>

#include <wx/string.h>

namespace {

// Characters that print nothing yet change how the text around them shows.
bool IsInvisibleFormatting(wxUint32 c) {
  return (c >= 0x80 && c < 0xA0) || c == 0xAD || c == 0x061C || (c >= 0x200B && c <= 0x200F) ||
         (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF;
}

void AppendAscii(std::string& out, unsigned char c) {
  switch (c) {
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    case '\\': out += "\\\\"; return;
    default: break;
  }
  if (c >= 0x20 && c < 0x7F) {
    out.push_back(static_cast<char>(c));
    return;
  }
  char hex[8];
  std::snprintf(hex, sizeof hex, "\\x%02X", c);
  out += hex;
}

}  // namespace

std::string EscapeForTerminal(std::string_view bytes) {
  std::string out;
  const wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
  if (text.empty() && !bytes.empty()) {
    for (unsigned char c : bytes) AppendAscii(out, c);
    return out;
  }
  for (const wxUniChar c : text) {
    const wxUint32 code = c.GetValue();
    if (code < 0x80) {
      AppendAscii(out, static_cast<unsigned char>(code));
    } else if (IsInvisibleFormatting(code)) {
      char hex[12];
      std::snprintf(hex, sizeof hex, "\\u%04X", static_cast<unsigned>(code));
      out += hex;
    } else {
      out += wxString(c).utf8_string();
    }
  }
  return out;
}
