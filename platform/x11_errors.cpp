/*
 * Replaces Xlib's error and I/O error handlers with ones that count untrapped errors, hand a
 * formatted line for each of the first kMaxReportedErrors to the sink, and end the process when
 * the connection is lost. A ring of serial ranges, filled by IgnoreXErrorsOf, lets errors of
 * requests from dropped traps pass without being counted or reported. The sink and the count are
 * atomic; the ranges are touched only on the GUI thread.
 */
#include "platform/x11_errors.h"

#include <X11/Xlib.h>
#include <gdk/gdk.h>
#include <gdk/gdkx.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

namespace platform {

namespace {

std::atomic<XProblemSink> g_sink{nullptr};
std::atomic<unsigned long> g_errors{0};

// X calls and their handlers run on the GUI thread only.
struct SerialRange {
  unsigned long first = 1;
  unsigned long last = 0;  // empty
};
// Once all slots are used, the oldest range is overwritten: the 65th call reuses slot 0.
constexpr size_t kIgnoredRanges = 64;
SerialRange g_ignored[kIgnoredRanges];
size_t g_nextIgnored = 0;

// An unused slot (first 1, last 0) matches no serial, since none is both at least 1 and at most 0.
bool Ignored(unsigned long serial) {
  for (const SerialRange& range : g_ignored) {
    if (serial >= range.first && serial <= range.last) return true;
  }
  return false;
}

void Report(const std::string& text) {
  if (XProblemSink sink = g_sink.load()) sink(text);
}

int OnXError(Display* display, XErrorEvent* error) {
  if (Ignored(error->serial)) return 0;
  const unsigned long count = ++g_errors;
  // With the limit at 100, errors 1 to 100 are logged, error 101 logs the note, and later errors
  // are only counted.
  if (count > static_cast<unsigned long>(kMaxReportedErrors) + 1) return 0;
  if (count == static_cast<unsigned long>(kMaxReportedErrors) + 1) {
    Report("X error: further X errors are not logged");
    return 0;
  }
  // Local text only: no request may be made from inside the handler.
  char text[256] = {};
  XGetErrorText(display, error->error_code, text, sizeof text - 1);
  char line[512];
  std::snprintf(line, sizeof line, "X error: %s (request %u.%u, resource 0x%lx, serial %lu)", text,
                static_cast<unsigned>(error->request_code), static_cast<unsigned>(error->minor_code),
                static_cast<unsigned long>(error->resourceid), static_cast<unsigned long>(error->serial));
  Report(line);
  return 0;
}

int OnXIoError(Display* display) {
  const char* name = display ? DisplayString(display) : nullptr;
  Report(std::string("Lost the connection to the X display ") + (name ? name : "(unknown)") + "; exiting");
  // Nothing may touch the display any more, and library shutdown would.
  _exit(1);
}

}  // namespace

bool InstallXErrorHandlers(XProblemSink sink) {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return false;
  g_sink.store(sink);
  XSetErrorHandler(&OnXError);
  XSetIOErrorHandler(&OnXIoError);
  return true;
}

unsigned long XErrorCount() { return g_errors.load(); }

void IgnoreXErrorsOf(unsigned long first, unsigned long last) {
  if (last < first) return;
  g_ignored[g_nextIgnored] = {first, last};
  g_nextIgnored = (g_nextIgnored + 1) % kIgnoredRanges;
}

}  // namespace platform
