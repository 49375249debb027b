#pragma once
// The HUD's cover windows shown on a bench's X server, found by their name.
// Include after everything that uses Bool as a name (Xlib defines it).

#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace bench {

// The top-level windows named "avTableCover" that are viewable.
inline std::vector<Window> CoverWindows(Display* display) {
  std::vector<Window> covers;
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return covers;
  for (unsigned i = 0; i < count; ++i) {
    char* name = nullptr;
    if (XFetchName(display, children[i], &name) && name) {
      XWindowAttributes attributes;
      if (std::string(name) == "avTableCover" && XGetWindowAttributes(display, children[i], &attributes) &&
          attributes.map_state == IsViewable)
        covers.push_back(children[i]);
      XFree(name);
    }
  }
  if (children) XFree(children);
  return covers;
}

}  // namespace bench
