// The transparent window that lies over one poker table and shows that
// table's HUD. The cover object is made on the receive thread together with
// its updater; its window is made, changed and destroyed on the GUI thread.
// Mouse input over visible pixels becomes mouse event records, queued under
// the cover's event-queue lock until the render tick takes them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <wx/gdicmn.h>

#include "display/windows/click_rule.h"
#include "display/windows/cover_child_window.h"
#include "display/windows/cover_layout.h"
#include "display/windows/mouse_event.h"
#include "display/windows/popup_pixel_budget.h"
#include "platform/window_system.h"

// What a cover takes from the program's settings when it is built.
struct CoverSettings {
  int overlap = 0;        // option "CoverOverlap"
  double dpiScale = 1.0;  // the screen's DPI scale
  int dpiMode = 0;        // the process's DPI mode

  // The overlap from the tracker options as they are now, and the process's
  // DPI scale and mode.
  static CoverSettings FromOptions();
};

class WindowCover : private platform::OwnWindowListener, private platform::TableListener {
 public:
  // Timer that decides between a click and a double click.
  static constexpr int kClickTimerId = 0xD000001;
  // Records kept while no tick takes them; moves beyond this are dropped.
  static constexpr size_t kMaxQueuedEvents = 4096;

  // Receive thread. No window is made yet. `system` is the window system to
  // use; nullptr takes the registered one when the window is created. The
  // cover's popups take their pixels from `popupBudget`, which every cover
  // of the process shares.
  WindowCover(uint32_t tableWindow, int baseWidth, int baseHeight, uint32_t flags, const CoverSettings& settings,
              platform::WindowSystem* system = nullptr, PopupPixelBudget& popupBudget = PopupPixelBudget::Process());
  ~WindowCover();
  WindowCover(const WindowCover&) = delete;
  WindowCover& operator=(const WindowCover&) = delete;

  // GUI thread: makes the hidden cover window over the table with a
  // transparent picture. False when the table or the window system refused;
  // the refusal is logged once for a run of failed creates.
  bool Create();
  // The last create failed while the table was there (the window system
  // refused the window, or the table's end was heard while a new window had
  // taken its id): worth trying again. Never for a table that is gone.
  bool WorthCreatingAgain() const { return !window_ && worthCreatingAgain_; }
  // Recomputes the scales and the cover rectangle from the table's client area.
  void ComputeLayout();
  // Once per render tick: follows the table (closed, minimised, shaded,
  // moved, resized, restacked) and keeps the cover stacked above it. True
  // when the cover's size or font scale changed, so the items must be drawn
  // again. Costs the window system a question only after the table changed.
  bool TrackTable();
  // The same for a state of the table taken just now (nullopt: it is gone).
  bool ApplyTableState(const std::optional<platform::TableState>& state);
  // GUI thread, as soon as the window system hears that the table changed:
  // `handler` gets the table's new state, takes the lock under which the
  // cover's layout is read, and applies it. Without a handler the cover
  // applies it itself. Set before the window is made.
  using TableChangedHandler = std::function<void(const std::optional<platform::TableState>& state)>;
  void SetTableChangedHandler(TableChangedHandler handler) { tableChanged_ = std::move(handler); }
  // GUI thread, when the cover window lost parts of its picture (it keeps
  // no copy: shown again, resized, uncovered): `handler` draws them again
  // at once. Without a handler they stay lost until a whole picture comes.
  // Set before the window is made.
  using ExposedHandler = std::function<void(const std::vector<wxRect>& areas)>;
  void SetExposedHandler(ExposedHandler handler) { exposed_ = std::move(handler); }
  // Moves every queued record into `target`, in queue order.
  void TakeMouseEvents(std::vector<MouseEventRecord>& target);
  // Appends one record to the queue (any thread).
  void QueueMouseEvent(const MouseEventRecord& record);
  // Screen point to cover client point and back.
  void ScreenToClient(int& x, int& y) const;
  void ClientToScreen(int& x, int& y) const;
  // Keeps the pointer's events coming while a drag leaves the cover.
  bool CapturePointer();
  void ReleasePointer();
  // GUI thread: closes the popups and the tooltip and destroys the cover window.
  void gui_destroy();

  // Most popups a cover keeps open: a tracker replaying image popups must not
  // pile up windows.
  static constexpr size_t kMaxPopups = 32;
  // Makes the popup, or nothing (it shows nothing, or it was refused).
  using PopupMaker = std::function<std::unique_ptr<CoverChildWindow>()>;

