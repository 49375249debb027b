#pragma once
// The pixel size an image file declares in its first bytes, so that a file can
// be judged before anything is decoded: a decoder allocates what the header
// says, and a small file may claim gigabytes of pixels.

#include <cstddef>
#include <cstdint>
#include <optional>

struct ImageHeaderSize {
  std::int64_t width = 0;
  std::int64_t height = 0;
};

// How many first bytes of a file ReadImageHeaderSize needs.
constexpr size_t kImageHeaderBytes = 26;

// The size declared by a PNG (its IHDR chunk) or BMP (its info header) that
// starts at bytes, the only formats the HUD decodes; nothing for any other
// content or too few bytes. A BMP drawn top-down declares a negative height:
// its magnitude is given.
std::optional<ImageHeaderSize> ReadImageHeaderSize(const unsigned char* bytes, size_t size);

// What a decoded image may have: every real HUD image fits many times over.
struct ImagePixelBudget {
  std::int64_t side = 16384;
  std::int64_t pixels = 24'000'000;
};

bool FitsPixelBudget(const ImageHeaderSize& size, const ImagePixelBudget& budget);
