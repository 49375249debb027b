#pragma once
// Where the hand viewer goes beside its table, as plain geometry so that it
// can be tested without windows. Called by wdShowHand on the GUI thread.

#include <wx/gdicmn.h>

// The viewer's rectangle (its frame included) for a viewer of `size` beside
// `table` (the table's outer rectangle) inside `area` (the work area of the
// table's display). Its size shrinks to the area, and each side's place is
// moved inside the area (left and top edges may touch the area's, right and
// bottom ones keep 2 pixels inside). It goes right of the table when it fits
// there unmoved, else left of it when it fits there unmoved, else to the side
// where it covers less of the table; when both cover as much, to the left
// unless that place had to move both across and down.
wxRect PlaceViewerBeside(const wxRect& table, wxSize size, const wxRect& area);
