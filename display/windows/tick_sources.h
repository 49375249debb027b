// Where a cover's tick reads the pointer's screen position and the time. The
// program leaves both empty, which means the real ones; tests and benches hand
// their own to the updater they make, so no process-wide state decides what a
// tick sees.
#pragma once

#include <cstdint>
#include <functional>

#include <wx/gdicmn.h>

struct TickSources {
  // The pointer's screen position now; empty: the GUI library's.
  std::function<wxPoint()> pointer;
  // Milliseconds of one steady clock; empty: the process clock.
  std::function<int64_t()> clock;

  wxPoint Pointer() const;
  int64_t NowMs() const;
};
