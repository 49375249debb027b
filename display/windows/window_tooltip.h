#pragma once
// The small box that shows an item's tooltip text below the pointer, over a
// cover or a popup (its picture is a TooltipBox). It takes no focus, and is
// kept on the display the pointer is on, however long the text. While a menu
// of ours is open (display/windows/open_menus.h) no tooltip shows. GUI thread
// only.

#include <cstdint>
#include <memory>
#include <span>

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "core/shared_ptr.h"
#include "display/render/picture_push.h"
#include "display/windows/cover_child_window.h"
#include "display/windows/tooltip_layout.h"
#include "platform/window_system.h"

class WindowTooltip final : public CoverChildWindow, private platform::OwnWindowListener {
 public:
  // Makes and shows the window at `screenPoint` moved down by two thirds of
  // the pointer's height, stacked right above the window `above` before it
  // shows (0: above everything); without a window system, or while a menu is
  // open, nothing is shown.
  WindowTooltip(platform::WindowSystem* system, wxPoint screenPoint, const wxString& text, uint32_t above = 0);
  ~WindowTooltip() override;
  WindowTooltip(const WindowTooltip&) = delete;
  WindowTooltip& operator=(const WindowTooltip&) = delete;

  // A menu opened: every tooltip on the screen goes out of its way.
  static void HideAll();

  void Draw() override;
  void Close() override;
  uint32_t RestackAbove(uint32_t sibling) override;

  bool HasWindow() const { return window_ != nullptr; }
  wxRect Rect() const { return wxRect(position_, box_->GetSize()); }

 private:
  void OnPointer(const platform::PointerEvent&) override {}
  void OnTimer(int) override {}
  void OnExposed(std::span<const platform::ScreenRect>) override { Draw(); }

  SharedPtr<TooltipBox> box_;
  wxPoint position_;
  std::unique_ptr<platform::OwnWindow> window_;
  PictureRefusals refusals_{"WindowTooltip"};
};
