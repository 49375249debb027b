#pragma once
// The first bytes of image files that declare a size of the test's choosing:
// a few hundred bytes can claim gigabytes of pixels, as a hostile data folder
// may, with no large file stored anywhere.

#include <cstdint>
#include <string>

namespace image_headers {

inline void PutBigEndian32(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += char((value >> shift) & 0xff);
}

inline void PutLittleEndian32(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift <= 24; shift += 8) out += char((value >> shift) & 0xff);
}

inline std::uint32_t Crc32(const std::string& bytes) {
  std::uint32_t crc = 0xffffffffu;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A PNG signature and a well-formed IHDR chunk (8-bit RGBA) for width x height,
// then filler: what a decoder reads before it allocates the pixels.
inline std::string Png(std::uint32_t width, std::uint32_t height) {
  std::string chunk = "IHDR";
  PutBigEndian32(chunk, width);
  PutBigEndian32(chunk, height);
  chunk += std::string("\x08\x06\x00\x00\x00", 5);
  std::string out = "\x89PNG\r\n\x1a\n";
  PutBigEndian32(out, 13);
  out += chunk;
  PutBigEndian32(out, Crc32(chunk));
  return out + std::string(300, '\0');
}

// A BMP file header and a 40-byte info header (24 bits, uncompressed); a
// negative height is a picture stored top-down.
inline std::string Bmp(std::int32_t width, std::int32_t height) {
  std::string out = "BM";
  PutLittleEndian32(out, 54);
  PutLittleEndian32(out, 0);
  PutLittleEndian32(out, 54);
  PutLittleEndian32(out, 40);
  PutLittleEndian32(out, std::uint32_t(width));
  PutLittleEndian32(out, std::uint32_t(height));
  out += std::string("\x01\x00\x18\x00", 4);
  return out + std::string(300, '\0');
}

}  // namespace image_headers
