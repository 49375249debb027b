/*
 * Measures time since start-up on steady_clock in nanoseconds. InitClock records the start and
 * then raises a flag, and every reader returns 0 until it sees that flag.
 */
#include "core/process_clock.h"

#include <atomic>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<bool> g_started{false};
std::atomic<int64_t> g_start_ns{0};

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

}  // namespace

void InitClock() {
  g_start_ns.store(NowNs());
  // The start is stored before the flag, so a reader whose acquire load sees true also sees the
  // start.
  g_started.store(true);
}

double ElapsedSeconds() {
  if (!g_started.load(std::memory_order_acquire)) return 0.0;
  return static_cast<double>(NowNs() - g_start_ns.load(std::memory_order_relaxed)) * 1e-9;
}

int64_t ElapsedMs() {
  if (!g_started.load(std::memory_order_acquire)) return 0;
  // Integer division truncates: 1.9999 ms reads as 1.
  return (NowNs() - g_start_ns.load(std::memory_order_relaxed)) / 1000000;
}

double ClockSeconds() {
  if (!g_started.load(std::memory_order_acquire)) return 0.0;
  // steady_clock's epoch is unspecified, so this reading is meaningful only in differences.
  return static_cast<double>(NowNs()) * 1e-9;
}

wxString FormatDuration(double seconds) {
  if (seconds == 0.0) return "-";
  if (seconds > 60.0) return wxString::Format("%.2fm", seconds / 60.0);
  if (seconds > 1.0) return wxString::Format("%.2fs", seconds);
  // "%.f" prints no decimals: 0.0154 s gives "15ms". Negative values fall through to the last
  // form.
  if (seconds > 0.001) return wxString::Format("%.fms", seconds * 1000.0);
  return wxString::Format("%.4fms", seconds * 1000.0);
}

void ResetClockForTests() {
  g_started.store(false);
  g_start_ns.store(0);
}
