#include "platform/input_shape.h"

#include <cstring>

namespace platform {

namespace {

struct Run {
  int left;
  int right;  // one past the last pixel
  friend bool operator==(const Run&, const Run&) = default;
};

// The runs of visible pixels of one row, left to right.
void RowRuns(const uint8_t* row, int width, std::vector<Run>& runs) {
  runs.clear();
  int x = 0;
  while (x < width) {
    uint32_t pixel;
    std::memcpy(&pixel, row + static_cast<size_t>(x) * 4, 4);
    if ((pixel >> 24) == 0) {
      ++x;
      continue;
    }
    const int left = x;
    while (x < width) {
      std::memcpy(&pixel, row + static_cast<size_t>(x) * 4, 4);
      if ((pixel >> 24) == 0) break;
      ++x;
    }
    runs.push_back({left, x});
  }
}

}  // namespace

std::vector<ScreenRect> InputShapeFromAlpha(const uint8_t* pixels, int width, int height, int stride) {
  std::vector<ScreenRect> rects;
  if (pixels == nullptr || width <= 0 || height <= 0 || stride < width * 4) return rects;

  std::vector<Run> band;  // runs of the band being grown
  std::vector<Run> row;
  int bandTop = 0;
  size_t bandFirst = 0;  // index in rects of the band's first rectangle
  for (int y = 0; y < height; ++y) {
    RowRuns(pixels + static_cast<size_t>(y) * static_cast<size_t>(stride), width, row);
    if (!row.empty() && row == band) {
      for (size_t i = bandFirst; i < rects.size(); ++i) ++rects[i].height;
      continue;
    }
    band.swap(row);
    bandTop = y;
    bandFirst = rects.size();
    for (const Run& run : band) rects.push_back({run.left, bandTop, run.right - run.left, 1});
  }
  return rects;
}

}  // namespace platform
