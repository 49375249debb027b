#pragma once

#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include "platform/x11_errors.h"

namespace platform {

// Runs X calls whose errors (a window that went away, a refused picture or
// shared memory segment) must not end the program. Traps nest.
class ErrorTrap {
 public:
  ErrorTrap() : display_(gdk_display_get_default()) {
    gdk_x11_display_error_trap_push(display_);
    first_ = NextRequest(gdk_x11_display_get_xdisplay(display_));
  }
  ~ErrorTrap() {
    if (checked_) return;
    // Not waited for: an error may come after the trap is gone, and then
    // reaches the process-wide handler, which must let it pass.
    gdk_x11_display_error_trap_pop_ignored(display_);
    IgnoreXErrorsOf(first_, NextRequest(gdk_x11_display_get_xdisplay(display_)) - 1);
  }
  // Waits for the server's answer; true when no call failed.
  bool Ok() {
    checked_ = true;
    return gdk_x11_display_error_trap_pop(display_) == 0;
  }
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;

 private:
  GdkDisplay* display_;
  unsigned long first_ = 0;  // serial of the first request under the trap
  bool checked_ = false;
};

}  // namespace platform
