// The hand history viewer of one table as the table display sees it. The
// viewer itself is a dialog of a higher layer; the program installs the
// opener at start-up, so the display never includes the dialogs.
#pragma once

#include <cstdint>
#include <functional>

#include <wx/string.h>

#include "display/items/hand_history.h"
#include "platform/screen_rect.h"

class HandViewerLink {
 public:
  virtual ~HandViewerLink() = default;
  // Queue a new hand record for the viewer (any thread); the viewer's list
  // shares it with the table's history.
  virtual void AddHand(const SharedHandRecord& handRecord) = 0;
  // Ask the viewer to close; it may refuse (GUI thread).
  virtual void RequestClose() = 0;
  // Size and place the viewer beside the table, then raise it (GUI thread).
  virtual void PlaceBeside(const platform::ScreenRect& table) = 0;
  // Select the hand with this number; a number it does not hold keeps the
  // selection (GUI thread).
  virtual void SelectHand(const wxString& handNumber) = 0;
};

struct HandViewerRequest {
  HandHistory handRecords;         // oldest first, at least one
  uint32_t tableWindow = 0;        // the table's own X window: the viewer stays above it
  platform::ScreenRect tableRect;  // the table window's screen rectangle
  uint32_t tableId = 0;            // the table's id with the tracker: the viewer's tag menu names it
  // Runs on the GUI thread when the viewer has closed; the owner forgets the
  // viewer there (under its own lock), so nothing reaches a closed viewer.
  std::function<void(HandViewerLink* closed)> onClosed;
};

using HandViewerOpener = std::function<HandViewerLink*(const HandViewerRequest& request)>;

// Installs the opener (GUI thread, at start-up; an empty one uninstalls).
void SetHandViewerOpener(HandViewerOpener opener);
// Opens a viewer for the request and returns it, or nullptr when no opener is
// installed or it opened nothing (GUI thread).
HandViewerLink* OpenHandViewer(const HandViewerRequest& request);
