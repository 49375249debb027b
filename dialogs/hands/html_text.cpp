#include "dialogs/hands/html_text.h"

namespace {

wxString Escape(const wxString& text, bool fully) {
  wxString out;
  out.reserve(text.length());
  for (wxUniChar c : text) {
    if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (fully && c == '&')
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
  if (code.empty() || code.length() > 4) return false;
  for (wxUniChar c : code) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool digit = c >= '0' && c <= '9';
    if (!letter && !digit) return false;
  }
  return true;
}
