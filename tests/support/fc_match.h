#pragma once
// fontconfig's own answer, from its command-line tool, as the oracle for the
// families the HUD draws faces in. Empty when the tool is missing.

#include <cstdio>
#include <string>

namespace fctest {

// `fc-match -f FORMAT FACE`; the faces come from the tests themselves and
// none holds a quote.
inline std::string FcMatch(const std::string& format, const std::string& face) {
  const std::string command = "fc-match -f '" + format + "' '" + face + "' 2>/dev/null";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string family;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) family += buffer;
  pclose(pipe);
  return family;
}

// The first family name of the font fontconfig picks for a face.
inline std::string FcMatchFamily(const std::string& face) { return FcMatch("%{family[0]}", face); }
// All family names of that font, separated by commas.
inline std::string FcMatchFamilies(const std::string& face) { return FcMatch("%{family}", face); }

// Face names and whether fontconfig knows them (an installed family, without
// case or blanks, or a name its configuration gives families of its own),
// for the tests of every layer that resolves faces.
struct FaceCase {
  const char* face;
  bool known;
};
inline constexpr FaceCase kFaceCases[] = {
    {"DejaVu Sans", true}, {"dejavusans", true},     {"DEJAVU SANS MONO", true}, {"Sans", true},
    {"Monospace", true},   {"Arial", true},          {"Times New Roman", true},  {"No Such Face", false},
    {"DejaVu", false},     {"DejaVu Sans X", false}, {"Dej\xc3\xa0vu", false},   {"../../etc/x", false},
};

}  // namespace fctest
