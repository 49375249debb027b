#include "core/font_cache.h"

#include <wx/thread.h>

#include <bit>
#include <cassert>

#include "core/log.h"
#include "platform/font_families.h"

FontCache& FontCache::Instance() {
  static FontCache cache;
  return cache;
}

wxFont FontCache::GetFont(int pointSize, int family, int style, int weight, bool underline, const wxString& faceName) {
  assert(wxIsMainThread() && "fonts are made on the GUI thread only");
  if (family == wxFONTFAMILY_UNKNOWN) family = wxFONTFAMILY_DEFAULT;
  const FontKey key{pointSize, family, style, weight, underline, InstalledFaceOrDefault(faceName)};
  if (const wxFont* found = fonts_.Find(key)) return *found;
  wxFont font(pointSize, static_cast<wxFontFamily>(family), static_cast<wxFontStyle>(style),
              static_cast<wxFontWeight>(weight), underline, key.faceName, wxFONTENCODING_DEFAULT);
  fonts_.Put(key, font);
  return font;
}

void FontCache::Clear() {
  assert(wxIsMainThread() && "fonts are released on the GUI thread only");
  fonts_.Clear();
}

wxString FontCache::InstalledFaceOrDefault(const wxString& faceName) {
  if (faceName.empty()) return faceName;
  if (!familiesRead_) {
    familiesRead_ = true;
    for (const std::string& name : platform::InstalledFontFamilies(kMaxInstalledFamilies))
      installedFamilies_.insert(platform::FontFamilyKey(name));
  }
  if (installedFamilies_.count(platform::FontFamilyKey(faceName.utf8_string())) != 0) return faceName;
  // Once per doubling: a tracker may ask for thousands of names.
  if (std::has_single_bit(++facesReplaced_)) {
    Log("FontCache", wxString::Format("Font face \"%s\" is not installed; the default face is used (%zu such requests)",
                                      faceName.Left(100), facesReplaced_));
  }
  return wxString();
}
