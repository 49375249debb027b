#include "display/windows/window_popup.h"

#include <cmath>

#include <wx/settings.h>

#include "core/dpi.h"
#include "core/log.h"
#include "core/process_clock.h"
#include "display/items/item_table.h"
#include "display/items/table_item_hud_popup.h"
#include "display/render/render_pipeline.h"
#include "display/windows/screen_fit.h"
#include "display/windows/table_window_classes.h"
#include "display/windows/window_cover.h"
#include "display/windows/window_tooltip.h"

ScaleRecord WindowPopup::PopupScale() {
  // X11 gives every window the display's one scale.
  const double dpi = GetDpiScale();
  ScaleRecord scale;
  scale.dpiScale = scale.fontScale = scale.imageScale = dpi;
  scale.tableScale = 1.0;
  return scale;
}

TabPalette WindowPopup::ThemeTabPalette() {
  const auto argb = [](wxSystemColour index) {
    const wxColour c = wxSystemSettings::GetColour(index);
    return MakeArgb(255, c.Red(), c.Green(), c.Blue());
  };
  TabPalette palette;
  palette.face = argb(wxSYS_COLOUR_BTNFACE);
  palette.text = argb(wxSYS_COLOUR_BTNTEXT);
  palette.selectedFace = argb(wxSYS_COLOUR_HIGHLIGHT);
  palette.selectedText = argb(wxSYS_COLOUR_HIGHLIGHTTEXT);
  palette.light = argb(wxSYS_COLOUR_3DLIGHT);
  return palette;
}

std::unique_ptr<WindowPopup> WindowPopup::Open(WindowCover& cover, ItemHost& host, std::recursive_mutex& updaterLock,
                                               SharedPtr<TableItemHudPopup> item, PopupPixelBudget::Kind kind) {
  if (!item) return nullptr;
  wxPoint point;
  wxSize size;
  {
    std::lock_guard<std::recursive_mutex> lock(updaterLock);
    ItemTableLock tableLock(ItemTableMutex());
    Log("WindowPopup", "Creating new popup: " + item->GetName());
    item->SetTabPalette(ThemeTabPalette());
    MeasureItems({ItemRef(item)}, PopupScale());
    point = wxPoint(int(std::trunc(item->GetX())), int(std::trunc(item->GetY())));
    size = FitOnDisplay(point, item->WindowSize());
  }
  // X has no window of no size: an image that could not be had (logged
  // where it was looked for) opens nothing.
  if (size.x <= 0 || size.y <= 0) return nullptr;
  PopupPixelBudget::Share share;
  if (!cover.popupBudget().Take(kind, size, share)) return nullptr;
  return std::unique_ptr<WindowPopup>(
      new WindowPopup(cover, host, updaterLock, std::move(item), point, size, std::move(share)));
}

WindowPopup::WindowPopup(WindowCover& cover, ItemHost& host, std::recursive_mutex& updaterLock,
                         SharedPtr<TableItemHudPopup> item, wxPoint point, wxSize size, PopupPixelBudget::Share share)
    : cover_(cover),
      host_(host),
      updaterLock_(updaterLock),
      item_(std::move(item)),
      share_(std::move(share)),
      position_(KeepOnScreen(point, size)),
      size_(size) {
  std::lock_guard<std::recursive_mutex> lock(updaterLock_);
  if (platform::WindowSystem* system = cover_.windowSystem())
    window_ = system->CreateOwnWindow(PopupWindowSpec({position_.x, position_.y, size_.x, size_.y}), this);
  if (!window_) {
    Log("WindowPopup", "(Error) Unable to create popup window");
    share_.Release();  // no window, no picture
    return;
  }
  // Shown first: the window keeps only what is pushed while it is shown.
  window_->Show();
  Draw();
  Log("WindowPopup", "Created new popup: " + item_->GetName());
}

WindowPopup::~WindowPopup() {
  tooltip_.reset();
  window_.reset();
}

void WindowPopup::Draw() {
  if (!window_ || closed_ || !item_) return;
  // The popup's own item is all it draws: the item-table lock guards it, and
  // the updater's lock stays free for the receive thread.
  ItemTableLock tableLock(ItemTableMutex());
  RenderSpec spec;
  spec.scale = PopupScale();
  spec.drawFlags = 0;
  if (platform::WindowSystem* system = cover_.windowSystem()) spec.translucencyShown = system->ShowsTranslucency();
  // The window takes the selected page's size.
  wxSize size = size_;
  spec.fit = [&](const ItemList&) { return size = WindowSizeFor(item_->WindowSize()); };
  RenderItems({ItemRef(item_)}, spec, window_.get(), refusals_);
  if (size != size_) {
    size_ = size;
    position_ = KeepOnScreen(position_, size_);
    // The push sized the window; its place stays the popup's.
    window_->MoveResize({position_.x, position_.y, size_.x, size_.y});
  }
}

wxSize WindowPopup::WindowSizeFor(wxSize itemSize) {
  const wxSize size = FitOnDisplay(position_, itemSize);
  if (size == size_ || share_.Resize(size)) return size;
  return size_;
}

