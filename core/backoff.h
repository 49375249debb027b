// When to try again what keeps failing: first after a short wait, then
// after twice the wait before each time, up to a longest wait. A thing that
// never succeeds costs a try now and then, not one per tick. Not thread-safe:
// its owner's lock guards it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

class Backoff {
 public:
  constexpr Backoff(int64_t firstMs, int64_t longestMs) : firstMs_(firstMs), longestMs_(longestMs) {}

  // A try failed at `nowMs`: the next is due after the next wait.
  void Failed(int64_t nowMs) {
    waitMs_ = due_ ? std::min(waitMs_ * 2, longestMs_) : firstMs_;
    due_ = nowMs + waitMs_;
  }
  // Succeeded, or not worth trying again: nothing is due.
  void Reset() { due_.reset(); }
  bool Due(int64_t nowMs) const { return due_ && nowMs >= *due_; }

 private:
  int64_t firstMs_;
  int64_t longestMs_;
  int64_t waitMs_ = 0;
  std::optional<int64_t> due_;
};
