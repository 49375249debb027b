#include "platform/input_shape.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

struct Run {
  int left;
  int right;  // one past the last pixel
  friend bool operator==(const Run&, const Run&) = default;
};

uint32_t Alpha(const uint8_t* row, int x) {
  uint32_t pixel;
  std::memcpy(&pixel, row + static_cast<size_t>(x) * 4, 4);
  return pixel >> 24;
}

// Sixteen pixels from x on, four lanes at a time: none of them visible, all
// of them visible. A cover is mostly long stretches of transparent pixels
// and of panels, which these cross sixteen at a time.
using Lanes = uint32_t __attribute__((vector_size(16)));
constexpr Lanes kAlphaLanes = {0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u};
Lanes Load4(const uint8_t* row, int x) {
  Lanes lanes;
  std::memcpy(&lanes, row + static_cast<size_t>(x) * 4, sizeof lanes);
  return lanes;
}
bool NoLane(Lanes lanes) {
  uint64_t halves[2];
  std::memcpy(halves, &lanes, sizeof halves);
  return (halves[0] | halves[1]) == 0;
}
bool NoneVisible16(const uint8_t* row, int x) {
  return NoLane((Load4(row, x) | Load4(row, x + 4) | Load4(row, x + 8) | Load4(row, x + 12)) & kAlphaLanes);
}
bool AllVisible16(const uint8_t* row, int x) {
  // A lane is all ones where its pixel's alpha is 0.
  const Lanes zero = {};
  return NoLane(((Load4(row, x) & kAlphaLanes) == zero) | ((Load4(row, x + 4) & kAlphaLanes) == zero) |
                ((Load4(row, x + 8) & kAlphaLanes) == zero) | ((Load4(row, x + 12) & kAlphaLanes) == zero));
}

// Appends the runs of visible pixels of row pixels [from, to), left to right.
void AppendRowRuns(const uint8_t* row, int from, int to, std::vector<Run>& runs) {
  int x = from;
  while (x < to) {
    while (x + 16 <= to && NoneVisible16(row, x)) x += 16;
    while (x < to && Alpha(row, x) == 0) ++x;
    if (x == to) break;
    const int left = x;
    while (x + 16 <= to && AllVisible16(row, x)) x += 16;
    while (x < to && Alpha(row, x) != 0) ++x;
    runs.push_back({left, x});
  }
}

// Grows y-x banded rectangles row by row: rows with the same runs as the
// row above extend its band, so the result is the same however the rows
// were split up on the way.
class BandWriter {
 public:
  explicit BandWriter(std::vector<ScreenRect>& out) : out_(out) {}

  // Rows [top, bottom) all have `runs`.
  void Rows(int top, int bottom, const std::vector<Run>& runs) {
    if (top >= bottom) return;
    if (!runs.empty() && top == bandBottom_ && runs == band_) {
      for (size_t i = bandFirst_; i < out_.size(); ++i) out_[i].height += bottom - top;
      bandBottom_ = bottom;
      return;
    }
    band_ = runs;
    bandBottom_ = bottom;
    bandFirst_ = out_.size();
    for (const Run& run : runs) out_.push_back({run.left, top, run.right - run.left, bottom - top});
  }

 private:
  std::vector<ScreenRect>& out_;
  std::vector<Run> band_;
  int bandBottom_ = -1;
  size_t bandFirst_ = 0;
};

// One band of a banded shape: rows [top, bottom) with the same runs.
struct Band {
  int top;
  int bottom;
  std::vector<Run> runs;
};

std::vector<Band> BandsOf(std::span<const ScreenRect> rects) {
  std::vector<Band> bands;
  for (const ScreenRect& r : rects) {
    if (r.width <= 0 || r.height <= 0) continue;
    if (bands.empty() || bands.back().top != r.y || bands.back().bottom != r.y + r.height)
      bands.push_back({r.y, r.y + r.height, {}});
    bands.back().runs.push_back({r.x, r.x + r.width});
  }
  return bands;
}

