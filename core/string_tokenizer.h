#pragma once
// StringTokenizer: splits a text at delimiter characters, except inside
// containers (pairs of opening and closing texts such as double quotes).
//
// - Delimiters inside an open container do not split; the container texts
//   stay in the tokens (a quoted piece keeps its quotes).
// - Empty pieces are dropped (delimiters in a row, leading or trailing).
// - A container that is never closed runs to the end of the text.
// - A closing text that closes a container is then itself tested as a
//   delimiter at the same position.
// - Containers do not nest unless added with `nests`: inside one, no other
//   container opens.

#include <wx/string.h>

#include "core/shared_array.h"

struct TokenizerContainer {
  wxString opening;
  wxString closing;
  bool no_nesting = true;
};

class StringTokenizer {
 public:
  // At most this many containers may be open at once.
  static constexpr int kMaxOpenContainers = 100;

  // Add a container (tried in the order added). Inside a container that
  // `nests`, further containers may open.
  void AddContainer(const wxString& opening, const wxString& closing, bool nests = false);

  // The tokens of `text`, in order. Throws Exception("Too many containers
  // for StringTokenizer to parse") when a 101st container would open.
  SharedArray<wxString> Tokenize(const wxString& text, const wxString& delimiters) const;

 private:
  SharedArray<TokenizerContainer> containers_;
};
