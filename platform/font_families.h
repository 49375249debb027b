#pragma once
// How fontconfig, the font library under pango, resolves a face name. Needs
// no display. Any thread: fontconfig guards its own configuration, and a call
// asks it afresh (callers keep what they need).

#include <string>

namespace platform {

// The family fontconfig draws a face name in, and whether it knows the name:
// an installed family (compared as fontconfig compares, without case or
// blanks), or a name its configuration gives families of its own ("Arial" is
// drawn in a metric-compatible family where one is installed, "Sans" in the
// default sans-serif). A name it does not know is drawn in its default family.
struct FontFaceMatch {
  std::string family;  // UTF-8; the installed family's own spelling
  bool known = false;
};

// `face` is UTF-8; an empty face is fontconfig's default.
FontFaceMatch MatchFontFace(const std::string& face);

}  // namespace platform
