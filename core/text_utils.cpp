/*
 * Searches and cuts over wxString indices. The finders turn npos into -1. TextBetween and
 * TextAfterLast only choose the start point and share PieceFrom to cut up to the end marker.
 * ExtractBetween repeats TextBetween on what follows each piece.
 */
#include "core/text_utils.h"

#include <wx/tokenzr.h>

int FindFrom(const wxString& text, const wxString& pattern, int start) {
  const size_t from = start < 0 ? 0 : static_cast<size_t>(start);
  // A start equal to the length is allowed, so an empty pattern is found at the end:
  // FindFrom("ab", "", 2) is 2, and with start 3 it is -1.
  if (from > text.length()) return -1;
  const size_t at = text.find(pattern, from);
  return at == wxString::npos ? -1 : static_cast<int>(at);
}

int FindLast(const wxString& text, const wxString& pattern) {
  if (text.empty() || pattern.empty()) return -1;
  const size_t at = text.rfind(pattern);
  return at == wxString::npos ? -1 : static_cast<int>(at);
}

wxString ReplaceAll(const wxString& text, const wxString& pattern, const wxString& replacement) {
  if (pattern.empty()) return text;
  wxString out;
  size_t from = 0;
  for (;;) {
    const size_t at = text.find(pattern, from);
    if (at == wxString::npos) break;
    out.append(text, from, at - from);
    out.append(replacement);
    from = at + pattern.length();
  }
  // The pattern is not empty, so a match leaves from at 1 or more; 0 means no match, and the text
  // returns unchanged.
  if (from == 0) return text;
  out.append(text, from, wxString::npos);
  return out;
}

namespace {

// The piece from `from` up to the next end marker (or the end).
wxString PieceFrom(const wxString& text, size_t from, const wxString& end_marker) {
  if (end_marker.empty()) return text.substr(from);
  const int end = FindFrom(text, end_marker, static_cast<int>(from));
  // An end marker that never follows gives the empty string, not the rest of the text.
  if (end < 0) return wxString();
  return text.substr(from, static_cast<size_t>(end) - from);
}

}  // namespace

wxString TextBetween(const wxString& text, const wxString& start_marker, const wxString& end_marker) {
  size_t from = 0;
  if (!start_marker.empty()) {
    const size_t at = text.find(start_marker);
    if (at == wxString::npos) return wxString();
    from = at + start_marker.length();
  }
  return PieceFrom(text, from, end_marker);
}

wxString TextAfterLast(const wxString& text, const wxString& start_marker, const wxString& end_marker) {
  size_t from = 0;
  if (!start_marker.empty()) {
    const int at = FindLast(text, start_marker);
    if (at < 0) return wxString();
    from = static_cast<size_t>(at) + start_marker.length();
  }
  return PieceFrom(text, from, end_marker);
}

SharedArray<wxString> ExtractBetween(const wxString& text, const wxString& start_marker, const wxString& end_marker,
                                     bool with_markers) {
  SharedArray<wxString> pieces;
  pieces.release();
  wxString rest = text;
  for (;;) {
    const wxString piece = TextBetween(rest, start_marker, end_marker);
    // An empty piece, from a missing marker or from adjacent markers, ends the search.
    if (piece.empty()) break;
    const wxString whole = start_marker + piece + end_marker;
    pieces.push_back(with_markers ? whole : piece);
    const size_t at = rest.find(whole);
    if (at == wxString::npos) break;
    // Go on after the first copy of the marked piece: for "[a][b]" with "[" and "]", rest becomes
    // "[b]", then empty, giving a and b.
    rest = rest.substr(at + whole.length());
  }
  return pieces;
}

SharedArray<wxString> SplitTokens(const wxString& text, const wxString& delimiters) {
  wxStringTokenizer tokenizer(text, delimiters, wxTOKEN_STRTOK);
  SharedArray<wxString> tokens(static_cast<int>(tokenizer.CountTokens()));
  // wxTOKEN_STRTOK yields no empty tokens, so CountTokens matches the number of indices filled.
  for (int i = 0; tokenizer.HasMoreTokens(); ++i) tokens.at(i) = tokenizer.GetNextToken();
  return tokens;
}

// Replaced text is not scanned again, so "&&" becomes "&&&&".
wxString EscapeAmpersands(const wxString& text) { return ReplaceAll(text, "&", "&&"); }
