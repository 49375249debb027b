// A window that a cover owns (a popup or the tooltip). X has no owned
// windows, so the cover closes its children itself when it goes and keeps
// them stacked above itself.
#pragma once

#include <cstdint>

class CoverChildWindow {
 public:
  virtual ~CoverChildWindow() = default;
  // Destroys the child's window; a closed child does nothing more.
  virtual void Close() = 0;
  // Stacks the child's window directly above `sibling`; returns the child's
  // window id (0 when it has none), so the next child can go above it.
  virtual uint32_t RestackAbove(uint32_t sibling) = 0;
};
