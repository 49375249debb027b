// Turns left-button releases into click and double-click records.
// A release within 200 ms of its press is a quick click: it waits 200 ms for a
// second quick click, which turns the pair into one double click; a slower
// release is a click at once. Times are 64-bit milliseconds of one clock.
#pragma once

#include <cstdint>
#include <optional>

#include "display/windows/mouse_event.h"

class ClickRule {
 public:
  static constexpr int64_t kQuickClickMs = 200;

  struct ReleaseResult {
    std::optional<MouseEventRecord> record;  // to queue now
    bool timerStarted = false;               // a click now waits for TimerDue
  };

  // A left-button press at nowMs.
  void Press(int64_t nowMs);
  // A left-button release.
  ReleaseResult Release(int x, int y, int control, int64_t nowMs);
  // The waiting click, when its timer has run out by nowMs.
  std::optional<MouseEventRecord> Poll(int64_t nowMs);
  // Forgets the waiting click (the cover window is going away).
  void Reset();

  bool Pending() const { return pending_.has_value(); }
  // When the waiting click is due, if one waits.
  std::optional<int64_t> TimerDue() const;

 private:
  int64_t pressMs_ = 0;
  std::optional<MouseEventRecord> pending_;
  int64_t dueMs_ = 0;
};
