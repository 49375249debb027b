/*
 * Tracks one tooltip text through a pending delay and a shown state: OnHover marks hovering
 * between ticks, and Step, run each tick, shows once the delay is due and drops the text after the
 * pointer leaves every tooltip area.
 */
#include "display/windows/tooltip_timeline.h"

TooltipTimeline::Action TooltipTimeline::OnHover(const wxString& text, int64_t nowMs) {
  Action action = Action::None;
  if (text != text_) {
    if (visible_) {
      // Another text while one is shown: replace it without a new delay.
      action = Action::Hide;
      visible_ = false;
      due_ = nowMs;
    } else {
      due_ = nowMs + kDelayMs;
    }
    text_ = text;
  }
  overArea_ = true;
  return action;
}

TooltipTimeline::Action TooltipTimeline::Step(const wxPoint& pointer, bool overItem, int64_t nowMs) {
  if (text_.empty()) return Action::None;
  Action action = Action::None;
  if (due_ && nowMs >= *due_) {
    due_.reset();
    if (overItem) {
      visible_ = true;
      action = Action::Show;
    }
  }
  // Cleared only with no delay pending, no hover since the last tick and a pointer that moved.
  if (!due_ && !overArea_ && pointer != lastPointer_) {
    text_.clear();
    visible_ = false;
    action = Action::Hide;
  }
  lastPointer_ = pointer;
  overArea_ = false;
  return action;
}

void TooltipTimeline::Clear() {
  overArea_ = false;
  visible_ = false;
  due_.reset();
  text_.clear();
  lastPointer_ = wxPoint(-1, -1);
}
