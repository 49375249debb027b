#pragma once
// Runs the wx GUI thread's events, for in-process tests that drive real
// windows: posted events, timers and idle work (delayed window deletion).

#include <wx/app.h>
#include <wx/evtloop.h>

#include <chrono>
#include <functional>

namespace wxtest {

// Until `done` holds (true) or `timeout` passes (false).
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  wxGUIEventLoop loop;
  wxEventLoopActivator active(&loop);
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    loop.DispatchTimeout(5);
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
  }
  return true;
}

inline void PumpFor(std::chrono::milliseconds time) {
  const auto end = std::chrono::steady_clock::now() + time;
  PumpUntil([&] { return std::chrono::steady_clock::now() > end; }, time + std::chrono::seconds(1));
}

}  // namespace wxtest
