#include "core/font_cache.h"

#include <wx/thread.h>

#include <cassert>

FontCache& FontCache::Instance() {
  static FontCache cache;
  return cache;
}

wxFont FontCache::GetFont(int pointSize, int family, int style, int weight, bool underline, const wxString& faceName) {
  assert(wxIsMainThread() && "fonts are made on the GUI thread only");
  if (family == wxFONTFAMILY_UNKNOWN) family = wxFONTFAMILY_DEFAULT;
  for (const FontEntry& e : entries_) {
    if (e.pointSize == pointSize && e.family == family && e.style == style && e.weight == weight &&
        e.underline == underline && e.faceName == faceName) {
      return e.font;
    }
  }
  wxFont font(pointSize, static_cast<wxFontFamily>(family), static_cast<wxFontStyle>(style),
              static_cast<wxFontWeight>(weight), underline, faceName, wxFONTENCODING_DEFAULT);
  entries_.push_back({pointSize, family, style, weight, underline, faceName, font});
  return font;
}

void FontCache::Clear() {
  assert(wxIsMainThread() && "fonts are released on the GUI thread only");
  entries_.clear();
}
