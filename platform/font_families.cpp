#include "platform/font_families.h"

#include <glib.h>
#include <pango/pangocairo.h>

namespace platform {

std::vector<std::string> InstalledFontFamilies(std::size_t limit) {
  std::vector<std::string> names;
  PangoFontMap* map = pango_cairo_font_map_get_default();
  if (map == nullptr) return names;
  PangoFontFamily** families = nullptr;
  int count = 0;
  pango_font_map_list_families(map, &families, &count);
  for (int i = 0; i < count && names.size() < limit; ++i) {
    if (const char* name = pango_font_family_get_name(families[i])) names.emplace_back(name);
  }
  g_free(families);
  return names;
}

std::string FontFamilyKey(const std::string& name) {
  std::string key;
  key.reserve(name.size());
  for (char c : name) {
    if (c == ' ') continue;
    key.push_back(c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
  }
  return key;
}

}  // namespace platform
