// What a cover opens over itself: a popup window of an item's child rows at
// a click, an image popup the tracker asks for, and the tooltip window. Each
// updater opens them through the object it was made with: this one opens the
// real windows; a test gives one that records what was asked for.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "core/shared_ptr.h"
#include "display/items/table_item_hud.h"

class WindowCover;
class WindowUpdaterHud;

class CoverChildWindows {
 public:
  virtual ~CoverChildWindows() = default;
  // GUI thread, the render tick's click, under the updater's lock: a popup of
  // `rows` at a screen point, added to the updater's cover.
  virtual void OpenPopup(WindowUpdaterHud& updater, wxPoint screenPoint, const ItemList& rows);
  // Receive thread: an image popup at a screen point, opened on the GUI
  // thread (refused when the table has no cover window by then).
  virtual void OpenImagePopup(const SharedPtr<WindowUpdaterHud>& updater, const wxString& image, wxPoint screenPoint);
  // GUI thread, the render tick: the cover's tooltip window.
  virtual void ShowTooltip(WindowCover& cover, wxPoint screenPoint, const wxString& text);
};
