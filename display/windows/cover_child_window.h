// A window that a cover owns (a popup or the tooltip). X has no owned
// windows, so the cover closes its children itself when it goes, keeps them
// stacked above itself, hides and shows them with itself and moves its popups
// along when its table moves.
#pragma once

#include <cstdint>

#include <wx/gdicmn.h>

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
  // The cover hid (its table is minimised, shaded or on another workspace)
  // or showed again.
  virtual void CoverShown(bool) {}
  // The cover moved by (dx, dy) with its table: the child keeps its place
  // beside the table.
  virtual void MoveBy(int, int) {}
  // The child's window is open at the screen point (the pointer there is
  // over the child, not the cover).
  virtual bool Covers(wxPoint) const { return false; }
};
