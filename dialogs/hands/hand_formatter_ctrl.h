#pragma once
// avHandFormatterCtrl: the panel that shows one hand. A row of three copy
// buttons (the tracker copies the hand to the clipboard as rich text, forum
// text or the raw history) and the Options button with the formatting
// settings; below it the hand as an HTML page, or the site's own hand
// history text when "DisplayHandHistory" is on.

#include <memory>

#include <wx/panel.h>

#include "dialogs/hands/hand_record_reader.h"

class HandHtmlWindow;
class wxMenu;

// Control and menu ids of the panel.
enum HandFormatterId : int {
  ID_HF_COPY_FORUM = 10290,
  ID_HF_COPY_RICH = 10291,
  ID_HF_COPY_RAW = 10292,
  ID_HF_OPTIONS = 10293,
  ID_HF_COPY_MASK_NAMES = 10294,
  ID_HF_COPY_HIDE_RESULTS = 10295,
  ID_HF_COPY_RESULTS_IN_SPOILER = 10296,
  ID_HF_COPY_PLAYER_STATS = 10298,
  ID_HF_COPY_RAKE = 10299,
  ID_HF_HIDE_NAMES = 10300,
  ID_HF_HIDE_RESULTS = 10301,
  ID_HF_MASK_NAMES = 10302,
  ID_HF_HAND_HISTORY_TEXT = 10303,
  ID_HF_SMALL_CARDS = 10304,
  ID_HF_CHIPS_IN_BB = 10305,
  ID_HF_SHOW_RAKE = 10306,
};

// The page that shows the site's own hand history: one table row per line
// ("\n" written as a backslash and n also ends a line), rows alternately
// white and light grey, every line escaped.
wxString BuildRawHistoryPage(const wxString& text);

// The site's hand history carried by a record (base64 in HandHistory data),
// as text; empty when there is none.
wxString DecodeHandHistory(const wxString& record);

class avHandFormatterCtrl : public wxPanel {
 public:
  explicit avHandFormatterCtrl(wxWindow* parent);

  // Shows the hand; from another thread the work is handed to the GUI thread.
  void SetHandHistory(const wxString& record);
  // Pops the Options menu up under the Options button.
  void ShowOptionsMenu();
  // The Options menu with each item checked as its setting stands.
  static std::unique_ptr<wxMenu> BuildOptionsMenu();

  const wxString& RecordOnDisplay() const { return handFormatter_->Record(); }
  // The summary of the record on display, read in the walk that made its
  // page; null when the page is the site's own text (no walk was made).
  const HandSummary* SummaryOnDisplay() const { return summaryRead_ ? &summary_ : nullptr; }
  // The page last shown (HTML or raw text).
  const wxString& PageOnDisplay() const { return page_; }

 private:
  void OnOption(wxCommandEvent& event);
  void ShowPage(const wxString& page);

  HandHtmlWindow* html_ = nullptr;
  SharedPtr<avHandFormatter> handFormatter_;
  wxString page_;
  HandSummary summary_;
  bool summaryRead_ = false;
  // Goes with the window: a hand posted for the GUI thread is dropped once it is gone.
  std::shared_ptr<avHandFormatterCtrl> lifetime_;

  wxDECLARE_CLASS(avHandFormatterCtrl);
};
