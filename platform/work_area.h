#pragma once

// The desktop's work area: the part of the screen the window manager leaves
// to ordinary windows once its panels, docks and toolbars have taken theirs
// (the root window's _NET_WORKAREA for the current desktop). Dialogs of ours
// are kept inside it on every display; the toolkit's own client area of a
// display applies the work area to the primary display only, so a panel on
// a second display would still hide a dialog's bottom. GUI thread only.

#include <optional>
#include <span>

#include "platform/screen_rect.h"

namespace platform {

// The work area of `desktop` from the _NET_WORKAREA values (x, y, width,
// height per desktop, desktop 0 first); nothing when the values hold no
// usable rectangle for it.
std::optional<ScreenRect> WorkAreaOfDesktop(std::span<const long> values, long desktop);

// The current desktop's work area on the GUI toolkit's X display; nothing
// without a display or a window manager that publishes one.
std::optional<ScreenRect> DesktopWorkArea();

}  // namespace platform
