/*
 * Splits a text in one left-to-right pass over its characters, keeping a stack of open container
 * indices. At each position it first lets the innermost open container close, then splits at a
 * delimiter only when no container is open, then tries to open a container. An opening text is not
 * skipped, so its later characters are tested again.
 */
#include "core/string_tokenizer.h"

#include <vector>

#include "core/exception.h"

namespace {

// True when `text` continues with `part` at `pos` (an empty part always does).
bool StartsAt(const wxString& text, size_t pos, const wxString& part) {
  return text.length() - pos >= part.length() && text.compare(pos, part.length(), part) == 0;
}

}  // namespace

void StringTokenizer::AddContainer(const wxString& opening, const wxString& closing, bool nests) {
  containers_.push_back(TokenizerContainer{opening, closing, !nests});
}

SharedArray<wxString> StringTokenizer::Tokenize(const wxString& text, const wxString& delimiters) const {
  SharedArray<wxString> tokens;
  tokens.release();
  std::vector<int> open;  // indices of open containers, innermost last
  size_t start = 0;
  const size_t length = text.length();
  for (size_t j = 0; j < length; ++j) {
    bool may_open = true;
    if (!open.empty()) {
      const TokenizerContainer& inner = containers_.at(open.back());
      if (StartsAt(text, j, inner.closing)) {
        open.pop_back();
        may_open = false;
      } else if (inner.no_nesting) {
        may_open = false;
      }
    }
    if (open.empty() && delimiters.find(text[j]) != wxString::npos) {
      if (j > start) tokens.push_back(text.substr(start, j - start));
      start = j + 1;
    }
    // A container that just closed, or an innermost one that does not nest, lets nothing open
    // here.
    if (!may_open) continue;
    for (int k = 0; k < containers_.size(); ++k) {
      if (StartsAt(text, j, containers_.at(k).opening)) {
        if (static_cast<int>(open.size()) >= kMaxOpenContainers)
          throw Exception("Too many containers for StringTokenizer to parse");
        open.push_back(k);
        break;
      }
    }
  }
  // The last piece, or a container never closed: with a space delimiter and single quotes as
  // container, a 'b c gives a and 'b c.
  if (start < length) tokens.push_back(text.substr(start));
  return tokens;
}
