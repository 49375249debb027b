/*
 * Reads and edits INI text held in memory: the text is split into lines that keep their own line
 * breaks, each line is classed as a section header, a key line or other, and sections and keys are
 * found as indexes into that line list. FindIniValue reads the value through those indexes, while
 * SetIniValue copies every line back unchanged except the one it rewrites or the lines it appends.
 * The views made by SplitLines and Parse point into the caller's text, so they last only as long
 * as that text does.
 */
#include "platform/ini_text.h"

#include <vector>

namespace platform {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// One line of the file: its text and the line break that ended it (empty for a
// last line without one).
struct Line {
  std::string_view text;
  std::string_view ending;
};

enum class LineKind { Other, Section, Key };

struct ParsedLine {
  LineKind kind = LineKind::Other;
  std::string_view name;   // section or key name, trimmed
  std::string_view value;  // key lines: the raw value, trimmed
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

// Splits at LF; a CR right before the LF belongs to the line break.
std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  while (!text.empty()) {
    size_t lf = text.find('\n');
    if (lf == std::string_view::npos) {
      lines.push_back({text, {}});
      break;
    }
    // For "a=1\r\nb", lf is 4 and end is 3, so the first line is "a=1" with ending "\r\n", and "b"
    // becomes a last line with no ending.
    size_t end = (lf > 0 && text[lf - 1] == '\r') ? lf - 1 : lf;
    lines.push_back({text.substr(0, end), text.substr(end, lf + 1 - end)});
    text.remove_prefix(lf + 1);
  }
  return lines;
}

ParsedLine Parse(std::string_view raw) {
  ParsedLine line;
  std::string_view text = Trim(raw);
  if (text.empty() || text.front() == ';' || text.front() == '#') return line;
  if (text.front() == '[') {
    // The last ']' closes the header, so "[a]b]" names section "a]b"; close is at least 1 because
    // the first character is '['.
    size_t close = text.rfind(']');
    if (close == std::string_view::npos) return line;
    line.kind = LineKind::Section;
    line.name = Trim(text.substr(1, close - 1));
    return line;
  }
  size_t eq = text.find('=');
  if (eq == std::string_view::npos) return line;
  std::string_view name = Trim(text.substr(0, eq));
  // A line such as "=v" has no name and is treated like a comment.
  if (name.empty()) return line;
  line.kind = LineKind::Key;
  line.name = name;
  line.value = Trim(text.substr(eq + 1));
  return line;
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

bool IsQuoted(std::string_view v) { return v.size() >= 2 && IsQuote(v.front()) && v.front() == v.back(); }

std::string_view Unquote(std::string_view v) { return IsQuoted(v) ? v.substr(1, v.size() - 2) : v; }

// The value as it must stand in the file to read back unchanged.
std::string StoredValue(std::string_view value) {
  // A value " a" is stored as "\" a\"", and "'x'" is stored as "\"'x'\"", so that Unquote strips
  // only the added pair.
  if (Trim(value) != value || IsQuoted(value)) return "\"" + std::string(value) + "\"";
  return std::string(value);
}

// Where a section lies among the lines: its header and the last non-blank line
// that belongs to it.
struct SectionSpan {
  size_t header = 0;
  size_t last = 0;
};

std::optional<SectionSpan> FindSection(const std::vector<Line>& lines, std::string_view section) {
  std::optional<SectionSpan> span;
  for (size_t i = 0; i < lines.size(); ++i) {
    ParsedLine p = Parse(lines[i].text);
    if (span) {
      if (p.kind == LineKind::Section) break;
      // Blank lines do not move last, so blank lines between a section and the next header stay
      // after a key appended there. The break at the next header means that a later duplicate of
      // the section is never searched.
      if (!Trim(lines[i].text).empty()) span->last = i;
    } else if (p.kind == LineKind::Section && SameName(p.name, section)) {
      span = SectionSpan{i, i};
    }
  }
  return span;
}

std::optional<size_t> FindKeyLine(const std::vector<Line>& lines, const SectionSpan& span, std::string_view key) {
  for (size_t i = span.header + 1; i <= span.last; ++i) {
    ParsedLine p = Parse(lines[i].text);
    if (p.kind == LineKind::Key && SameName(p.name, key)) return i;
  }
  return std::nullopt;
}

// The line break new lines get: the file's own when it has any, else LF.
std::string_view NewLineOf(const std::vector<Line>& lines) {
  for (const Line& l : lines) {
    if (!l.ending.empty()) return l.ending;
  }
  return "\n";
}

bool Holds(std::string_view s, std::string_view chars) { return s.find_first_of(chars) != std::string_view::npos; }

// The explicit length keeps the NUL; a plain literal would stop before it.
constexpr std::string_view kLineBreaks{"\r\n\0", 3};

}  // namespace

std::optional<std::string> FindIniValue(std::string_view text, std::string_view section, std::string_view key) {
  // The byte-order mark is skipped so that it does not become part of the first line.
  if (text.starts_with(kBom)) text.remove_prefix(kBom.size());
  std::vector<Line> lines = SplitLines(text);
  std::optional<SectionSpan> span = FindSection(lines, Trim(section));
  if (!span) return std::nullopt;
  std::optional<size_t> at = FindKeyLine(lines, *span, Trim(key));
  if (!at) return std::nullopt;
  return std::string(Unquote(Parse(lines[*at].text).value));
}

IniEditStatus CheckIniEdit(std::string_view section, std::string_view key, std::string_view value) {
  section = Trim(section);
  key = Trim(key);
  // A "]" would end the header early, and a line break would split it.
  if (section.empty() || Holds(section, kLineBreaks) || Holds(section, "]")) {
    return IniEditStatus::BadSection;
  }
  // A key starting with ';', '#' or '[' would read back as a comment or a header.
  if (key.empty() || Holds(key, kLineBreaks) || Holds(key, "=") || key.front() == ';' || key.front() == '#' ||
      key.front() == '[') {
    return IniEditStatus::BadKey;
  }
  if (Holds(value, kLineBreaks)) return IniEditStatus::BadValue;
  return IniEditStatus::Ok;
}

std::string SetIniValue(std::string_view text, std::string_view section, std::string_view key, std::string_view value) {
  section = Trim(section);
  key = Trim(key);
  std::string out;
  if (text.starts_with(kBom)) {
    out += kBom;
    text.remove_prefix(kBom.size());
  }
  std::vector<Line> lines = SplitLines(text);
  const std::string_view nl = NewLineOf(lines);
  const std::string keyLine = std::string(key) + "=" + StoredValue(value);

  auto appendLine = [&](std::string_view t, std::string_view ending) {
    out += t;
    out += ending;
  };

  std::optional<SectionSpan> span = FindSection(lines, section);
  if (!span) {
    for (const Line& l : lines) appendLine(l.text, l.ending);
    if (!lines.empty()) {
      // The last line is ended first, and a blank line is added when it holds text: "a=1" becomes
      // "a=1\n\n[S]\nk=v\n".
      if (lines.back().ending.empty()) out += nl;
      if (!Trim(lines.back().text).empty()) out += nl;
    }
    appendLine("[" + std::string(section) + "]", nl);
    appendLine(keyLine, nl);
    return out;
  }

  std::optional<size_t> at = FindKeyLine(lines, *span, key);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (at && i == *at) {
      // Keep the file's spelling of the key and the line's own break.
      appendLine(std::string(Parse(lines[i].text).name) + "=" + StoredValue(value), lines[i].ending);
      continue;
    }
    appendLine(lines[i].text, lines[i].ending);
    // The new key goes right after the section's last non-blank line, ahead of any blank lines
    // that follow.
    if (!at && i == span->last) {
      // When this was the file's last line and had no break, it gets one so that the key starts a
      // line of its own.
      if (lines[i].ending.empty()) out += nl;
      appendLine(keyLine, nl);
    }
  }
  return out;
}

}  // namespace platform
