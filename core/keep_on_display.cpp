/*
 * Picks window and dialog positions that stay on a display: KeepRectOnDisplays and
 * FitDialogOnDisplay work on given rectangles, and the wrappers fetch them from wxDisplay, cut to
 * the desktop work area for dialogs. DisplayKeeper remembers the area given to Place and refits
 * the window into it after each later size change.
 */
#include "core/keep_on_display.h"

#include <algorithm>

#include <wx/display.h>
#include <wx/window.h>

#include "platform/work_area.h"

namespace {

wxPoint Centred(const wxRect& g, const wxSize& size) {
  // A size larger than g yields a position left of or above g.
  return wxPoint(g.x + (g.width - size.x) / 2, g.y + (g.height - size.y) / 2);
}

// Left/top exactly at the edge; right/bottom 2 pixels inside, unless the
// window is too wide for that gap: then it starts at the left/top edge.
int ClampAxis(int pos, int length, int start, int extent) {
  if (pos < start) return start;
  // Example: extent 1920 from 0, length 800 at 1500 gives 1118; length 1919 would give -1, so 0.
  if (pos + length - 1 > start + extent - 1) return std::max(start, start + extent - length - 2);
  return pos;
}

// The geometry of display `index`, display 0 for none.
wxRect DisplayGeometry(int index) {
  return wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetGeometry();
}

}  // namespace

wxPoint KeepRectOnDisplays(wxPoint pos, wxSize size, const std::vector<wxRect>& displays) {
  if (displays.empty()) return pos;
  auto on = std::find_if(displays.begin(), displays.end(), [&](const wxRect& g) { return g.Contains(pos); });
  // Only the top-left corner picks the display; a corner on none centres the window on the first
  // display.
  if (on == displays.end()) return Centred(displays.front(), size);
  const wxRect& g = *on;
  if (g.Contains(wxRect(pos, size))) return pos;
  // Nothing is shrunk here: a window larger than its display ends at that display's left or top
  // edge.
  return wxPoint(ClampAxis(pos.x, size.x, g.x, g.width), ClampAxis(pos.y, size.y, g.y, g.height));
}

void FitDialogOnDisplay(wxPoint& pos, wxSize& size, const wxRect& geometry, bool own_display) {
  size.x = std::min(size.x, geometry.width);
  size.y = std::min(size.y, geometry.height);
  // The size is cut to the area first, so the clamp below always lands inside it.
  if (!own_display) {
    pos = Centred(geometry, size);
    return;
  }
  pos = wxPoint(ClampAxis(pos.x, size.x, geometry.x, geometry.width),
                ClampAxis(pos.y, size.y, geometry.y, geometry.height));
}

void KeepOnDisplay(wxPoint& pos, const wxSize& size) {
  std::vector<wxRect> displays;
  for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) displays.push_back(wxDisplay(i).GetGeometry());
  pos = KeepRectOnDisplays(pos, size, displays);
}

void KeepDialogOnDisplay(wxPoint& pos, wxWindow* window, wxSize& size) {
  // No window, or one on no display, means display 0 and a centred dialog.
  const int index = window ? wxDisplay::GetFromWindow(window) : wxNOT_FOUND;
  FitDialogOnDisplay(pos, size, UsableArea(DisplayGeometry(index), platform::DesktopWorkArea()), index != wxNOT_FOUND);
}

wxRect DisplayGeometryAt(wxPoint point) { return DisplayGeometry(wxDisplay::GetFromPoint(point)); }

wxRect UsableArea(const wxRect& display, const std::optional<platform::ScreenRect>& workArea) {
  if (!workArea) return display;
  const wxRect usable = display.Intersect(wxRect(workArea->x, workArea->y, workArea->width, workArea->height));
  // A work area on another display leaves an empty intersection; the whole display is used then.
  return usable.IsEmpty() ? display : usable;
}

wxRect WorkAreaAt(wxPoint point) { return UsableArea(DisplayGeometryAt(point), platform::DesktopWorkArea()); }

DisplayKeeper::DisplayKeeper(wxWindow* window) : window_(window) {
  window_->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    // After the toolkit has finished this size change; a queued call goes
    // with the window.
    if (!display_.IsEmpty()) window_->CallAfter([this] { Refit(); });
  });
}

namespace {

wxRect Fitted(const wxRect& rect, const wxRect& display) {
  wxPoint pos = rect.GetPosition();
  wxSize size = rect.GetSize();
  FitDialogOnDisplay(pos, size, display, true);
  return wxRect(pos, size);
}

}  // namespace

void DisplayKeeper::Place(wxRect rect, const wxRect& display) {
  display_ = display;
  window_->SetSize(Fitted(rect, display_));
}

void DisplayKeeper::Refit() {
  const wxRect rect = window_->GetRect();
  if (display_.Contains(rect)) return;
  // A size the toolkit will not give up is left alone rather than asked for again.
  const wxRect fitted = Fitted(rect, display_);
  // This SetSize raises another size event and so another Refit, which returns at once when the
  // window lies inside.
  if (fitted != rect) window_->SetSize(fitted);
}
