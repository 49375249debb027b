/*
 * A panel that shows one hand record, either as an HTML page or as its raw hand history text, with
 * clipboard buttons and an options menu. SetHandHistory is the entry point: it moves to the main
 * thread, hands the record to the copy formatter, and then renders either the decoded raw history
 * or the HTML from an HtmlHandFormatter, keeping that formatter's summary. The options menu builds
 * check items from two tables of settings. Toggling a display option redraws the current record,
 * while toggling a copy option only changes the stored setting.
 */
#include "dialogs/hands/hand_formatter_ctrl.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/thread.h>

#include "core/base64.h"
#include "core/gui_thread_executor.h"
#include "core/text_utils.h"
#include "dialogs/hands/button_image.h"
#include "dialogs/hands/hand_format_settings.h"
#include "dialogs/hands/hand_html_window.h"
#include "dialogs/hands/html_hand_formatter.h"
#include "dialogs/hands/html_text.h"
#include "display/windows/open_menus.h"

wxIMPLEMENT_CLASS(avHandFormatterCtrl, wxPanel);

namespace {

// One check item in the options menu: its command id, its label and the setting it toggles.
struct OptionItem {
  int id;
  const char* label;
  const HandFormatSetting* setting;
};

const OptionItem kDisplayOptions[] = {
    {ID_HF_HIDE_NAMES, "Hide Stack && Position", &hand_setting::kDisplayHidePlayerNames},
    {ID_HF_HIDE_RESULTS, "Hide Results", &hand_setting::kDisplayHideResults},
    {ID_HF_MASK_NAMES, "Mask Player Names", &hand_setting::kDisplayMaskPlayerNames},
    {ID_HF_SMALL_CARDS, "Use Small Cards", &hand_setting::kDisplaySmallCards},
    {ID_HF_CHIPS_IN_BB, "Show Chips in BB", &hand_setting::kDisplayChipsInBB},
    {ID_HF_SHOW_RAKE, "Show Rake", &hand_setting::kDisplayRake},
    {ID_HF_HAND_HISTORY_TEXT, "Show Hand History Text", &hand_setting::kDisplayHandHistory},
};

const OptionItem kCopyOptions[] = {
    {ID_HF_COPY_MASK_NAMES, "Mask Player Names", &hand_setting::kHidePlayerNames},
    {ID_HF_COPY_HIDE_RESULTS, "Hide Results", &hand_setting::kHideResults},
    {ID_HF_COPY_RESULTS_IN_SPOILER, "When Shown, Show Results in Spoiler (forum only)",
     &hand_setting::kShowResultsInSpoil},
    {ID_HF_COPY_PLAYER_STATS, "Include Basic Player Stat Values at Time of Hand", &hand_setting::kIncludePlayerStats},
    {ID_HF_COPY_RAKE, "Include Rake", &hand_setting::kIncludeRake},
};

}  // namespace

// Each line becomes an escaped table row, with rows alternating between white and light grey;
// literal backslash-n pairs in the text are first turned into line breaks.
wxString BuildRawHistoryPage(const wxString& text) {
  wxString page = "<html><body><table>";
  int row = 0;
  for (const wxString& line : SplitTokens(ReplaceAll(text, "\\n", "\n"), "\n")) {
    page += "<tr bgcolor='rgb(";
    page += row++ % 2 == 0 ? "255,255,255" : "240,240,240";
    page += ")'><td>" + EscapeHtmlFully(line) + "</td></tr>";
  }
  return page + "</table></body></html>";
}

// Takes the base64 in the HandHistory element's data attribute; a record without it, or with an
// empty one, gives empty text, and the caller then falls back to the HTML page.
wxString DecodeHandHistory(const wxString& record) {
  const wxString data = TextBetween(record, "<HandHistory data=\"", "\"");
  return data.empty() ? wxString() : DecodeBase64(data).ToString();
}

