#include "display/windows/cover_layout.h"

#include <algorithm>
#include <cmath>

namespace {

int ClampSize(double size) { return std::clamp(TruncToInt(size), kCoverMinSize, kCoverMaxSize); }

}  // namespace

CoverLayout ComputeLayout(const CoverLayoutInput& in) {
  CoverLayout out;
  out.dpiScale = (std::isfinite(in.dpiScale) && in.dpiScale > 0.0) ? in.dpiScale : 1.0;

  // A DPI-unaware table that the system stretches reports unstretched sizes.
  double factor = 1.0;
  if ((in.flags & kCoverDpiTypeMask) == 0 && in.dpiMode == 1 && out.dpiScale > 1.49) factor = out.dpiScale;

  const int cw = ClampSize(in.clientWidth * factor);
  const int ch = ClampSize(in.clientHeight * factor);

  // Without a usable reference size the table itself is the reference.
  double bw = in.baseWidth;
  double bh = in.baseHeight;
  if (in.baseWidth <= 0 || in.baseHeight <= 0) {
    out.baseRefused = true;
    bw = cw;
    bh = ch;
  }

  const double scale = (in.flags & kCoverFitHeight) ? ch / bh : cw / bw;
  // Text is laid out at 96 dpi whatever the screen's resolution, so a point
  // size scaled like the table already gives the table's own pixels; the
  // screen's scale must not shrink it again.
  out.tableScale = out.imageScale = out.fontScale = scale;

  const uint32_t fit = in.flags & (kCoverFitWidth | kCoverFitHeight);
  if (fit == (kCoverFitWidth | kCoverFitHeight)) {
    out.fittedWidth = cw;
    out.fittedHeight = ch;
  } else if (fit == kCoverFitWidth) {
    out.fittedWidth = cw;
    out.fittedHeight = ClampSize(bh / bw * cw);
  } else {
    out.fittedWidth = ClampSize(bw / bh * ch);
    out.fittedHeight = ch;
  }
  out.halfWidth = out.fittedWidth * 0.5;
  out.halfHeight = out.fittedHeight * 0.5;

  const int overlap = std::clamp(in.overlap, 0, kCoverMaxOverlap);
  out.overlapX = out.overlapY = overlap;
  out.x = TruncToInt(in.originX * factor) - overlap;
  out.y = TruncToInt(in.originY * factor) - overlap;
  // The fitted area is the items' unit and may be far larger than the table
  // (a tracker's base size is any ratio); the picture stops at the table's
  // client area plus the overlap, whatever lies beyond it.
  out.width = std::min(std::min(out.fittedWidth, cw) + 2 * overlap, kCoverMaxSize);
  out.height = std::min(std::min(out.fittedHeight, ch) + 2 * overlap, kCoverMaxSize);
  return out;
}
