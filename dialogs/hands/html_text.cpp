/*
 * Escapes outside text for HTML at two strengths and checks card codes. Escape walks the text
 * once. At the tag-only strength, each "&" is kept only when StartsCharacterReference finds a
 * complete reference after it; the full strength also turns quotes into entities for attribute
 * values.
 */
#include "dialogs/hands/html_text.h"

#include <algorithm>

namespace {

bool IsAsciiLetter(wxUniChar c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(wxUniChar c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(wxUniChar c) { return IsAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Whether the "&" at `at` starts "&name;", "&#digits;" or "&#xhex;". The
// look-ahead is bounded (no entity name is longer), so a text of ampersands
// stays linear.
bool StartsCharacterReference(const wxString& text, size_t at) {
  // The ';' must fall within 31 characters after the "&", and each read is checked against end so
  // no index passes the text. "&amp;" and "&#233;" pass, while "&#x;" has no digit and "& b" has
  // no letter, so both are escaped.
  constexpr size_t kLongestReference = 32;
  const size_t end = std::min(text.length(), at + kLongestReference);
  size_t i = at + 1;
  bool (*isPart)(wxUniChar) = [](wxUniChar c) { return IsAsciiLetter(c) || IsAsciiDigit(c); };
  if (i < end && text[i] == '#') {
    ++i;
    isPart = IsAsciiDigit;
    if (i < end && (text[i] == 'x' || text[i] == 'X')) {
      ++i;
      isPart = IsHexDigit;
    }
  } else if (i >= end || !IsAsciiLetter(text[i])) {
    return false;
  }
  const size_t first = i;
  while (i < end && isPart(text[i])) ++i;
  return i > first && i < end && text[i] == ';';
}

wxString Escape(const wxString& text, bool fully) {
  wxString out;
  out.reserve(text.length());
  size_t at = 0;
  // at counts characters alongside the iterator, giving StartsCharacterReference its position.
  for (auto it = text.begin(); it != text.end(); ++it, ++at) {
    const wxUniChar c = *it;
    if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '&' && (fully || !StartsCharacterReference(text, at)))
      out += "&amp;";
    else if (fully && c == '"')
      out += "&quot;";
    else if (fully && c == '\'')
      out += "&#39;";
    else
      out += c;
  }
  return out;
}

}  // namespace

wxString EscapeHtmlTags(const wxString& text) { return Escape(text, false); }
wxString EscapeHtmlFully(const wxString& text) { return Escape(text, true); }

bool IsCardCode(const wxString& code) {
  // An empty code, or one longer than four characters, fails before the loop; "../x" fails inside
  // it.
  if (code.empty() || code.length() > 4) return false;
  for (wxUniChar c : code)
    if (!IsAsciiLetter(c) && !IsAsciiDigit(c)) return false;
  return true;
}
