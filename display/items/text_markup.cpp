#include "display/items/text_markup.h"

namespace {

const wxString kColourTag = "{CLR:";
const wxString kTargetTag = "{TO:";

int HexDigit(wxUniChar c) {
  if (c >= '0' && c <= '9') return int(c.GetValue() - '0');
  if (c >= 'a' && c <= 'f') return int(c.GetValue() - 'a' + 10);
  if (c >= 'A' && c <= 'F') return int(c.GetValue() - 'A' + 10);
  return -1;
}

// One colour channel from up to two characters: the value of the leading hex
// digits, 0 when there are none (a sloppy tag still gives a colour).
std::uint32_t ReadChannel(const wxString& inner, size_t at) {
  std::uint32_t value = 0;
  for (size_t i = at; i < at + 2 && i < inner.length(); ++i) {
    const int digit = HexDigit(inner[i]);
    if (digit < 0) break;
    value = value * 16 + std::uint32_t(digit);
  }
  return value;
}

std::uint32_t ReadColourTag(const wxString& inner) {
  return (ReadChannel(inner, 0) << 16) | (ReadChannel(inner, 2) << 8) | ReadChannel(inner, 4);
}

}  // namespace

std::optional<std::uint32_t> ParseVisibleTextInto(const wxString& text, wxString& visible) {
  std::optional<std::uint32_t> colour;
  visible.clear();
  const size_t n = text.length();
  // A "{" after the last "}" can never close; knowing where that is keeps the
  // pass linear for texts full of unclosed braces.
  const size_t lastClose = text.rfind('}');
  size_t i = 0;
  size_t plainStart = 0;
  while (i < n) {
    if (text[i] != '{' || lastClose == wxString::npos || lastClose < i) {
      ++i;
      continue;
    }
    const size_t close = text.find('}', i + 1);
    visible.append(text, plainStart, i - plainStart);
    if (text.compare(i, kColourTag.length(), kColourTag) == 0 && i + kColourTag.length() <= close) {
      const size_t innerStart = i + kColourTag.length();
      colour = ReadColourTag(text.substr(innerStart, close - innerStart));
    }
    i = close + 1;
    plainStart = i;
  }
  visible.append(text, plainStart, n - plainStart);
  return colour;
}

VisibleText ParseVisibleText(const wxString& text) {
  VisibleText out;
  out.colour = ParseVisibleTextInto(text, out.text);
  return out;
}

wxString StripMarkupPrefix(const wxString& text) {
  if (text.empty() || text[0] != '{') return text;
  const size_t close = text.find('}');
  if (close == wxString::npos) return text;
  return text.substr(close + 1);
}

void SplitTargetTagInto(const wxString& text, wxString& before, wxString& bracket) {
  const size_t at = text.find(kTargetTag);
  if (at == wxString::npos) {
    before.assign(text);
    bracket.clear();
    return;
  }
  const size_t innerStart = at + kTargetTag.length();
  // The inner text runs up to, not including, the last character.
  const size_t innerEnd = text.length() - 1;
  const wxString inner = innerEnd > innerStart ? text.substr(innerStart, innerEnd - innerStart) : wxString();
  before.assign(text, 0, at);
  bracket = " (" + inner + ")";
}

TargetSplit SplitTargetTag(const wxString& text) {
  TargetSplit split;
  SplitTargetTagInto(text, split.text, split.bracket);
  return split;
}
