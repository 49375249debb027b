#include "display/windows/window_cover.h"

#include <algorithm>

#include "core/dpi.h"
#include "core/log.h"
#include "core/tracker_options.h"
#include "display/windows/table_window_classes.h"

namespace {

const char* DpiTypeText(uint32_t flags) {
  switch (flags & kCoverDpiTypeMask) {
    case kCoverDpiLegacy: return "HDPI Legacy";
    case kCoverDpiSystem: return "HDPI System";
    case kCoverDpiPerMonitor: return "HDPI per Monitor";
    default: return "HDPI Unaware";
  }
}

}  // namespace

CoverSettings CoverSettings::FromOptions() {
  CoverSettings settings;
  settings.overlap = GetCoverOverlap();
  // X11 gives every window the display's one scale, whatever the table.
  settings.dpiScale = GetDpiScale();
  settings.dpiMode = GetDpiMode();
  return settings;
}

WindowCover::WindowCover(uint32_t tableWindow, int baseWidth, int baseHeight, uint32_t flags,
                         const CoverSettings& settings, platform::WindowSystem* system, PopupPixelBudget& popupBudget)
    : tableWindow_(tableWindow),
      baseWidth_(baseWidth),
      baseHeight_(baseHeight),
      flags_(flags),
      settings_(settings),
      system_(system),
      popupBudget_(popupBudget) {
  queue_.reserve(256);
}

WindowCover::~WindowCover() { DestroyWindow(); }

uint32_t WindowCover::WindowId() const { return window_ ? window_->Id() : 0; }

void WindowCover::ComputeLayout() { ComputeLayoutFor(system_ ? system_->TableClientRect(tableWindow_) : std::nullopt); }

void WindowCover::ComputeLayoutFor(const std::optional<platform::ScreenRect>& client) {
  CoverLayoutInput in;
  if (client) {
    in.clientWidth = client->width;
    in.clientHeight = client->height;
    in.originX = client->x;
    in.originY = client->y;
  }
  in.baseWidth = baseWidth_;
  in.baseHeight = baseHeight_;
  in.flags = flags_;
  in.dpiScale = settings_.dpiScale;
  in.dpiMode = settings_.dpiMode;
  in.overlap = settings_.overlap;
  layout_ = ::ComputeLayout(in);
}

bool WindowCover::Create() {
  if (window_) return true;
  // X reports no error number for a refused window or a table that is gone.
  // One line for a run of failures: a cover refused for a table that is
  // there is tried again.
  const auto fail = [this](bool tableThere) {
    if (!creationFailing_)
      LogFormatted("WindowCover", "Unable to create table cover window (GetLastError: %d, Parent HWND: %08x)", 0,
                   tableWindow_);
    creationFailing_ = true;
    worthCreatingAgain_ = tableThere;
    return false;
  };
  if (system_ == nullptr) system_ = TableWindowSystem();
  if (system_ == nullptr || !system_->TableExists(tableWindow_)) return fail(false);
  // Followed first, so that every change from the snapshot on is heard of
  // (the window manager may still be framing the table).
  system_->FollowTable(tableWindow_, this);
  const auto unfollowAndFail = [&] {
    system_->UnfollowTable(tableWindow_, this);
    return fail(system_->TableExists(tableWindow_));
  };
  const std::optional<platform::TableState> state = system_->TableSnapshot(tableWindow_);
  if (!state) return unfollowAndFail();
  ComputeLayoutFor(state->client);
  if (flags_ & kCoverTopmost) Log("WindowCover", "Create: Window will be always on top.");
  window_ = system_->CreateOwnWindow(CoverWindowSpec(coverRect()), this);
  if (!window_) return unfollowAndFail();
  creationFailing_ = worthCreatingAgain_ = false;
  LogFormatted("WindowCover", "Create: Cover object created for table '%s'.",
               wxString::FromUTF8(system_->TableTitle(tableWindow_)));
  // A window that the table's program keeps right above the table (a
  // toolbar, a chat box) stays above the cover as well.
  uint32_t previous = 0;
  if ((flags_ & kCoverBelowPrevious) && (previous = system_->WindowAboveTable(tableWindow_)) != 0) {
    Log("WindowCover", "Create: Parent window has previous window.");
    LogFormatted("WindowCover", "Previous window class name: %s",
                 wxString::FromUTF8(system_->WindowClassName(previous)));
  }
  LogFormatted("WindowCover", "Create: DPI: %.2f, Table Scale: %.2f, Font Scale: %.2f, Image Scale: %.2f, Type: %s",
               layout_.dpiScale, layout_.tableScale, layout_.fontScale, layout_.imageScale, DpiTypeText(flags_));
  lastState_ = state;
  hidden_ = true;
  // A transparent picture of the cover's size: the window has its size and
  // lets every click through until the items are drawn.
  std::vector<uint32_t> clear(static_cast<size_t>(layout_.width) * static_cast<size_t>(layout_.height), 0);
  window_->Push(reinterpret_cast<const uint8_t*>(clear.data()), layout_.width, layout_.height, layout_.width * 4);
  if (flags_ & kCoverTopmost)
    window_->RestackAbove(0);
  else if (previous != 0)
    window_->RestackBelow(previous);
  else
    window_->RestackAbove(state->frame);
  return true;
}

