/*
 * Press stores the press time; Release sorts each release by its elapsed time and by whether a
 * click already waits, and Poll hands the waiting click out once dueMs_ has passed, so the caller
 * polls at TimerDue.
 */
#include "display/windows/click_rule.h"

void ClickRule::Press(int64_t nowMs) { pressMs_ = nowMs; }

ClickRule::ReleaseResult ClickRule::Release(int x, int y, int control, int64_t nowMs) {
  ReleaseResult result;
  const int64_t elapsed = nowMs - pressMs_;
  // A clock that went backwards cannot prove a quick click.
  const bool quick = elapsed >= 0 && elapsed <= kQuickClickMs;
  if (!quick) {
    pending_.reset();
    result.record = MouseEventRecord{kMouseClick, x, y, control};
    return result;
  }
  // A quick click still waiting turns, with this quick one, into a single double click.
  if (pending_) {
    pending_.reset();
    result.record = MouseEventRecord{kMouseDoubleClick, x, y, control};
    return result;
  }
  // E.g. press at 1000 and release at 1150: elapsed 150 is quick, so the click waits and Poll
  // returns it from 1350 on.
  pending_ = MouseEventRecord{kMouseClick, x, y, control};
  dueMs_ = nowMs + kQuickClickMs;
  result.timerStarted = true;
  return result;
}

std::optional<MouseEventRecord> ClickRule::Poll(int64_t nowMs) {
  if (!pending_ || nowMs < dueMs_) return std::nullopt;
  std::optional<MouseEventRecord> record = pending_;
  pending_.reset();
  return record;
}

void ClickRule::Reset() { pending_.reset(); }

std::optional<int64_t> ClickRule::TimerDue() const {
  if (!pending_) return std::nullopt;
  return dueMs_;
}
