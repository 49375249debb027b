#pragma once
// FontCache: the process's fonts, one wxFont per distinct set of attributes,
// created on first request and shared from then on. Used on the GUI thread
// only (wx objects are not safe to create or copy on other threads); the
// receive thread keeps font requests as plain data. The program empties the
// cache in its OnExit, before the GUI library shuts down.

#include <wx/font.h>
#include <wx/string.h>

#include <vector>

class FontCache {
 public:
  // The one instance.
  static FontCache& Instance();

  // The font with these attributes (wxFont's family, style and weight values;
  // point size, not pixels). The unknown family counts as the default one.
  // Face names are compared exactly, case included.
  wxFont GetFont(int pointSize, int family, int style, int weight, bool underline, const wxString& faceName);

  // Drops every font.
  void Clear();

  // Number of fonts held.
  size_t Count() const { return entries_.size(); }

 private:
  struct FontEntry {
    int pointSize;
    int family;
    int style;
    int weight;
    bool underline;
    wxString faceName;
    wxFont font;
  };

  FontCache() = default;

  std::vector<FontEntry> entries_;
};