avHandFormatterCtrl::avHandFormatterCtrl(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel"),
      handFormatter_(MakeShared<avHandFormatter>()),
      lifetime_(LifetimeOf(this)) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(this, wxID_ANY, "Copy to Clipboard:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
  struct {
    int id;
    const char* image;
    const char* tip;
  } const buttons[] = {
      {ID_HF_COPY_RICH, "Icons/hf_rich.png", "Copy to clipboard"},
      {ID_HF_COPY_FORUM, "Icons/hf_forums.png", "Copy to forum format\n(2+2, PokerStrategy, etc)"},
      {ID_HF_COPY_RAW, "Icons/hf_text.png", "Copy RAW hand history"},
  };
  for (const auto& b : buttons) {
    auto* button = new wxBitmapButton(this, b.id, ButtonImage(b.image));
    button->SetToolTip(b.tip);
    row->Add(button, 0, wxLEFT | wxTOP | wxBOTTOM, 3);
  }
  row->AddStretchSpacer(1);
  row->Add(new wxButton(this, ID_HF_OPTIONS, "Options"), 0, wxTOP | wxBOTTOM, 3);

  html_ = new HandHtmlWindow(this);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(row, 0, wxEXPAND, 0);
  column->Add(html_, 1, wxEXPAND, 0);
  SetSizer(column);

  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { handFormatter_->CopyHandForum(); }, ID_HF_COPY_FORUM);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { handFormatter_->CopyHandRich(); }, ID_HF_COPY_RICH);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { handFormatter_->CopyHandRaw(); }, ID_HF_COPY_RAW);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { ShowOptionsMenu(); }, ID_HF_OPTIONS);
  // One handler covers the id range from ID_HF_COPY_MASK_NAMES to ID_HF_SHOW_RAKE, and OnOption
  // tells display items from copy items by looking the id up in the two tables.
  Bind(wxEVT_MENU, &avHandFormatterCtrl::OnOption, this, ID_HF_COPY_MASK_NAMES, ID_HF_SHOW_RAKE);
}

void avHandFormatterCtrl::SetHandHistory(const wxString& record) {
  // A call made off the main thread re-posts itself with a copy of the record and returns, so the
  // work below runs on the main thread.
  if (!wxIsMainThread()) {
    PostGuiCall(std::weak_ptr<avHandFormatterCtrl>(lifetime_),
                [record](avHandFormatterCtrl& panel) { panel.SetHandHistory(record); });
    return;
  }
  // The copy formatter is given the record before either display path, so it receives the record
  // whichever page is shown.
  handFormatter_->SetRecord(record);
  // summaryRead_ stays false when the raw history is shown, because no HtmlHandFormatter runs then
  // to fill summary_.
  summaryRead_ = false;
  if (GetHandSetting(hand_setting::kDisplayHandHistory)) {
    const wxString text = DecodeHandHistory(record);
    if (!text.empty()) {
      ShowPage(BuildRawHistoryPage(text));
      return;
    }
  }
  auto html = MakeShared<HtmlHandFormatter>();
  avHandFormatter::Format(record, html);
  summary_ = html->summary;
  summaryRead_ = true;
  ShowPage(html->GetResult());
}

void avHandFormatterCtrl::ShowPage(const wxString& page) {
  page_ = page;
  html_->SetPage(page);
}

std::unique_ptr<wxMenu> avHandFormatterCtrl::BuildOptionsMenu() {
  auto menu = std::make_unique<wxMenu>();
  auto submenu = [](const auto& items) {
    auto* sub = new wxMenu;
    for (const OptionItem& item : items)
      sub->AppendCheckItem(item.id, item.label)->Check(GetHandSetting(*item.setting));
    return sub;
  };
  menu->AppendSubMenu(submenu(kDisplayOptions), "Display Options");
  menu->AppendSubMenu(submenu(kCopyOptions), "Copy Options");
  return menu;
}

void avHandFormatterCtrl::ShowOptionsMenu() {
  std::unique_ptr<wxMenu> menu = BuildOptionsMenu();
  const OpenMenuScope open;
  // The menu opens just below the Options button at its left edge; if the button is not found, it
  // opens at the mouse position.
  if (wxWindow* button = FindWindow(ID_HF_OPTIONS)) {
    const wxPoint at = button->GetPosition() + wxPoint(0, button->GetSize().y);
    PopupMenu(menu.get(), at);
  } else {
    PopupMenu(menu.get());
  }
}

void avHandFormatterCtrl::OnOption(wxCommandEvent& event) {
  for (const OptionItem& item : kDisplayOptions)
    if (item.id == event.GetId()) {
      ToggleHandSetting(*item.setting);
      // A display option changes the page, so the record is formatted again with the new setting.
      SetHandHistory(RecordOnDisplay());
      return;
    }
  // Copy options only change the stored setting, and the page is left as it is.
  for (const OptionItem& item : kCopyOptions)
    if (item.id == event.GetId()) ToggleHandSetting(*item.setting);
}