bool WindowCover::TrackTable() {
  if (!window_) return false;
  return ApplyTableState(system_->TableSnapshot(tableWindow_));
}

bool WindowCover::IsOwnTable(const std::optional<platform::TableState>& state) const {
  return state && (!lastState_ || state->incarnation == lastState_->incarnation);
}

bool WindowCover::ApplyTableState(const std::optional<platform::TableState>& state) {
  if (!window_) return false;
  if (!IsOwnTable(state)) {
    // The table is gone (a new window with its id is another table, whose
    // cover the tracker makes): so is everything the cover showed over it.
    LogFormatted("WindowCover", "Table Closed: cover = 0x%08X, table = 0x%08X", WindowId(), tableWindow_);
    DestroyWindow();
    return false;
  }
  // A rolled-up table shows nothing of its own area: its statistics would
  // float below the title bar.
  if (state->minimised || state->shaded) {
    if (!hidden_) {
      hidden_ = true;
      window_->Hide();
      // A tooltip over a table the user put away has nothing left to tell.
      HideTooltip();
      ++placeChanges_;
      for (auto& popup : popups_)
        if (popup) popup->CoverShown(false);
    }
    return false;
  }
  // X has no owned windows: the cover is kept right above its table (or
  // above everything), and its popups and tooltip above the cover, each time
  // the table's frame moves in the stacking order and when it shows again.
  const bool topmost = (flags_ & kCoverTopmost) != 0;
  bool restack = topmost || !lastState_ || state->frame != lastState_->frame || state->stacking != lastState_->stacking;
  if (hidden_) {
    hidden_ = false;
    window_->Show();
    for (auto& popup : popups_)
      if (popup) popup->CoverShown(true);
    restack = true;
  }

  bool changed = false;
  if (!lastState_ || state->client != lastState_->client) {
    // The table's own area decides, not its frame's: a window manager may
    // move or resize the table inside an unchanged frame.
    const bool resized = !lastState_ || state->client.width != lastState_->client.width ||
                         state->client.height != lastState_->client.height;
    const double oldFontScale = layout_.fontScale;
    ComputeLayoutFor(state->client);
    window_->Move(layout_.x, layout_.y);
    if (lastState_) {
      // The popups keep their place beside the table. The tooltip belongs
      // to the pointer, which stayed where it was: it goes.
      const int dx = state->client.x - lastState_->client.x, dy = state->client.y - lastState_->client.y;
      if (dx != 0 || dy != 0)
        for (auto& popup : popups_)
          if (popup) popup->MoveBy(dx, dy);
      HideTooltip();
      ++placeChanges_;
    }
    changed = resized || layout_.fontScale != oldFontScale;
  }
  lastState_ = state;

  if (restack) {
    window_->RestackAbove(topmost ? 0 : state->frame);
    RestackChildren();
  }
  return changed;
}

