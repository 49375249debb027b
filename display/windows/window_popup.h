#pragma once
// A popup window: one popup item (tabs of statistics pages, or an image)
// next to a table, opened by a click on the cover or by the tracker. It is a
// window of the cover's kind (per-pixel alpha, pushed pictures), stacked
// above the cover, owned by the cover's popup list. A left click goes to the
// item (a turned page draws again, a declined click closes the popup); CTRL
// with the left button, or the right button, drags it; the pointer resting
// on a part with a tooltip shows the tooltip after 750 ms. GUI thread only.

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "core/shared_ptr.h"
#include "display/items/table_item_hud_popup.h"
#include "display/paint/scale_record.h"
#include "display/render/picture_push.h"
#include "display/windows/cover_child_window.h"
#include "display/windows/popup_pixel_budget.h"
#include "platform/window_system.h"

class ItemHost;
class WindowCover;
class WindowTooltip;

class WindowPopup final : public CoverChildWindow, private platform::OwnWindowListener {
 public:
  static constexpr int kTooltipTimerId = 0xD000002;
  static constexpr int64_t kTooltipDelayMs = 750;

  // Measures the item and opens its popup: makes, draws and shows the window
  // at the item's point, never larger than the display there (the picture
  // is cut to it). `host` receives the item's clicks; `updaterLock` is the
  // lock of the cover's updater, taken before the item-table lock around
  // everything the popup does with its item outside the render tick. Makes
  // nothing when the item shows nothing (an image that cannot be had) or
  // when the open popups of all covers leave too few pixels for a popup of
  // its kind (the budget logs that). Without a window system the popup has
  // no window.
  static std::unique_ptr<WindowPopup> Open(WindowCover& cover, ItemHost& host, std::recursive_mutex& updaterLock,
                                           SharedPtr<TableItemHudPopup> item, PopupPixelBudget::Kind kind);
  ~WindowPopup() override;

  void Draw() override;
  void Close() override;
  uint32_t RestackAbove(uint32_t sibling) override;
  void CoverShown(bool shown) override;
  void MoveBy(int dx, int dy) override;
  bool Covers(wxPoint screen) const override;
  bool HasWindow() const { return window_ != nullptr; }
  bool IsClosed() const { return closed_; }
  wxRect Rect() const { return wxRect(position_, size_); }
  const SharedPtr<TableItemHudPopup>& Item() const { return item_; }
  const WindowTooltip* Tooltip() const { return tooltip_.get(); }
  uint32_t WindowId() const { return window_ ? window_->Id() : 0; }

  // The pointer over the popup, in popup client coordinates.
  void OnLeftUp(wxPoint point);
  void OnMouseMove(wxPoint point, wxPoint screen);

  // The scale the popup measures with: the display's DPI scale, table scale 1.
  static ScaleRecord PopupScale();
  // The first host's tab colours of the desktop theme: button face and text
  // for a tab, the selection's colours for the selected one.
  static TabPalette ThemeTabPalette();

 private:
  // Places the window of `size` at `point`, kept on the screen.
  WindowPopup(WindowCover& cover, ItemHost& host, std::recursive_mutex& updaterLock, SharedPtr<TableItemHudPopup> item,
              wxPoint point, wxSize size, PopupPixelBudget::Share share);
  // The window's size for the item's size: cut to the display at the
  // popup's place, and kept as it is when the open popups leave too few
  // pixels for a larger one.
  wxSize WindowSizeFor(wxSize itemSize);
  void OnPointer(const platform::PointerEvent& event) override;
  void OnTimer(int timerId) override;
  void OnExposed(std::span<const platform::ScreenRect> areas) override;
  void ShowTooltip(wxPoint screen);
  void HideTooltip();
  // No tooltip waits any longer: the next one starts its delay afresh.
  void ForgetTooltip();
  // Closed, or put away with its table: the window hidden with its tooltip
  // timer stopped, no drag running, no tooltip shown.
  void Withdraw();

  WindowCover& cover_;
  ItemHost& host_;
  std::recursive_mutex& updaterLock_;
  SharedPtr<TableItemHudPopup> item_;
  std::unique_ptr<platform::OwnWindow> window_;
  PictureRefusals refusals_{"WindowPopup"};
  PopupPixelBudget::Share share_;  // the window's pixels, while it is open
  std::unique_ptr<WindowTooltip> tooltip_;
  wxPoint position_;
  wxSize size_;
  bool closed_ = false;
  bool dragging_ = false;
  wxPoint grab_;
  // The tooltip delay.
  wxString tooltipText_;
  int64_t dueMs_ = 0;
  bool overArea_ = false;
  wxPoint lastPointer_{-1, -1};
};
