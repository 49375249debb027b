#pragma once
// Little-endian byte access and the string value codec of the wire format.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

inline uint8_t* PutU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  return p + 2;
}

inline uint8_t* PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
  return p + 4;
}

inline uint8_t* PutF64(uint8_t* p, double v) {
  const uint64_t bits = std::bit_cast<uint64_t>(v);
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(bits >> (8 * i));
  return p + 8;
}

inline uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

inline uint32_t GetU32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

inline double GetF64(const uint8_t* p) {
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= uint64_t{p[i]} << (8 * i);
  return std::bit_cast<double>(bits);
}

// Write a string value: uint16 byte count, then the bytes (at most 65,535;
// callers keep to that). Returns the position after them.
inline uint8_t* WriteUtf8Arg(uint8_t* p, std::string_view utf8) {
  const uint16_t n = static_cast<uint16_t>(utf8.size());
  p = PutU16(p, n);
  if (n) std::memcpy(p, utf8.data(), n);
  return p + n;
}

// Read a string value whose bytes must end at or before `end`. Bytes that
// are not valid UTF-8 give an empty text. Returns the position after the
// value, or nullptr when it runs past `end`.
const uint8_t* ReadUtf8Arg(const uint8_t* p, const uint8_t* end, std::string& text);
