#pragma once
// Text in the Western single-byte code page of the tracker's platform
// (Windows-1252): Latin-1 but for 0x80-0x9F, which hold the euro sign, curly
// quotes, dashes and a few letters instead of control characters.

#include <string_view>

#include <wx/string.h>

// Each byte becomes one character. The five bytes that the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) keep their own value, as the
// platform's own conversion does.
wxString FromWindows1252(std::string_view bytes);
