#pragma once
// wdShowHand: the hand history viewer of one table. A modeless dialog that
// lists the table's kept hands newest first, sharing them with the table's
// history (a hand a budget drops leaves the list at its next use), shows the
// selected one in a hand formatter panel, follows new
// hands while Auto Load is checked, steps with Previous and Next, tags a hand
// and can be made translucent. It stays wholly inside the work area of the
// table's display. Its size is kept in the configuration file
// ("HandHistoryViewer", "Size").
//
// It has no parent window of ours: the window manager is told that it
// belongs to the poker table's window, so it stays above that table. The
// owner (the table's menu icon) is told through the request's onClosed when
// the viewer closes, and forgets it there; hands still queued for the GUI
// thread are dropped.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include <wx/dialog.h>

#include "core/keep_on_display.h"
#include "display/items/hand_history.h"
#include "display/items/hand_viewer_link.h"
#include "platform/dialog_stacking.h"

class avHandFormatterCtrl;
class wxBitmapButton;
class wxCheckBox;
class HandList;
class wxMenu;
class wxSlider;

enum HandViewerId : int {
  ID_HV_TAG = 15740,
  ID_HV_PREVIOUS = 15741,
  ID_HV_NEXT = 15742,
  ID_HV_AUTO_LOAD = 15743,
};

class wdShowHand : public wxDialog, public HandViewerLink {
 public:
  // The tag menu of a hand (table id, hand number); none until the menus
  // install one. The viewer pops it up and deletes it.
  using TagMenuBuilder = std::function<wxMenu*(uint32_t tableId, const wxString& handNumber)>;
  static void SetTagMenuBuilder(TagMenuBuilder builder);

  // Builds the viewer for the request's records (GUI thread); `stacking`
  // marks it as the table window's dialog and must outlive it.
  wdShowHand(const HandViewerRequest& request, platform::DialogStacking& stacking);
  ~wdShowHand() override;

  // HandViewerLink.
  void AddHand(const SharedHandRecord& record) override;
  void RequestClose() override;
  void PlaceBeside(const platform::ScreenRect& table) override;
  void SelectHand(const wxString& handNumber) override;

  // Sizes the dialog (stored size, else its width and the table's height)
  // and puts it beside the table (PlaceViewerBeside) inside the work area of
  // the table's display.
  void PlaceViewer(const platform::ScreenRect& table);
  // The GUI-thread half of AddHand.
  void AppendHand(const SharedHandRecord& record);

  // For tests and the benchmark.
  int HandCount() const { return static_cast<int>(records_.size()); }
  avHandFormatterCtrl* Panel() const { return panel_; }
  HandList* Hands() const { return handList_; }
  wxCheckBox* AutoLoad() const { return autoLoad_; }
  wxSlider* Opacity() const { return opacity_; }

 private:
  // The record a list row shows (row 0 the newest).
  wxString RecordOfRow(int row) const;
  // A row's list entry: from the walk that made the page when the row is
  // the hand on display, so a shown hand is read once.
  wxString RowEntry(int row) const;
  // Takes the hands the budgets dropped since off the list's end.
  void ForgetDroppedHands();
  void ShowListEntry(int entry);
  void OnClose(wxCloseEvent& event);
  void OnPrevious();
  void OnNext();
  void OnAutoLoad();
  void OnTag();

  HandViewerRequest request_;
  DisplayKeeper displayKeeper_{this};
  HandHistory records_;  // oldest first; list row i shows record count - 1 - i
  HandList* handList_ = nullptr;
  avHandFormatterCtrl* panel_ = nullptr;
  wxCheckBox* autoLoad_ = nullptr;
  wxSlider* opacity_ = nullptr;

  std::mutex closeLock_;  // guards closed_, read by AddHand on any thread
  bool closed_ = false;
  // Goes with the window: a hand posted for the GUI thread is dropped once it is gone.
  std::shared_ptr<wdShowHand> lifetime_;
};

// Opens a viewer for the request beside its table (GUI thread). The opener
// that the program installs for the table display.
wdShowHand* ShowHandViewer(const HandViewerRequest& request, platform::DialogStacking& stacking);