bool WindowPopup::Covers(wxPoint screen) const { return window_ && !closed_ && Rect().Contains(screen); }

void WindowPopup::Close() {
  if (closed_) return;
  closed_ = true;
  // The window may be inside its own event handler: it is hidden now and
  // destroyed with the popup at the next tick.
  if (window_) Log("WindowPopup", "Destroying popup: " + (item_ ? item_->GetName() : wxString()));
  // Hidden now and destroyed at the next tick: its pixels are free for the
  // next popup.
  share_.Release();
  Withdraw();
  cover_.RemovePopup(this);
}

void WindowPopup::Withdraw() {
  dragging_ = false;
  if (window_) {
    window_->StopTimer(kTooltipTimerId);
    window_->Hide();
  }
  HideTooltip();
}

uint32_t WindowPopup::RestackAbove(uint32_t sibling) {
  if (!window_ || closed_) return 0;
  window_->RestackAbove(sibling);
  uint32_t top = window_->Id();
  if (tooltip_)
    if (const uint32_t id = tooltip_->RestackAbove(top)) top = id;
  return top;
}

void WindowPopup::CoverShown(bool shown) {
  if (!window_ || closed_) return;
  if (shown) {
    window_->Show();
    return;
  }
  Withdraw();
  ForgetTooltip();
}

void WindowPopup::MoveBy(int dx, int dy) {
  position_ += wxPoint(dx, dy);
  if (window_) window_->Move(position_.x, position_.y);
  // The pointer stayed where it was: a tooltip would ride off without it.
  if (window_) window_->StopTimer(kTooltipTimerId);
  HideTooltip();
  ForgetTooltip();
}

void WindowPopup::ForgetTooltip() {
  tooltipText_.clear();
  dueMs_ = 0;
}

void WindowPopup::OnPointer(const platform::PointerEvent& event) {
  if (closed_) return;
  using Action = platform::PointerEvent::Action;
  const wxPoint point(event.x, event.y);
  if (event.action == Action::Move) {
    OnMouseMove(point, wxPoint(event.rootX, event.rootY));
  } else if (event.button == 1 && event.action == Action::Press) {
    if (event.control) {
      dragging_ = true;
      grab_ = point;
    }
  } else if (event.button == 1) {
    OnLeftUp(point);
  } else if (event.button == 3) {
    dragging_ = event.action == Action::Press;
    grab_ = point;
  }
}

void WindowPopup::OnLeftUp(wxPoint point) {
  if (dragging_) {
    dragging_ = false;
    return;
  }
  if (!item_) return;
  bool handled = false;
  {
    // The tick's order: the updater's lock, then the item table's.
    std::lock_guard<std::recursive_mutex> lock(updaterLock_);
    ItemTableLock tableLock(ItemTableMutex());
    handled = item_->OnClick(host_, point, 0);
  }
  if (handled)
    Draw();
  else
    Close();
}

void WindowPopup::OnMouseMove(wxPoint point, wxPoint screen) {
  if (dragging_) {
    position_ = screen - grab_;
    if (window_) window_->Move(position_.x, position_.y);
    return;
  }
  const int64_t now = ElapsedMs();
  if (!tooltipText_.empty()) {
    if (dueMs_ != 0 && now >= dueMs_) {
      dueMs_ = 0;
      ShowTooltip(screen);
    } else if (dueMs_ == 0 && !overArea_ && screen != lastPointer_) {
      tooltipText_.clear();
      HideTooltip();
    }
    lastPointer_ = screen;
    overArea_ = false;
  }
  if (!item_) return;
  wxString text;
  {
    std::lock_guard<std::recursive_mutex> lock(updaterLock_);
    ItemTableLock tableLock(ItemTableMutex());
    wxRect area;
    text = item_->GetTooltip(point, &area);
  }
  if (text.empty()) return;
  overArea_ = true;
  if (text == tooltipText_) return;
  if (!tooltipText_.empty()) {
    HideTooltip();
    dueMs_ = now;
  } else {
    dueMs_ = now + kTooltipDelayMs;
    // A resting pointer sends no moves: the timer shows the tooltip then.
    if (window_) window_->StartTimer(kTooltipTimerId, unsigned(kTooltipDelayMs));
  }
  tooltipText_ = text;
  lastPointer_ = screen;
}

void WindowPopup::OnExposed(std::span<const platform::ScreenRect>) {
  // The whole picture: drawing it is what a popup's redraw costs anyway.
  Draw();
}

void WindowPopup::OnTimer(int timerId) {
  if (closed_ || timerId != kTooltipTimerId || tooltipText_.empty() || dueMs_ == 0) return;
  // Only while the last move left the pointer on a tooltip area.
  if (!overArea_) return;
  dueMs_ = 0;
  ShowTooltip(lastPointer_);
}

void WindowPopup::ShowTooltip(wxPoint screen) {
  HideTooltip();
  tooltip_ = std::make_unique<WindowTooltip>(cover_.windowSystem(), screen, tooltipText_, WindowId());
}

void WindowPopup::HideTooltip() {
  if (tooltip_) tooltip_->Close();
  tooltip_.reset();
}