void WindowCover::OnTableChanged(uint32_t) {
  if (!window_ || !system_) return;
  // Asked before any lock is taken: the answer may cost a round trip.
  const std::optional<platform::TableState> state = system_->TableSnapshot(tableWindow_);
  // A closed table's cover goes at the tick, with what the updater keeps of
  // it: this may run inside a nested event loop (a menu of this very cover).
  if (!IsOwnTable(state)) return;
  if (tableChanged_)
    tableChanged_(state);
  else
    ApplyTableState(state);
}

void WindowCover::RestackChildren() {
  popupsAdded_ = false;
  uint32_t below = window_ ? window_->Id() : 0;
  // The tooltip is the cover's: right above it, under every popup, so it
  // never hides a popup's tabs.
  if (tooltip_)
    if (const uint32_t id = tooltip_->RestackAbove(below)) below = id;
  for (auto& popup : popups_) {
    if (!popup) continue;
    if (const uint32_t id = popup->RestackAbove(below)) below = id;
  }
}

void WindowCover::QueueMouseEvent(const MouseEventRecord& record) {
  std::lock_guard<std::mutex> lock(queueLock_);
  // With no tick to take them, moves would pile up without end; clicks and
  // presses are rare enough to keep.
  if (queue_.size() >= kMaxQueuedEvents && record.kind == kMouseMove) return;
  queue_.push_back(record);
}

void WindowCover::TakeMouseEvents(std::vector<MouseEventRecord>& target) {
  std::lock_guard<std::mutex> lock(queueLock_);
  target.clear();
  target.reserve(std::max<size_t>(queue_.size(), 10));
  target.insert(target.end(), queue_.begin(), queue_.end());
  queue_.clear();
}

void WindowCover::ScreenToClient(int& x, int& y) const {
  x -= layout_.x;
  y -= layout_.y;
}

void WindowCover::ClientToScreen(int& x, int& y) const {
  x += layout_.x;
  y += layout_.y;
}

bool WindowCover::CapturePointer() { return window_ && window_->GrabPointer(); }

void WindowCover::ReleasePointer() {
  if (window_) window_->UngrabPointer();
}

void WindowCover::OnPointer(const platform::PointerEvent& event) {
  using Action = platform::PointerEvent::Action;
  const int control = event.control ? 1 : 0;
  const auto now = static_cast<int64_t>(event.timeMs);
  if (event.action == Action::Move) {
    QueueMouseEvent({kMouseMove, event.x, event.y, 0});
    return;
  }
  if (event.button == 1) {
    if (event.action == Action::Press) {
      clickRule_.Press(now);
      QueueMouseEvent({kMouseLeftPress, event.x, event.y, control});
      return;
    }
    QueueMouseEvent({kMouseLeftRelease, event.x, event.y, control});
    const ClickRule::ReleaseResult result = clickRule_.Release(event.x, event.y, control, now);
    if (window_) {
      if (result.timerStarted)
        window_->StartTimer(kClickTimerId, static_cast<unsigned>(ClickRule::kQuickClickMs));
      else
        window_->StopTimer(kClickTimerId);
    }
    if (result.record) QueueMouseEvent(*result.record);
  } else if (event.button == 3) {
    QueueMouseEvent({event.action == Action::Press ? kMouseRightPress : kMouseRightRelease, event.x, event.y, control});
  } else if (system_) {
    // The HUD uses neither the middle button nor the wheel: they belong to
    // the table (its bet slider may lie under a panel).
    system_->ForwardPointer(tableWindow_, event);
  }
}

