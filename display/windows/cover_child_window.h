// A window that a cover owns (a popup or the tooltip). X has no owned
// windows, so the cover closes its children itself when it goes and keeps
// them stacked above itself.
#pragma once

#include <cstdint>

class CoverChildWindow {
 public:
  virtual ~CoverChildWindow() = default;
  // Draws the child's content again (the render tick, after the cover).
  virtual void Draw() = 0;
  // Destroys the child's window; a closed child does nothing more.
  virtual void Close() = 0;
  // Stacks the child's window directly above `sibling`; returns the id of
  // the child's topmost window (0 when it has none), so the next child can go
  // above it.
  virtual uint32_t RestackAbove(uint32_t sibling) = 0;
};
