/*
 * Clamps a window dimension into 1..kMaxWindowSize, so 0 becomes 1.
 */
#include "platform/window_system.h"

#include <algorithm>

namespace platform {

int ClampWindowSize(int size) { return std::clamp(size, 1, kMaxWindowSize); }

}  // namespace platform
