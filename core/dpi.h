#pragma once
// How the process is DPI-aware and the scale of its windows.
//
// On X11 the whole display has one resolution ("Xft.dpi", 96 when unset) and
// windows are never stretched by the system, so the process is always aware
// with one system-wide scale: mode 2 (kDpiAware). Without a reachable display
// the mode is 0 (kDpiNotAware), 96 dpi, scale 1.0.
//
// The state is set once at start-up (GUI thread, before other threads exist)
// and only read afterwards.

#include <cstdint>

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "platform/display_dpi.h"

enum DpiMode : int32_t {
  kDpiNotAware = 0,     // not aware, or not determinable
  kDpiSystemAware = 1,  // aware through the older interface
  kDpiAware = 2,        // aware through the newer interface
};

// Probes the display and sets the state. Start-up, once.
void DetectDpiAwareness();

// Sets the state from a probe result (what DetectDpiAwareness does after
// probing; tests pass their own).
void ApplyDpiProbe(const platform::DisplayDpiProbe& probe);

bool IsDpiAware();
DpiMode GetDpiMode();
// The resolution, where it came from and the scale, e.g. "144 dpi from the X
// server's Xft.dpi resource, scale 1.50", "96 dpi (the X server sets no
// Xft.dpi from 24 to 960), scale 1.00" or "96 dpi (no X display could be
// opened), scale 1.00".
wxString GetDpiStatusText();

// The display's dots per inch (96 in mode 0).
double GetDisplayDpi();

// The scale factor of a window (1.0 = 96 dots per inch). The window (an X
// window id) and the per-monitor flag select nothing on X11, where every
// window has the display's one scale; they are kept so callers say what they
// ask for.
double GetDpiScale(uint32_t window = 0, bool perMonitor = false);

// A length meant in pixels at 96 dots per inch (a dialog's default size, a
// stored size), in the screen's pixels: scaled by GetDpiScale and truncated,
// at most INT_MAX.
int ScaledByDpi(int pixels);
// A length on the screen in pixels at 96 dots per inch, the unit sizes are
// stored in: divided by GetDpiScale and rounded up, so that ScaledByDpi gives
// at least the same length back and a second round trip changes nothing.
int UnscaledByDpi(int pixels);
// The same for both sides of a size.
wxSize ScaledByDpi(wxSize size);
wxSize UnscaledByDpi(wxSize size);

// Logs under "System" "DPI Status: <status text>" and "DPI Scale: <scale, two
// decimals>" (start-up, after DetectDpiAwareness).
void LogDpiState();
