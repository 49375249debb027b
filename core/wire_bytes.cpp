/*
 * Reads one length-prefixed string value; the position advances past its bytes even when they are
 * not valid UTF-8 and the text is cleared.
 */
#include "core/wire_bytes.h"

#include "core/utf8.h"

const uint8_t* ReadUtf8Arg(const uint8_t* p, const uint8_t* end, std::string& text) {
  if (end - p < 2) return nullptr;
  const uint16_t n = GetU16(p);
  p += 2;
  if (end - p < n) return nullptr;
  std::string_view bytes(reinterpret_cast<const char*>(p), n);
  if (IsValidUtf8(bytes))
    text.assign(bytes);
  else
    text.clear();
  return p + n;
}
