/*
 * Keeps one process-wide DPI state that ApplyDpiProbe fills from a display probe and that every
 * getter reads. A probe that reached no display resets the state to its defaults. A probe that
 * reached one sets kDpiAware and the probe's Xft.dpi, or the base dpi when the probe has none.
 * GetDpiScale divides that dpi by the base, and the scaling helpers multiply or divide pixel
 * lengths by it, clamped into int range.
 */
#include "core/dpi.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/log.h"

namespace {

// The defaults are the no-display state: ApplyDpiProbe resets by assigning a fresh DpiState.
struct DpiState {
  bool aware = false;
  DpiMode mode = kDpiNotAware;
  bool fromXftDpi = false;  // the X server's "Xft.dpi", not the default
  double dpi = platform::kBaseDpi;
};

// A function-local static exists from its first use, whatever order static initialisers run in.
DpiState& State() {
  static DpiState state;
  return state;
}

}  // namespace

void DetectDpiAwareness() { ApplyDpiProbe(platform::ProbeDisplayDpi()); }

void ApplyDpiProbe(const platform::DisplayDpiProbe& probe) {
  DpiState& s = State();
  if (!probe.displayReached) {
    // Clears any earlier probe's values, so a second probe that fails leaves nothing stale.
    s = DpiState{};
    return;
  }
  s.aware = true;
  s.mode = kDpiAware;
  s.fromXftDpi = probe.xftDpi.has_value();
  s.dpi = probe.xftDpi.value_or(platform::kBaseDpi);
}

bool IsDpiAware() { return State().aware; }

DpiMode GetDpiMode() { return State().mode; }

wxString GetDpiStatusText() {
  const DpiState& s = State();
  wxString source;
  if (s.fromXftDpi) {
    source = " from the X server's Xft.dpi resource";
  } else if (s.aware) {
    source =
        wxString::Format(" (the X server sets no Xft.dpi from %g to %g)", platform::kMinXftDpi, platform::kMaxXftDpi);
  } else {
    source = " (no X display could be opened)";
  }
  // For example, 144 dpi over a base of 96 prints scale 1.50.
  return wxString::Format("%g dpi%s, scale %.2f", s.dpi, source, GetDpiScale());
}

double GetDisplayDpi() { return State().dpi; }

double GetDpiScale(uint32_t /*window*/, bool /*perMonitor*/) {
  // After a reset the dpi is the base anyway, so the ratio would also be 1.0.
  if (State().mode == kDpiNotAware) return 1.0;
  return State().dpi / platform::kBaseDpi;
}

namespace {

// Clamps before the cast, because converting a double outside int range to int is undefined.
int SaturatedInt(double value) {
  return static_cast<int>(
      std::clamp(value, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

}  // namespace

// Truncates: at scale 1.25, 101 becomes 126.25 and then 126.
int ScaledByDpi(int pixels) { return SaturatedInt(pixels * GetDpiScale()); }

// At scale 1.25, 126 gives 100.8, rounded up to 101, which ScaledByDpi turns back into 126.
int UnscaledByDpi(int pixels) {
  // Less a hair, so that a quotient a rounding error above a whole number is
  // not rounded up past it.
  return SaturatedInt(std::ceil(pixels / GetDpiScale() - 1e-9));
}

wxSize ScaledByDpi(wxSize size) { return wxSize(ScaledByDpi(size.x), ScaledByDpi(size.y)); }

wxSize UnscaledByDpi(wxSize size) { return wxSize(UnscaledByDpi(size.x), UnscaledByDpi(size.y)); }

void LogDpiState() {
  Log("System", "DPI Status: " + GetDpiStatusText());
  // The arguments select nothing on this platform.
  Log("System", wxString::Format("DPI Scale: %.2f", GetDpiScale(0, true)));
}
