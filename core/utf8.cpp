/*
 * Decodes and encodes UTF-8 by hand. Utf8CharLength checks and decodes one character, and
 * IsValidUtf8 walks a string with it. AppendUtf8 encodes one code point, and Utf8PrefixLength cuts
 * text on a character boundary.
 */
#include "core/utf8.h"

#include <cstdint>

size_t Utf8CharLength(std::string_view bytes, size_t at, char32_t* code) {
  if (at >= bytes.size()) return 0;
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data()) + at;
  const size_t left = bytes.size() - at;
  const uint8_t c = p[0];
  if (c < 0x80) {
    *code = c;
    return 1;
  }
  size_t extra;
  char32_t value;
  // Narrowing the second byte's range per lead byte rejects overlong forms, surrogates and values
  // above U+10FFFF before decoding; for example, E0 80 80 fails because 0x80 is below 0xA0.
  uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  // 0xC0 and 0xC1 could only start overlong two-byte forms, so two-byte leads begin at 0xC2.
  if (c >= 0xC2 && c <= 0xDF) {
    extra = 1;
    value = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    extra = 2;
    value = c & 0x0F;
    if (c == 0xE0)
      lo = 0xA0;  // overlong
    else if (c == 0xED)
      hi = 0x9F;  // surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    extra = 3;
    value = c & 0x07;
    if (c == 0xF0)
      lo = 0x90;  // overlong
    else if (c == 0xF4)
      hi = 0x8F;  // above U+10FFFF
  } else {
    return 0;
  }
  // left counts the lead byte, so it must exceed extra; for example, E2 82 at the end gives left 2
  // and extra 2, and so 0.
  if (left <= extra) return 0;
  if (p[1] < lo || p[1] > hi) return 0;
  for (size_t i = 1; i <= extra; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    // Example: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    value = (value << 6) | (p[i] & 0x3F);
  }
  *code = value;
  return extra + 1;
}

bool IsValidUtf8(std::string_view bytes) {
  char32_t code = 0;
  for (size_t at = 0; at < bytes.size();) {
    const size_t length = Utf8CharLength(bytes, at, &code);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    // Example: U+00E9 gives 0xC3 and then 0xA9.
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

size_t Utf8PrefixLength(std::string_view text, size_t max_bytes) {
  if (text.size() <= max_bytes) return text.size();
  size_t n = max_bytes;
  // Step back over continuation bytes to the start of the cut character.
  while (n > 0 && (static_cast<uint8_t>(text[n]) & 0xC0) == 0x80) --n;
  return n;
}
