#pragma once
// The display's resolution as X11 programs agree on it: the "Xft.dpi" entry of
// the X resource database (what desktop settings write when the user scales
// fonts and windows). X never stretches a window, so this one value is the
// scale of every window of the process on every monitor.

#include <optional>
#include <string>

namespace platform {

// The dots per inch that the standard 1.0 scale stands for.
constexpr double kBaseDpi = 96.0;

// The "Xft.dpi" values believed: Xft itself takes any positive number, but one
// outside these is a typing error and would make every item unusable.
constexpr double kMinXftDpi = 24.0;
constexpr double kMaxXftDpi = 960.0;

// The "Xft.dpi" value of a resource database text (the RESOURCE_MANAGER
// string, "name: value" lines); nothing when it is unset, not a number, or
// outside kMinXftDpi to kMaxXftDpi. Needs no display.
std::optional<double> XftDpiFromResources(const std::string& resources);

struct DisplayDpiProbe {
  bool displayReached = false;   // an X display could be opened
  std::optional<double> xftDpi;  // "Xft.dpi" when the display sets it
};

// Asks the X display named by $DISPLAY.
DisplayDpiProbe ProbeDisplayDpi();

}  // namespace platform
