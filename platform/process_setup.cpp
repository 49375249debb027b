#include "platform/process_setup.h"

#include <gdk/gdk.h>
#include <gdk/gdkx.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>

namespace platform {

void UseX11Backend() {
  setenv("GDK_BACKEND", "x11", 1);
  setenv("GDK_SCALE", "1", 1);
  // Everything is drawn with cairo into shared memory; GTK would otherwise
  // probe GLX at start-up and load the whole GL stack (tens of MB, on a fresh
  // server with a software rasteriser) for nothing.
  setenv("GDK_GL", "disable", 1);
}

bool X11DisplayNamed() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}

bool ToolkitOnX11() {
  GdkDisplay* display = gdk_display_get_default();
  return display && GDK_IS_X11_DISPLAY(display);
}

void UseProgramLocale() {
  std::setlocale(LC_ALL, "C");
  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "C.utf8");
}

const char* ExecutablePath() {
  static char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
  path[n > 0 ? n : 0] = '\0';
  return path;
}

}  // namespace platform
