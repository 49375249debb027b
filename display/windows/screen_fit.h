#pragma once
// Keeping our popups and tooltips on the screen. The display rectangles come
// from the GUI library; tests give their own. GUI thread only.

#include <functional>
#include <vector>

#include <wx/gdicmn.h>

// The displays' rectangles, display 0 first.
std::vector<wxRect> DisplayRects();
// Replaces where DisplayRects comes from (nullptr: the GUI library again).
void SetDisplayRectsSource(std::function<std::vector<wxRect>()> source);
// Where a window of `size` at `pos` goes to lie on the display holding `pos`.
wxPoint KeepOnScreen(wxPoint pos, wxSize size);
// `size` shrunk to the display that holds `pos` (display 0 when none does).
wxSize FitOnDisplay(wxPoint pos, wxSize size);
