#pragma once
// Keeping windows on a display (GUI thread for the wxDisplay forms).

#include <optional>
#include <vector>

#include <wx/gdicmn.h>

#include "platform/screen_rect.h"

class wxWindow;

// Where a window of `size` at `pos` goes to stay on one of `displays`
// (geometries, display 0 first). On the display that contains `pos`: left
// and top edges are kept exactly, right and bottom with a 2-pixel gap; a
// window already inside stays; one too big for the gap starts at the left
// or top edge. When no display contains `pos`, the window
// is centred on display 0.
wxPoint KeepRectOnDisplays(wxPoint pos, wxSize size, const std::vector<wxRect>& displays);

// For a dialog on display `geometry`: `size` shrinks to the display, then
// the position is clamped as above (even when already inside), or centred
// when the window has no display of its own (`own_display` false).
void FitDialogOnDisplay(wxPoint& pos, wxSize& size, const wxRect& geometry, bool own_display);

// The same, on the machine's displays; a dialog's display is the usable
// area of the window's display (UsableArea).
void KeepOnDisplay(wxPoint& pos, const wxSize& size);
void KeepDialogOnDisplay(wxPoint& pos, wxWindow* window, wxSize& size);

// The geometry of the display that holds `point` (display 0 when none does).
wxRect DisplayGeometryAt(wxPoint point);

// The part of `display` that windows may use: less the panels and toolbars
// that the window manager keeps out of the desktop's `workArea`; the whole
// display when there is no work area or it leaves none of the display.
wxRect UsableArea(const wxRect& display, const std::optional<platform::ScreenRect>& workArea);

// The usable area of the display that holds `point` (display 0 when none
// does), with the desktop's work area as the window manager publishes it now.
wxRect WorkAreaAt(wxPoint point);

// Holds a top-level window wholly on one display once it is placed there.
// A window can grow after it is placed (the window manager adds its frame,
// the toolkit enforces the content's minimum size); on every size change it
// is shrunk to the display and moved back inside, as FitDialogOnDisplay does.
// A member of the window it keeps.
class DisplayKeeper {
 public:
  explicit DisplayKeeper(wxWindow* window);
  DisplayKeeper(const DisplayKeeper&) = delete;
  DisplayKeeper& operator=(const DisplayKeeper&) = delete;

  // Places the window at `rect`, fitted to `display` (a display's geometry
  // or its usable area), and keeps it there.
  void Place(wxRect rect, const wxRect& display);

 private:
  void Refit();

  wxWindow* window_;
  wxRect display_;
};
