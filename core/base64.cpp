/*
 * Turns base64 text into bytes. Line breaks are stripped first. Each group of four characters is
 * then mapped through Sextet to six-bit values and packed into up to three bytes; an "=" in a
 * group's third or fourth place drops the matching byte.
 */
#include "core/base64.h"

#include <cstdint>
#include <vector>

namespace {

int Sextet(wxUniChar c) {
  const uint32_t v = c.GetValue();
  if (v >= 'A' && v <= 'Z') return static_cast<int>(v - 'A');
  if (v >= 'a' && v <= 'z') return static_cast<int>(v - 'a') + 26;
  if (v >= '0' && v <= '9') return static_cast<int>(v - '0') + 52;
  if (v == '+') return 62;
  return 63;
}

}  // namespace

SharedBuffer DecodeBase64(const wxString& text) {
  // Line breaks are removed slice by slice so that a large payload is
  // never worked on whole.
  constexpr size_t kSlice = 10240;
  wxString clean;
  clean.reserve(text.length());
  for (size_t from = 0; from < text.length(); from += kSlice) {
    wxString slice = text.substr(from, kSlice);
    slice.Replace("\r", "");
    slice.Replace("\n", "");
    clean += slice;
  }

  std::vector<uint8_t> bytes;
  bytes.reserve(clean.length() / 4 * 3 + 3);
  const size_t length = clean.length();
  for (size_t i = 0; i < length; i += 4) {
    wxUniChar c[4];
    // A short final group is filled with "A", which adds only zero bits.
    for (size_t k = 0; k < 4; ++k) c[k] = i + k < length ? clean[i + k] : wxUniChar('A');
    const int first = Sextet(c[0]), second = Sextet(c[1]), third = Sextet(c[2]), fourth = Sextet(c[3]);
    // The high six bits come from the first sextet and the low two from the second; for example,
    // sextets 19 and 22 give 19*4+22/16 = 77.
    bytes.push_back(static_cast<uint8_t>(first * 4 + second / 16));
    if (c[2] != '=') bytes.push_back(static_cast<uint8_t>((second * 16 + third / 4) % 256));
    if (c[3] != '=') bytes.push_back(static_cast<uint8_t>((third * 64 + fourth) % 256));
  }
  if (bytes.empty()) return SharedBuffer();
  return SharedBuffer(std::move(bytes));
}
