/*
 * Reads an image's width and height from the first bytes of a PNG or BMP file, without decoding
 * pixels, and checks them against a budget for side length and pixel count. PNG is tried first,
 * and BmpSize runs only when PngSize returns nothing.
 */
#include "core/image_header.h"

#include <cstring>

namespace {

std::uint32_t BigEndian32(const unsigned char* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

std::uint32_t LittleEndian32(const unsigned char* p) {
  return std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}

std::uint16_t LittleEndian16(const unsigned char* p) { return std::uint16_t(p[1] << 8 | p[0]); }

std::optional<ImageHeaderSize> PngSize(const unsigned char* bytes, size_t size) {
  static const unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // The signature, then the first chunk, which must be IHDR: length, type, width, height.
  if (size < 24 || std::memcmp(bytes, kSignature, sizeof kSignature) != 0) return std::nullopt;
  if (std::memcmp(bytes + 12, "IHDR", 4) != 0) return std::nullopt;
  // Width is at offset 16 and height at 20, both big-endian; for example, the bytes 00 00 01 00
  // give 256.
  return ImageHeaderSize{BigEndian32(bytes + 16), BigEndian32(bytes + 20)};
}

std::optional<ImageHeaderSize> BmpSize(const unsigned char* bytes, size_t size) {
  // The 14-byte file header, then an info header that starts with its own size.
  if (size < 18 || bytes[0] != 'B' || bytes[1] != 'M') return std::nullopt;
  const std::uint32_t infoSize = LittleEndian32(bytes + 14);
  if (infoSize == 12) {  // the old core header: 16-bit sizes
    if (size < 22) return std::nullopt;
    return ImageHeaderSize{LittleEndian16(bytes + 18), LittleEndian16(bytes + 20)};
  }
  if (size < 26) return std::nullopt;
  // Read as signed 32-bit and then made non-negative; for example, the bytes 00 FF FF FF read as
  // -256 and give 256.
  const std::int64_t width = std::int32_t(LittleEndian32(bytes + 18));
  const std::int64_t height = std::int32_t(LittleEndian32(bytes + 22));
  return ImageHeaderSize{width < 0 ? -width : width, height < 0 ? -height : height};
}

}  // namespace

std::optional<ImageHeaderSize> ReadImageHeaderSize(const unsigned char* bytes, size_t size) {
  if (auto png = PngSize(bytes, size)) return png;
  return BmpSize(bytes, size);
}

bool FitsPixelBudget(const ImageHeaderSize& size, const ImagePixelBudget& budget) {
  // All three limits must hold; for example, 300 by 200 against a side of 256 fails on width even
  // when 60,000 pixels is within the pixel budget.
  return size.width <= budget.side && size.height <= budget.side && size.width * size.height <= budget.pixels;
}