// Sorts runs and joins those that touch or overlap.
void Normalise(std::vector<Run>& runs) {
  std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.left < b.left; });
  size_t kept = 0;
  for (const Run& run : runs) {
    if (kept > 0 && run.left <= runs[kept - 1].right)
      runs[kept - 1].right = std::max(runs[kept - 1].right, run.right);
    else
      runs[kept++] = run;
  }
  runs.resize(kept);
}

}  // namespace

std::vector<ScreenRect> InputShapeFromAlpha(const uint8_t* pixels, int width, int height, int stride) {
  std::vector<ScreenRect> rects;
  if (pixels == nullptr || width <= 0 || height <= 0 || stride < width * 4) return rects;

  BandWriter writer(rects);
  std::vector<Run> row;
  for (int y = 0; y < height; ++y) {
    row.clear();
    AppendRowRuns(pixels + static_cast<size_t>(y) * static_cast<size_t>(stride), 0, width, row);
    writer.Rows(y, y + 1, row);
  }
  return rects;
}

std::vector<ScreenRect> ClipToPicture(std::span<const ScreenRect> rects, int width, int height) {
  std::vector<ScreenRect> clipped;
  for (const ScreenRect& r : rects) {
    const int left = std::max(r.x, 0);
    const int top = std::max(r.y, 0);
    const int right = std::min(r.x + std::max(r.width, 0), width);
    const int bottom = std::min(r.y + std::max(r.height, 0), height);
    if (left < right && top < bottom) clipped.push_back({left, top, right - left, bottom - top});
  }
  return clipped;
}

std::vector<ScreenRect> UpdateInputShape(std::span<const ScreenRect> previous, const uint8_t* pixels, int width,
                                         int height, int stride, std::span<const ScreenRect> damage) {
  if (pixels == nullptr || width <= 0 || height <= 0 || stride < width * 4) return {};

  const std::vector<ScreenRect> clipped = ClipToPicture(damage, width, height);
  if (clipped.empty()) return {previous.begin(), previous.end()};

  const std::vector<Band> bands = BandsOf(previous);
  // Between two neighbouring edges, the old runs and the damaged columns stay the same.
  std::vector<int> edges{0, height};
  for (const Band& band : bands) {
    edges.push_back(std::clamp(band.top, 0, height));
    edges.push_back(std::clamp(band.bottom, 0, height));
  }
  for (const ScreenRect& d : clipped) {
    edges.push_back(d.y);
    edges.push_back(d.y + d.height);
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

  std::vector<ScreenRect> rects;
  BandWriter writer(rects);
  const std::vector<Run> none;
  std::vector<Run> columns;  // damaged columns of the stretch
  std::vector<Run> kept;     // old runs outside the damaged columns
  std::vector<Run> row;
  size_t nextBand = 0;
  for (size_t e = 0; e + 1 < edges.size(); ++e) {
    const int top = edges[e];
    const int bottom = edges[e + 1];
    while (nextBand < bands.size() && bands[nextBand].bottom <= top) ++nextBand;
    const std::vector<Run>& old = nextBand < bands.size() && bands[nextBand].top <= top ? bands[nextBand].runs : none;

    columns.clear();
    for (const ScreenRect& d : clipped)
      if (d.y <= top && d.y + d.height >= bottom) columns.push_back({d.x, d.x + d.width});
    if (columns.empty()) {
      writer.Rows(top, bottom, old);
      continue;
    }
    Normalise(columns);
    kept.clear();
    for (Run run : old) {
      for (const Run& column : columns) {
        if (column.right <= run.left || column.left >= run.right) continue;
        if (column.left > run.left) kept.push_back({run.left, column.left});
        run.left = std::max(run.left, column.right);
        if (run.left >= run.right) break;
      }
      if (run.left < run.right) kept.push_back(run);
    }
    for (int y = top; y < bottom; ++y) {
      row = kept;
      const uint8_t* line = pixels + static_cast<size_t>(y) * static_cast<size_t>(stride);
      for (const Run& column : columns) AppendRowRuns(line, column.left, column.right, row);
      Normalise(row);
      writer.Rows(y, y + 1, row);
    }
  }
  return rects;
}

}  // namespace platform
