/*
 * Reads the display scale from the "Xft.dpi" resource. ProbeDisplayDpi opens the default display
 * and passes its resource string to XftDpiFromResources. That function builds a temporary Xrm
 * database, asks for the resource through the resource manager's matching, and destroys the
 * database again. ParseDpi then accepts only a finite number within the allowed range.
 */
#include "platform/display_dpi.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cmath>
#include <cstdlib>
#include <mutex>

namespace platform {
namespace {

std::optional<double> ParseDpi(const char* text, size_t size) {
  std::string value(text, size);
  // The value's size can include a terminating NUL and trailing blanks, which would otherwise make
  // strtod stop early.
  while (!value.empty() && (value.back() == '\0' || value.back() == ' ' || value.back() == '\t')) {
    value.pop_back();
  }
  if (value.empty()) return std::nullopt;
  char* end = nullptr;
  double dpi = std::strtod(value.c_str(), &end);
  // The whole text must be one number, so "96x" or "abc" give nothing.
  if (end == value.c_str() || *end != '\0' || !std::isfinite(dpi)) return std::nullopt;
  if (dpi < kMinXftDpi || dpi > kMaxXftDpi) return std::nullopt;
  return dpi;
}

}  // namespace

std::optional<double> XftDpiFromResources(const std::string& resources) {
  static std::once_flag init;
  // call_once runs XrmInitialize once even when several threads call here first.
  std::call_once(init, [] { XrmInitialize(); });
  XrmDatabase db = XrmGetStringDatabase(resources.c_str());
  if (db == nullptr) return std::nullopt;
  // The resource manager does the matching, so "Xft*dpi" or "*dpi" count as
  // they do for every other X client.
  char* type = nullptr;
  XrmValue value{};
  std::optional<double> dpi;
  if (XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr) {
    dpi = ParseDpi(value.addr, value.size);
  }
  XrmDestroyDatabase(db);
  return dpi;
}

DisplayDpiProbe ProbeDisplayDpi() {
  DisplayDpiProbe probe;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return probe;
  probe.displayReached = true;
  if (const char* resources = XResourceManagerString(display)) {
    probe.xftDpi = XftDpiFromResources(resources);
  }
  XCloseDisplay(display);
  return probe;
}

}  // namespace platform