  // Children: popups in the order they opened, and the one tooltip.
  std::vector<std::unique_ptr<CoverChildWindow>>& popups() { return popups_; }
  // Appends the popup `make` opens, unless the cover keeps kMaxPopups already:
  // then nothing is made, false is returned and the refusal is logged once
  // until a popup opens again. Popups stack in the order they open, also at
  // one point. The children are restacked at the next tick, once for every
  // popup added since, not once per popup.
  bool OpenPopup(const PopupMaker& make);
  void AddPopup(std::unique_ptr<CoverChildWindow> popup);
  // The pixels the popups of every cover share.
  PopupPixelBudget& popupBudget() const { return popupBudget_; }
  // The render tick: the popups added since the last tick go above the cover
  // (a new window shows on top already; this keeps the order).
  void RestackAddedPopups();
  // A popup closing itself: the first of the list takes every popup with it
  // ("Destroying all popups"), a later one only itself ("Removing single
  // popup"). The popups are closed now and freed at the next tick, as this
  // may run inside the popup's own event handler.
  void RemovePopup(CoverChildWindow* popup);
  // The render tick: frees the popups that closed since the last tick.
  void FreeClosedPopups();
  size_t ClosedPopupsWaiting() const { return closedPopups_.size(); }
  // The render tick: every open popup draws its content again.
  void DrawPopups();
  void DestroyAllPopups();
  // Whether an open popup of the cover lies at the screen point.
  bool PopupAt(wxPoint screen) const;
  // The tooltip stacks right above the cover, under the popups.
  void SetTooltip(std::unique_ptr<CoverChildWindow> tooltip);
  void HideTooltip();
  bool HasTooltip() const { return tooltip_ != nullptr; }
  // How often the cover moved, changed size or hid with its table since it
  // was made: each time it hid its tooltip, as the pointer no longer lies
  // where it lay on the cover.
  uint64_t PlaceChanges() const { return placeChanges_; }

  // What the render tick reads for item geometry.
  const CoverLayout& layout() const { return layout_; }
  platform::ScreenRect coverRect() const { return {layout_.x, layout_.y, layout_.width, layout_.height}; }
  bool HasWindow() const { return window_ != nullptr; }
  // The cover's window (GUI thread); null while there is none.
  platform::OwnWindow* window() const { return window_.get(); }
  uint32_t WindowId() const;
  bool hidden() const { return hidden_; }
  // The window system the cover's windows (and its children's) come from;
  // null before the cover window was first made.
  platform::WindowSystem* windowSystem() const { return system_; }

 private:
  void OnPointer(const platform::PointerEvent& event) override;
  void OnTimer(int timerId) override;
  void OnExposed(std::span<const platform::ScreenRect> areas) override;
  void OnTableChanged(uint32_t table) override;
  // `state` is of the window the cover was made over, not of one that came
  // later with its id.
  bool IsOwnTable(const std::optional<platform::TableState>& state) const;
  void ComputeLayoutFor(const std::optional<platform::ScreenRect>& client);
  void DestroyWindow();
  void RestackChildren();

  uint32_t tableWindow_;
  int baseWidth_;
  int baseHeight_;
  uint32_t flags_;
  CoverSettings settings_;
  platform::WindowSystem* system_;
  std::unique_ptr<platform::OwnWindow> window_;
  std::optional<platform::TableState> lastState_;  // what the cover follows now
  TableChangedHandler tableChanged_;
  ExposedHandler exposed_;
  CoverLayout layout_;
  bool hidden_ = true;
  bool creationFailing_ = false;     // the refusal of the create is logged
  bool worthCreatingAgain_ = false;  // the last create failed with the table there
  ClickRule clickRule_;

  std::mutex queueLock_;  // the event-queue lock; innermost of all
  std::vector<MouseEventRecord> queue_;

  std::vector<std::unique_ptr<CoverChildWindow>> popups_;
  std::vector<std::unique_ptr<CoverChildWindow>> closedPopups_;
  bool popupsAdded_ = false;     // restack at the next tick
  bool refusingPopups_ = false;  // the refusal for the count is logged
  PopupPixelBudget& popupBudget_;
  std::unique_ptr<CoverChildWindow> tooltip_;
  uint64_t placeChanges_ = 0;
};
