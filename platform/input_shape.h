#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/screen_rect.h"

namespace platform {

// The part of a premultiplied ARGB32 picture that should take the mouse: every
// pixel with alpha > 0. The result is a list of rectangles in y-x banded order
// (sorted by top, then left; rectangles of one band share top and height, and
// do not overlap), as X's shape extension accepts with YXBanded ordering.
// Rows with the same runs as the row above extend that row's rectangles, so a
// solid block becomes one rectangle. `stride` is the distance between rows in
// bytes; pixels are native-endian uint32 values with alpha in the top byte.
std::vector<ScreenRect> InputShapeFromAlpha(const uint8_t* pixels, int width, int height, int stride);

// The parts of `rects` inside a picture of width x height; empty ones dropped.
std::vector<ScreenRect> ClipToPicture(std::span<const ScreenRect> rects, int width, int height);

// The same shape for a picture of which only the pixels inside `damage`
// changed since the picture whose shape is `previous` (a result of either
// function for a picture of the same size): the old shape is kept outside the
// damage and only the damaged pixels are scanned. Damage outside the picture
// is ignored. The result equals InputShapeFromAlpha of the new picture.
std::vector<ScreenRect> UpdateInputShape(std::span<const ScreenRect> previous, const uint8_t* pixels, int width,
                                         int height, int stride, std::span<const ScreenRect> damage);

}  // namespace platform
