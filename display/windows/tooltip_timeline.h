// When a cover shows and hides its tooltip. A tooltip appears at the first
// tick at least 750 ms after the pointer came onto an item with a tooltip
// text, if the pointer is still over that item; it moves at once to another
// item with a different text while one is shown; it goes when the pointer
// moves over no tooltip area. Times are 64-bit milliseconds of one clock.
#pragma once

#include <cstdint>
#include <optional>

#include <wx/gdicmn.h>
#include <wx/string.h>

class TooltipTimeline {
 public:
  static constexpr int64_t kDelayMs = 750;

  enum class Action { None, Show, Hide };

  // A move event found the pointer over an item with this non-empty text.
  // Returns Hide when the tooltip on screen must go now.
  Action OnHover(const wxString& text, int64_t nowMs);

  // One tick. pointer: screen position now; overItem: the pointer lies on the
  // item that gave the text.
  Action Step(const wxPoint& pointer, bool overItem, int64_t nowMs);

  // Forgets everything (the cover is going away).
  void Clear();

  const wxString& Text() const { return text_; }
  bool Visible() const { return visible_; }
  std::optional<int64_t> Due() const { return due_; }

 private:
  bool overArea_ = false;
  bool visible_ = false;
  std::optional<int64_t> due_;
  wxString text_;
  wxPoint lastPointer_{-1, -1};
};
