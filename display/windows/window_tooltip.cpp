#include "display/windows/window_tooltip.h"

#include <algorithm>
#include <vector>

#include <wx/settings.h>

#include "core/log.h"
#include "display/render/render_pipeline.h"
#include "display/windows/open_menus.h"
#include "display/windows/screen_fit.h"
#include "display/windows/table_window_classes.h"

namespace {

// The tooltips that exist, for HideAll (GUI thread only).
std::vector<WindowTooltip*>& LiveTooltips() {
  static std::vector<WindowTooltip*> live;
  return live;
}

int PointerHeight() {
  const int h = wxSystemSettings::GetMetric(wxSYS_CURSOR_Y);
  return h > 0 ? h : 16;
}

}  // namespace

WindowTooltip::WindowTooltip(platform::WindowSystem* system, wxPoint screenPoint, const wxString& text, uint32_t above)
    : box_(MakeItem<TooltipBox>(text)) {
  LiveTooltips().push_back(this);
  Log("WindowTooltip", "Creating new tooltip: " + TooltipText(text));
  position_ = wxPoint(screenPoint.x, int(screenPoint.y + 0.66 * PointerHeight()));
  MeasureItems({ItemRef(box_)}, ScaleRecord());
  // A long text from the tracker must not make a box larger than the display.
  box_->LimitSize(FitOnDisplay(position_, box_->GetSize()));
  position_ = KeepOnScreen(position_, box_->GetSize());
  if (system)
    window_ = system->CreateOwnWindow(
        TooltipWindowSpec({position_.x, position_.y, box_->GetWidth(), box_->GetHeight()}), this);
  if (!window_) {
    LogFormatted("WindowTooltip", "(Error) Unable to create table tooltip window (Error: %d)", 0);
    return;
  }
  // In its place before it maps: not a moment over what it must stay under.
  if (above != 0) window_->RestackAbove(above);
  // Shown first: the window keeps only what is pushed while it is shown.
  if (!AnyMenuOpen()) window_->Show();
  Draw();
}

WindowTooltip::~WindowTooltip() {
  auto& live = LiveTooltips();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void WindowTooltip::HideAll() {
  for (WindowTooltip* tooltip : LiveTooltips())
    if (tooltip->window_) tooltip->window_->Hide();
}

void WindowTooltip::Draw() {
  if (!window_) return;
  RenderSpec spec;
  spec.size = box_->GetSize();
  spec.drawFlags = 0;
  RenderItems({ItemRef(box_)}, spec, window_.get(), refusals_);
}

void WindowTooltip::Close() { window_.reset(); }

uint32_t WindowTooltip::RestackAbove(uint32_t sibling) {
  if (!window_) return 0;
  window_->RestackAbove(sibling);
  return window_->Id();
}
