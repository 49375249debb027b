/*
 * Gives the display rectangles, from a source set by SetDisplayRectsSource or else from wxDisplay,
 * and places or shrinks windows with them; when no display is reported, the position and size pass
 * through unchanged.
 */
#include "display/windows/screen_fit.h"

#include <algorithm>
#include <mutex>

#include <wx/display.h>

#include "core/keep_on_display.h"

namespace {

std::function<std::vector<wxRect>()>& Source() {
  static std::function<std::vector<wxRect>()> source;
  return source;
}

}  // namespace

std::vector<wxRect> DisplayRects() {
  if (Source()) return Source()();
  std::vector<wxRect> rects;
  for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) rects.push_back(wxDisplay(i).GetGeometry());
  return rects;
}

void SetDisplayRectsSource(std::function<std::vector<wxRect>()> source) { Source() = std::move(source); }

wxPoint KeepOnScreen(wxPoint pos, wxSize size) {
  const std::vector<wxRect> displays = DisplayRects();
  if (displays.empty()) return pos;
  return KeepRectOnDisplays(pos, size, displays);
}

wxSize FitOnDisplay(wxPoint pos, wxSize size) {
  const std::vector<wxRect> displays = DisplayRects();
  if (displays.empty()) return size;
  wxRect display = displays.front();
  for (const wxRect& d : displays)
    if (d.Contains(pos)) {
      display = d;
      break;
    }
  // Each side is clamped on its own: 5000 x 900 at a point on a 3840 x 2160 display gives 3840 x
  // 900.
  return wxSize(std::min(size.x, display.width), std::min(size.y, display.height));
}
