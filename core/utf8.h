#pragma once
// UTF-8 checks used by the wire format and by text decoding.

#include <cstddef>
#include <string>
#include <string_view>

// True when the bytes are well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// The length in bytes of the well-formed UTF-8 character that starts at
// `at` (1 to 4), with its code point in `code`; 0 when the bytes there are
// not one (a stray continuation byte, an overlong form, a surrogate, a cut
// sequence, anything above U+10FFFF), `code` then unchanged.
size_t Utf8CharLength(std::string_view bytes, size_t at, char32_t* code);

// `code` (at most U+10FFFF, no surrogate) as UTF-8, appended to `out`.
void AppendUtf8(std::string& out, char32_t code);

// The longest prefix of valid UTF-8 `text` that is at most `max_bytes` long
// and does not split a character.
size_t Utf8PrefixLength(std::string_view text, size_t max_bytes);
