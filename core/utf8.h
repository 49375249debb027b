#pragma once
// UTF-8 checks used by the wire format and by text decoding.

#include <cstddef>
#include <string_view>

// True when the bytes are well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// The longest prefix of valid UTF-8 `text` that is at most `max_bytes` long
// and does not split a character.
size_t Utf8PrefixLength(std::string_view text, size_t max_bytes);
