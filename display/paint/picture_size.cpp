/*
 * Clamps before truncating, because casting an out-of-range double to int is undefined behaviour.
 */
#include "display/paint/picture_size.h"

#include <algorithm>
#include <cmath>

int TruncToInt(double value) {
  if (std::isnan(value)) return 0;
  constexpr double kBound = 1e9;
  return static_cast<int>(std::clamp(value, -kBound, kBound));
}
