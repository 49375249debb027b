#include "platform/work_area.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include <vector>

namespace platform {
namespace {

// The CARDINAL values of a root window property; empty when it is unset.
// Xlib hands 32-bit values back as longs.
std::vector<long> RootCardinals(Display* display, const char* name) {
  std::vector<long> values;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // A handful of desktops is usual; 1024 values cover 256 of them.
  if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, name, False), 0, 1024, False,
                         XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
      type == XA_CARDINAL && format == 32 && data) {
    const long* longs = reinterpret_cast<const long*>(data);
    values.assign(longs, longs + count);
  }
  if (data) XFree(data);
  return values;
}

}  // namespace

std::optional<ScreenRect> WorkAreaOfDesktop(std::span<const long> values, long desktop) {
  if (values.size() < 4) return std::nullopt;
  // A window manager may list one area for every desktop.
  const size_t desktops = values.size() / 4;
  const size_t first = desktop > 0 && static_cast<size_t>(desktop) < desktops ? static_cast<size_t>(desktop) * 4 : 0;
  const ScreenRect area{int(values[first]), int(values[first + 1]), int(values[first + 2]), int(values[first + 3])};
  if (area.width <= 0 || area.height <= 0) return std::nullopt;
  return area;
}

std::optional<ScreenRect> DesktopWorkArea() {
  GdkDisplay* gdkDisplay = gdk_display_get_default();
  if (!gdkDisplay || !GDK_IS_X11_DISPLAY(gdkDisplay)) return std::nullopt;
  Display* display = gdk_x11_display_get_xdisplay(gdkDisplay);
  const std::vector<long> current = RootCardinals(display, "_NET_CURRENT_DESKTOP");
  return WorkAreaOfDesktop(RootCardinals(display, "_NET_WORKAREA"), current.empty() ? 0 : current.front());
}

}  // namespace platform
