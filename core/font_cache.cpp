#include "core/font_cache.h"

#include <wx/thread.h>

#include <cassert>

FontCache& FontCache::Instance() {
  static FontCache cache;
  return cache;
}

wxFont FontCache::GetFont(int pointSize, int family, int style, int weight, bool underline, const wxString& faceName,
                          font_faces::FaceOrigin faceOrigin) {
  assert(wxIsMainThread() && "fonts are made on the GUI thread only");
  if (family == wxFONTFAMILY_UNKNOWN) family = wxFONTFAMILY_DEFAULT;
  const FontKey key{pointSize, family, style, weight, underline, font_faces::CanonicalFace(faceName, faceOrigin)};
  if (const wxFont* found = fonts_.Find(key)) return *found;
  // This constructor reads a size of 70 (wxDEFAULT) as "the system font's
  // size": a 70-point text is made one point larger and set to its size after.
  const bool legacyDefault = pointSize == wxDEFAULT;
  wxFont font(legacyDefault ? pointSize + 1 : pointSize, static_cast<wxFontFamily>(family),
              static_cast<wxFontStyle>(style), static_cast<wxFontWeight>(weight), underline,
              font_faces::DrawnFamily(key.faceName), wxFONTENCODING_DEFAULT);
  if (legacyDefault) font.SetPointSize(pointSize);
  fonts_.Put(key, font);
  return font;
}

void FontCache::Clear() {
  assert(wxIsMainThread() && "fonts are released on the GUI thread only");
  fonts_.Clear();
}
