#pragma once
// Process-wide handlers for X errors. The toolkit's own handlers end the
// program: an error that no trap catches exits with status 1, and a lost
// display exits without a word. These log instead:
//
//   - an X error that no trap catches is reported to the sink (the first
//     kMaxReportedErrors of them, then one line saying the rest go unsaid)
//     and the program goes on;
//   - a lost connection to the display is reported to the sink, which is
//     the last thing the program does: Xlib allows no return from there,
//     so the process then ends with status 1.
//
// Install once the toolkit has opened its display. Calls that expect an
// error keep using an error trap, which takes precedence while it is pushed.

#include <string>

namespace platform {

using XProblemSink = void (*)(const std::string& text);

inline constexpr int kMaxReportedErrors = 100;

// False when the toolkit has no X11 display.
bool InstallXErrorHandlers(XProblemSink sink);

// Untrapped X errors seen so far (reported or not).
unsigned long XErrorCount();

// Requests first..last (serial numbers) were made under a trap that was
// dropped without waiting for the server: their errors may arrive later,
// when the trap is gone, and are then ignored rather than reported. The
// last 64 such ranges are kept.
void IgnoreXErrorsOf(unsigned long first, unsigned long last);

}  // namespace platform
