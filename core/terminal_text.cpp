#include "core/terminal_text.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "core/utf8.h"

namespace {

struct CodeRange {
  char32_t first;
  char32_t last;
};

// Characters that print nothing yet change how the text around them shows,
// or start a line of their own in some viewers; in order, not overlapping.
constexpr CodeRange kInvisible[] = {
    {0x0080, 0x009F},    // C1 controls
    {0x00AD, 0x00AD},    // soft hyphen
    {0x034F, 0x034F},    // combining grapheme joiner
    {0x061C, 0x061C},    // Arabic letter mark
    {0x115F, 0x1160},    // Hangul fillers
    {0x17B4, 0x17B5},    // Khmer inherent vowels
    {0x180B, 0x180F},    // Mongolian variation selectors and vowel separator
    {0x200B, 0x200F},    // zero-width characters, directional marks
    {0x2028, 0x202E},    // line and paragraph separators, embeddings, overrides
    {0x2060, 0x206F},    // word joiner, invisible operators, isolates
    {0x3164, 0x3164},    // Hangul filler
    {0xFE00, 0xFE0F},    // variation selectors
    {0xFEFF, 0xFEFF},    // byte-order mark
    {0xFFA0, 0xFFA0},    // halfwidth Hangul filler
    {0xFFF0, 0xFFFB},    // interlinear annotation and the unassigned before them
    {0x1BCA0, 0x1BCA3},  // shorthand format controls
    {0x1D173, 0x1D17A},  // musical format controls
    {0xE0000, 0xE0FFF},  // tag characters, variation selectors supplement
};

bool IsInvisible(char32_t code) {
  const CodeRange* next = std::upper_bound(std::begin(kInvisible), std::end(kInvisible), code,
                                           [](char32_t c, const CodeRange& range) { return c < range.first; });
  return next != std::begin(kInvisible) && code <= std::prev(next)->last;
}

void AppendHex(std::string& out, const char* format, unsigned value) {
  char hex[16];
  std::snprintf(hex, sizeof hex, format, value);
  out += hex;
}

void AppendEscaped(std::string& out, char32_t code, bool keepTab) {
  switch (code) {
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += keepTab ? "\t" : "\\t"; return;
    case '\\': out += "\\\\"; return;
    default: break;
  }
  if (code < 0x20 || code == 0x7F) {
    AppendHex(out, "\\x%02X", unsigned(code));
  } else if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (IsInvisible(code) || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
    AppendHex(out, code > 0xFFFF ? "\\U%08X" : "\\u%04X", unsigned(code));
  } else {
    AppendUtf8(out, code);
  }
}

}  // namespace

std::string EscapeForTerminal(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t at = 0; at < bytes.size();) {
    char32_t code = 0;
    const size_t length = Utf8CharLength(bytes, at, &code);
    if (length == 0) {
      AppendHex(out, "\\x%02X", static_cast<unsigned char>(bytes[at]));
      ++at;
      continue;
    }
    AppendEscaped(out, code, false);
    at += length;
  }
  return out;
}

std::string EscapeForLogLine(const wxString& text) {
  std::string out;
  out.reserve(text.length());
  for (const wxUniChar c : text) AppendEscaped(out, c.GetValue(), true);
  return out;
}
