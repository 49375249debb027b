// Cover geometry over a table window: scales, fitted area and the cover
// rectangle, computed from plain numbers so it runs without any window.
#pragma once

#include <cstdint>

#include "core/hud_codes.h"
#include "display/paint/picture_size.h"

// An overlap beyond this is a configuration mistake, not a wish.
constexpr int kCoverMaxOverlap = 1024;

struct CoverLayoutInput {
  int clientWidth = 0;  // table client area, in the table's own pixels
  int clientHeight = 0;
  int originX = 0;  // client origin on the screen
  int originY = 0;
  int baseWidth = 0;  // reference size of the tracker's layout
  int baseHeight = 0;
  uint32_t flags = 0;     // updater flags
  double dpiScale = 1.0;  // the table window's DPI scale
  int dpiMode = 0;        // the process's DPI mode
  int overlap = 0;        // option "CoverOverlap" when the cover was built
};

struct CoverLayout {
  double dpiScale = 1.0;
  double tableScale = 1.0;
  double fontScale = 1.0;
  double imageScale = 1.0;
  int fittedWidth = kCoverMinSize;
  int fittedHeight = kCoverMinSize;
  double halfWidth = 0.5;  // unit of the items' normalized positions
  double halfHeight = 0.5;
  int overlapX = 0;
  int overlapY = 0;
  int x = 0;  // cover rectangle on the screen
  int y = 0;
  int width = kCoverMinSize;
  int height = kCoverMinSize;
  bool baseRefused = false;  // the base size was unusable; the client size stood in for it
};

// Scales, fitted size and cover rectangle for one table state. Never divides
// by zero and never yields a cover outside kCoverMinSize..kCoverMaxSize, nor
// one larger than the table's client area plus the overlap on every side.
CoverLayout ComputeLayout(const CoverLayoutInput& in);
