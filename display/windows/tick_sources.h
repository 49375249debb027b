// Where a cover's tick reads the pointer's screen position and the time. The
// program uses the real ones; tests and benches hand their own to the updater
// they make, so no process-wide state decides what a tick sees.
#pragma once

#include <cstdint>
#include <functional>

#include <wx/gdicmn.h>

struct TickSources {
  // The pointer's screen position now.
  std::function<wxPoint()> pointer;
  // Milliseconds of one steady clock.
  std::function<int64_t()> clock;

  // The GUI library's pointer position and the process clock.
  static TickSources Real();
};
