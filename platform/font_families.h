#pragma once
// The font families installed for this process's font library (fontconfig,
// as pango sees it), with pango's generic names ("Sans", "Serif",
// "Monospace"). Needs no display. Call it on the GUI thread: pango's default
// font map belongs to the thread that uses it.

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// At most `limit` family names, UTF-8, in the library's order.
std::vector<std::string> InstalledFontFamilies(std::size_t limit);

// The form in which the font library compares family names: ASCII letters
// in lower case, blanks left out ("DejaVu Sans" and "dejavusans" are one).
std::string FontFamilyKey(const std::string& name);

}  // namespace platform
