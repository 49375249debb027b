#pragma once
// FontCache: the process's fonts, one wxFont per distinct set of attributes,
// created on first request and shared while it stays among the most recently
// used (kMaxFonts), found by a map lookup. A face name that is not an
// installed family becomes the default face before any font is made: the font
// libraries below keep data for every family name they are asked about, for
// good, so every new name from the tracker would cost memory. Used on the GUI thread
// only (wx objects are not safe to create or copy on other threads); the
// receive thread keeps font requests as plain data. The program empties the
// cache in its OnExit, before the GUI library shuts down.

#include <wx/font.h>
#include <wx/string.h>

#include <string>
#include <tuple>
#include <unordered_set>

#include "core/lru_cache.h"

class FontCache {
 public:
  // Fonts kept; the least recently used goes first. Face names come from
  // the tracker, and each font costs some 20 KB.
  static constexpr size_t kMaxFonts = 256;
  // Installed family names kept for the face check (read once, on the first
  // font with a face name); a system with more has the rest drawn with the
  // default face.
  static constexpr size_t kMaxInstalledFamilies = 8192;

  // The one instance.
  static FontCache& Instance();

  // The font with these attributes (wxFont's family, style and weight values;
  // point size, not pixels). The unknown family counts as the default one.
  // A face that is no installed family (compared as the font library does,
  // without case or blanks) counts as the empty face, the default one;
  // installed faces are compared exactly, case included.
  wxFont GetFont(int pointSize, int family, int style, int weight, bool underline, const wxString& faceName);

  // Drops every font.
  void Clear();

  // Number of fonts held.
  size_t Count() const { return fonts_.Size(); }

 private:
  struct FontKey {
    int pointSize;
    int family;
    int style;
    int weight;
    bool underline;
    wxString faceName;
    bool operator<(const FontKey& other) const {
      return std::tie(pointSize, family, style, weight, underline, faceName) <
             std::tie(other.pointSize, other.family, other.style, other.weight, other.underline, other.faceName);
    }
  };

  FontCache() : fonts_(kMaxFonts) {}
  // The face itself when it is installed, else the empty face.
  wxString InstalledFaceOrDefault(const wxString& faceName);

  LruCache<FontKey, wxFont> fonts_;
  bool familiesRead_ = false;
  std::unordered_set<std::string> installedFamilies_;  // platform::FontFamilyKey forms
  size_t facesReplaced_ = 0;
};
