#pragma once
// FontCache: the process's fonts, one wxFont per distinct set of attributes,
// created on first request and shared while it stays among the most recently
// used (kMaxFonts), found by a map lookup. A face is drawn in the family
// fontconfig resolves it to, and a face fontconfig does not know is the
// default face (core/font_faces.h): the font libraries keep data for every
// family name they are asked about, for good, so only installed family names
// reach them. Used on the GUI thread only (wx objects are not safe to create
// or copy on other threads); the receive thread keeps font requests as plain
// data. The program empties the cache in its OnExit, before the GUI library
// shuts down.

#include <wx/font.h>
#include <wx/string.h>

#include <tuple>

#include "core/font_faces.h"
#include "core/lru_cache.h"

class FontCache {
 public:
  // Fonts kept; the least recently used goes first. Face names come from
  // the tracker, and each font costs some 20 KB.
  static constexpr size_t kMaxFonts = 256;

  // The one instance.
  static FontCache& Instance();

  // The font with these attributes (wxFont's family, style and weight values;
  // point size, not pixels). The unknown family counts as the default one.
  // A face fontconfig does not know counts as the empty face, the default
  // one (logged when the tracker named it); known faces are compared exactly,
  // case included, and drawn in the installed family fontconfig resolves
  // them to.
  wxFont GetFont(int pointSize, int family, int style, int weight, bool underline, const wxString& faceName,
                 font_faces::FaceOrigin faceOrigin);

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

  LruCache<FontKey, wxFont> fonts_;
};