void WindowCover::OnTimer(int timerId) {
  if (timerId != kClickTimerId) return;
  // The timer ran out, so the waiting click is due whatever the clocks say.
  if (const std::optional<int64_t> due = clickRule_.TimerDue()) {
    if (std::optional<MouseEventRecord> click = clickRule_.Poll(*due)) QueueMouseEvent(*click);
  }
}

void WindowCover::OnExposed(std::span<const platform::ScreenRect> areas) {
  if (!exposed_) return;
  std::vector<wxRect> rects;
  rects.reserve(areas.size());
  for (const platform::ScreenRect& r : areas) rects.emplace_back(r.x, r.y, r.width, r.height);
  exposed_(rects);
}

bool WindowCover::OpenPopup(const PopupMaker& make) {
  if (popups_.size() >= kMaxPopups) {
    if (!refusingPopups_) {
      refusingPopups_ = true;
      LogFormatted("WindowCover", "Popup refused: the cover keeps %zu popups already", kMaxPopups);
    }
    return false;
  }
  std::unique_ptr<CoverChildWindow> popup = make();
  if (!popup) return false;
  refusingPopups_ = false;
  popups_.push_back(std::move(popup));
  // One opened over a table that is put away shows with the table.
  if (hidden_) popups_.back()->CoverShown(false);
  popupsAdded_ = true;
  return true;
}

void WindowCover::AddPopup(std::unique_ptr<CoverChildWindow> popup) {
  OpenPopup([&] { return std::move(popup); });
}

void WindowCover::RestackAddedPopups() {
  if (!popupsAdded_) return;
  if (window_)
    RestackChildren();
  else
    popupsAdded_ = false;
}

void WindowCover::RemovePopup(CoverChildWindow* popup) {
  const auto found = std::find_if(popups_.begin(), popups_.end(), [&](const auto& p) { return p.get() == popup; });
  if (found == popups_.end()) return;
  if (found == popups_.begin()) {
    Log("WindowCover", "Destroying all popups");
    std::vector<std::unique_ptr<CoverChildWindow>> popups;
    popups.swap(popups_);
    for (auto& p : popups) {
      p->Close();
      closedPopups_.push_back(std::move(p));
    }
    return;
  }
  Log("WindowCover", "Removing single popup");
  std::unique_ptr<CoverChildWindow> taken = std::move(*found);
  popups_.erase(found);
  taken->Close();
  closedPopups_.push_back(std::move(taken));
}

void WindowCover::FreeClosedPopups() { closedPopups_.clear(); }

bool WindowCover::PopupAt(wxPoint screen) const {
  return std::any_of(popups_.begin(), popups_.end(), [&](const auto& popup) { return popup && popup->Covers(screen); });
}

void WindowCover::DrawPopups() {
  for (auto& popup : popups_)
    if (popup) popup->Draw();
}

void WindowCover::DestroyAllPopups() {
  std::vector<std::unique_ptr<CoverChildWindow>> popups;
  popups.swap(popups_);
  for (auto& popup : popups)
    if (popup) popup->Close();
}

void WindowCover::SetTooltip(std::unique_ptr<CoverChildWindow> tooltip) {
  HideTooltip();
  tooltip_ = std::move(tooltip);
  if (tooltip_ && window_) RestackChildren();
}

void WindowCover::HideTooltip() {
  if (tooltip_) tooltip_->Close();
  tooltip_.reset();
}

void WindowCover::DestroyWindow() {
  DestroyAllPopups();
  FreeClosedPopups();
  HideTooltip();
  clickRule_.Reset();
  if (window_) {
    Log("WindowCover", "DestroyWindow");
    // Destroying the window stops its timers and releases its grab.
    window_.reset();
    system_->UnfollowTable(tableWindow_, this);
  }
  lastState_.reset();
  hidden_ = true;
}

void WindowCover::gui_destroy() {
  Log("WindowCover", "gui_destroy()");
  DestroyWindow();
}
