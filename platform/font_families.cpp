#include "platform/font_families.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <vector>

namespace platform {

namespace {

struct PatternRelease {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternRelease>;

const FcChar8* Utf8(const std::string& s) { return reinterpret_cast<const FcChar8*>(s.c_str()); }

// Whether fontconfig takes two family names for one: ASCII case and blanks
// do not count.
bool SameFamily(const std::string& a, const std::string& b) {
  const auto folded = [](const std::string& name) {
    std::string key;
    for (char c : name) {
      if (c != ' ') key.push_back(c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
    }
    return key;
  };
  return folded(a) == folded(b);
}

// The families of a pattern, in order.
std::vector<std::string> Families(FcPattern* pattern) {
  std::vector<std::string> families;
  FcChar8* family = nullptr;
  for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &family) == FcResultMatch; ++i)
    families.emplace_back(reinterpret_cast<const char*>(family));
  return families;
}

// A pattern asking for `face` (no family when empty), with the families the
// configuration substitutes for it.
PatternPtr SubstitutedPattern(const std::string& face) {
  PatternPtr pattern(FcPatternCreate());
  if (!pattern) return pattern;
  if (!face.empty()) FcPatternAddString(pattern.get(), FC_FAMILY, Utf8(face));
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  return pattern;
}

}  // namespace

FontFaceMatch MatchFontFace(const std::string& face) {
  FontFaceMatch match;
  PatternPtr pattern = SubstitutedPattern(face);
  if (!pattern) return match;
  FcResult result = FcResultNoMatch;
  PatternPtr font(FcFontMatch(nullptr, pattern.get(), &result));
  if (!font) return match;
  const std::vector<std::string> fontFamilies = Families(font.get());
  if (fontFamilies.empty()) return match;
  // A font may carry several family names ("DejaVu Sans" and "DejaVu Sans
  // Condensed"): the one asked for is the one that finds it again.
  for (const std::string& family : fontFamilies) {
    if (!face.empty() && SameFamily(family, face)) {
      match.family = family;
      match.known = true;
      return match;
    }
  }
  match.family = fontFamilies.front();
  if (face.empty()) return match;
  // A name the configuration has no rule for keeps its place at the head of
  // the default families; a known one is replaced or followed by its own.
  // The default families are the same for every name: looked up once, as a
  // tracker may send thousands of made-up names.
  static const std::vector<std::string> defaults = Families(SubstitutedPattern(std::string()).get());
  std::vector<std::string> unknown = defaults;
  unknown.insert(unknown.begin(), face);
  match.known = Families(pattern.get()) != unknown;
  return match;
}

}  // namespace platform
