#pragma once
// A small picture as plain data: premultiplied ARGB32 pixels, row by row, no
// padding. Items that compute their own pixels (the cards panel) hand it to
// a painter; it needs no display and no GUI thread to be made.

#include <cstdint>
#include <vector>

struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // width x height, premultiplied ARGB

  bool IsEmpty() const { return width <= 0 || height <= 0; }
  std::uint32_t At(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};
