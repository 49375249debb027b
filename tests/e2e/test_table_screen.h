// What the end-to-end tests over a test table share: the table every test
// opens, and what is on the screen (the root's top-level windows, xdotool).
// Include last: Xlib defines Bool, which the command arguments use as a name.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/x_test_server.h"
#undef Bool

namespace e2e {

// The table: 600 x 400 at (100, 100), dark green.
constexpr int kTableX = 100, kTableY = 100, kTableW = 600, kTableH = 400;
constexpr unsigned long kTableColour = 0x2E7D32;

// A table there, dark green or of the colour `rgb` (0xRRGGBB).
inline std::unique_ptr<xtest::TestTable> StartTestTable(unsigned long rgb = kTableColour) {
  char colour[8];
  std::snprintf(colour, sizeof colour, "%06lX", rgb & 0xFFFFFF);
  return std::make_unique<xtest::TestTable>(
      std::vector<std::string>{"--geometry",
                               std::to_string(kTableW) + "x" + std::to_string(kTableH) + "+" + std::to_string(kTableX) +
                                   "+" + std::to_string(kTableY),
                               "--colour", colour});
}

// Pixels of one colour (0xRRGGBB; a byte of alpha above it is ignored, as
// the screen has none) over the table, from one screenshot.
inline int PixelsOverTable(unsigned long rgb) {
  const std::vector<unsigned long> pixels = xtest::ScreenPixels(kTableX, kTableY, kTableW, kTableH);
  return int(std::count(pixels.begin(), pixels.end(), rgb & 0xFFFFFFu));
}

// The centre of the pixels of one colour over the table, on the screen, with
// its fractions (a panel moved by whole pixels moves it by as much); nothing
// when the colour does not show.
struct ScreenPlace {
  double x = 0, y = 0;
};
inline std::optional<ScreenPlace> CentreOverTable(unsigned long rgb) {
  const std::vector<unsigned long> pixels = xtest::ScreenPixels(kTableX, kTableY, kTableW, kTableH);
  double sumX = 0, sumY = 0, count = 0;
  for (size_t i = 0; i < pixels.size(); ++i) {
    if (pixels[i] != (rgb & 0xFFFFFFu)) continue;
    sumX += double(i % kTableW);
    sumY += double(i / kTableW);
    ++count;
  }
  if (count == 0) return std::nullopt;
  return ScreenPlace{kTableX + sumX / count, kTableY + sumY / count};
}

// One child of the root window, as the window manager would see it.
struct TopWindow {
  Window id = 0;
  std::string name;       // WM_NAME, empty when unset
  std::string className;  // WM_CLASS class, empty when unset
  int x = 0, y = 0, width = 0, height = 0;
  bool mapped = false;
  bool overrideRedirect = false;
  int stackIndex = 0;  // among the root's children, bottom first
};

// The root's children, bottom first.
inline std::vector<TopWindow> TopWindows() {
  std::vector<TopWindow> found;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return found;
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, root, &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes a;
      if (!XGetWindowAttributes(display, children[i], &a)) continue;
      TopWindow w{children[i], "", "", a.x, a.y, a.width, a.height, a.map_state == IsViewable, a.override_redirect != 0,
                  int(i)};
      char* name = nullptr;
      if (XFetchName(display, children[i], &name) && name) {
        w.name = name;
        XFree(name);
      }
      XClassHint hint{};
      if (XGetClassHint(display, children[i], &hint)) {
        if (hint.res_class) w.className = hint.res_class;
        if (hint.res_name) XFree(hint.res_name);
        if (hint.res_class) XFree(hint.res_class);
      }
      found.push_back(std::move(w));
    }
    if (children) XFree(children);
  }
  XCloseDisplay(display);
  return found;
}

// The root's children of one title, bottom first.
inline std::vector<TopWindow> WindowsNamed(const std::string& title) {
  std::vector<TopWindow> named;
  for (TopWindow& w : TopWindows())
    if (w.name == title) named.push_back(std::move(w));
  return named;
}

// The first mapped root child of one title, bottom first; nothing when none is mapped.
inline std::optional<TopWindow> MappedWindow(const std::string& title) {
  for (const TopWindow& w : WindowsNamed(title))
    if (w.mapped) return w;
  return std::nullopt;
}

// A tooltip window of ours is on the screen.
inline bool TooltipShown() { return MappedWindow("Ardentview3TableTooltip").has_value(); }

// Ids of the visible windows named exactly `title`, one per line (no line end
// after the last): what xdotool finds, toolkit dialogs included.
inline std::string VisibleWindowIds(const std::string& title) {
  std::string ids;
  if (FILE* pipe = popen(("xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null").c_str(), "r")) {
    char chunk[256];
    while (size_t n = fread(chunk, 1, sizeof chunk, pipe)) ids.append(chunk, n);
    pclose(pipe);
  }
  while (!ids.empty() && (ids.back() == '\n' || ids.back() == '\r')) ids.pop_back();
  return ids;
}

// Sets "Xft.dpi" on the test's X server, as a desktop's settings do; a HUD
// started afterwards reads it. The server keeps it (it never resets) until
// the test sets it again.
inline bool SetXftDpi(int dpi) {
  return std::system(("echo 'Xft.dpi: " + std::to_string(dpi) + "' | xrdb -nocpp -merge").c_str()) == 0;
}

// Runs xdotool with the arguments, quietly; true when it succeeded.
inline bool Xdotool(const std::string& args) {
  return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace e2e
