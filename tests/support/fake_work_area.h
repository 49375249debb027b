// A work area published on the private X server's root as a window manager
// with a toolbar or panel would (_NET_WORKAREA), taken away again when this
// goes. For tests without a window manager, which would publish its own.
// Include after the headers that use Bool as a name (as window_manager.h).
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#undef Bool

namespace xtest {

class FakeWorkArea {
 public:
  FakeWorkArea(long x, long y, long width, long height) : display_(XOpenDisplay(nullptr)) {
    if (!display_) return;
    const long values[4] = {x, y, width, height};
    XChangeProperty(display_, DefaultRootWindow(display_), WorkAreaAtom(), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values), 4);
    XSync(display_, False);
  }
  ~FakeWorkArea() {
    if (!display_) return;
    XDeleteProperty(display_, DefaultRootWindow(display_), WorkAreaAtom());
    XCloseDisplay(display_);
  }
  FakeWorkArea(const FakeWorkArea&) = delete;
  FakeWorkArea& operator=(const FakeWorkArea&) = delete;

  bool Published() const { return display_ != nullptr; }

 private:
  Atom WorkAreaAtom() const { return XInternAtom(display_, "_NET_WORKAREA", False); }
  Display* display_;
};

}  // namespace xtest
