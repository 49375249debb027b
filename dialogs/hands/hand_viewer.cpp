#include "dialogs/hands/hand_viewer.h"

#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/slider.h>

#include "core/config.h"
#include "core/dpi.h"
#include "core/gui_thread_executor.h"
#include "core/keep_on_display.h"
#include "core/log.h"
#include "core/number_utils.h"
#include "core/text_utils.h"
#include "dialogs/hands/button_image.h"
#include "dialogs/hands/hand_formatter_ctrl.h"
#include "dialogs/hands/hand_list.h"
#include "dialogs/hands/hand_record_reader.h"
#include "dialogs/hands/hand_summary_formatter.h"
#include "dialogs/hands/viewer_placement.h"
#include "display/windows/open_menus.h"

namespace {

wdShowHand::TagMenuBuilder& TagMenus() {
  static wdShowHand::TagMenuBuilder builder;
  return builder;
}

// The list entry of the record the panel shows, from the walk that made its
// page when there was one.
wxString EntryOnDisplay(const avHandFormatterCtrl& panel) {
  const HandSummary* summary = panel.SummaryOnDisplay();
  return summary ? HandEntryText(*summary) : HandEntryText(panel.RecordOnDisplay());
}

}  // namespace

void wdShowHand::SetTagMenuBuilder(TagMenuBuilder builder) { TagMenus() = std::move(builder); }

wdShowHand::wdShowHand(const HandViewerRequest& request, platform::DialogStacking& stacking)
    : wxDialog(nullptr, wxID_ANY, "Hand", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER, "dialog"),
      request_(request),
      records_(std::move(request_.handRecords)),
      lifetime_(LifetimeOf(this)) {
  request_.handRecords = HandHistory();
  records_.SetLogName(wxString());  // the table's own history logs its drops
  records_.Prune();

  handList_ = new HandList(
      this, [this](int row) { return RowEntry(row); }, [this](int row) { ShowListEntry(row); },
      [this] { ForgetDroppedHands(); });
  auto* previous = new wxBitmapButton(this, ID_HV_PREVIOUS, ButtonImage("Icons/direction_prev.png"));
  auto* next = new wxBitmapButton(this, ID_HV_NEXT, ButtonImage("Icons/direction_next.png"));
  previous->SetToolTip("Previous Hand");
  next->SetToolTip("Next Hand");
  auto* tag = new wxBitmapButton(this, ID_HV_TAG, ButtonImage("Icons/tag_yellow.png"));
  panel_ = new avHandFormatterCtrl(this);
  autoLoad_ = new wxCheckBox(this, ID_HV_AUTO_LOAD, "Auto Load", wxDefaultPosition, wxDefaultSize, 0,
                             wxDefaultValidator, "check");
  autoLoad_->SetToolTip("Automatically change to the latest hand");
  autoLoad_->SetValue(true);
  opacity_ = new wxSlider(this, wxID_ANY, 255, 75, 255, wxDefaultPosition, wxDefaultSize, wxSL_HORIZONTAL,
                          wxDefaultValidator, "slider");

  if (!records_.empty()) {
    panel_->SetHandHistory(RecordOfRow(0));
    SetTitle("Hands for " + HandAttribute(records_[0], "TableName"));
    handList_->SetCount(HandCount());
    handList_->SetSelection(0);
  }

  auto* top = new wxBoxSizer(wxHORIZONTAL);
  top->Add(handList_, 1, wxEXPAND | wxALL, 3);
  top->Add(previous, 0, wxALIGN_CENTER_VERTICAL, 0);
  top->Add(next, 0, wxALIGN_CENTER_VERTICAL, 0);
  top->Add(tag, 0, wxEXPAND | wxALL, 3);
  auto* bottom = new wxBoxSizer(wxHORIZONTAL);
  bottom->Add(autoLoad_, 1, wxEXPAND | wxALL, 3);
  bottom->Add(opacity_, 1, wxEXPAND | wxRIGHT | wxTOP | wxBOTTOM, 3);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(top, 0, wxEXPAND, 0);
  column->Add(panel_, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 3);
  column->Add(bottom, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 3);
  SetSizer(column);
  // Never smaller than its controls: a stored size or the user's drag
  // would give GTK's widgets less than their least size, which GTK reports
  // on standard error at every frame.
  SetMinClientSize(column->GetMinSize());

  Bind(wxEVT_CLOSE_WINDOW, &wdShowHand::OnClose, this);
  opacity_->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { SetTransparent(static_cast<wxByte>(opacity_->GetValue())); });
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnTag(); }, ID_HV_TAG);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnPrevious(); }, ID_HV_PREVIOUS);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnNext(); }, ID_HV_NEXT);
  Bind(
      wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnAutoLoad(); }, ID_HV_AUTO_LOAD);

  // The toolkit's default width is meant at 96 dpi; the controls grow with
  // the screen's resolution.
  SetSize(ScaledByDpi(GetSize().x), GetSize().y);
  SetTransparent(255);  // before the window is realized below
  // Realizing the window sizes GTK's widgets as the controls are sized then:
  // unplaced, the page's scrollbar would be given less than its least size,
  // which GTK reports on standard error. A size that did not change (the
  // default width at 96 dpi) sent no size event to place them.
  Layout();
  if (request_.tableWindow != 0 && !stacking.SetOwner(GetHandle(), request_.tableWindow))
    Log("HandViewer", wxString::Format("Could not keep the viewer above table window %08X", request_.tableWindow));
  PlaceViewer(request_.tableRect);
  panel_->SetFocus();
}

wdShowHand::~wdShowHand() {
  // Destroyed without closing (the program ends): the owner must forget it too.
  bool wasClosed;
  {
    std::lock_guard<std::mutex> lock(closeLock_);
    wasClosed = closed_;
    closed_ = true;
  }
  if (!wasClosed && request_.onClosed) request_.onClosed(this);
}

void wdShowHand::AddHand(const SharedHandRecord& record) {
  std::lock_guard<std::mutex> lock(closeLock_);
  if (closed_) {
    Log("HandViewer", "Hand for a closed viewer dropped");
    return;
  }
  PostGuiCall(std::weak_ptr<wdShowHand>(lifetime_), [record](wdShowHand& viewer) { viewer.AppendHand(record); });
}

void wdShowHand::AppendHand(const SharedHandRecord& record) {
  {
    std::lock_guard<std::mutex> lock(closeLock_);
    if (closed_) return;
  }
  const size_t kept = records_.size();
  records_.push_back(record);
  // Dropped already by a budget while it waited for the GUI thread.
  if (records_.back() != record) {
    ForgetDroppedHands();
    return;
  }
  handList_->InsertFirst();
  // The oldest hands dropped to keep the budgets leave the list's end.
  if (records_.size() <= kept) handList_->SetCount(HandCount());
  if (autoLoad_->GetValue()) {
    // One walk of the record makes the page and the list entry.
    panel_->SetHandHistory(record->Text());
    handList_->SetSelection(0);
  }
}

void wdShowHand::ForgetDroppedHands() {
  // Only the oldest hands go: the rows above them keep their numbers.
  if (records_.Prune() > 0) handList_->SetCount(HandCount());
}

wxString wdShowHand::RecordOfRow(int row) const {
  const int index = HandCount() - 1 - row;
  return row >= 0 && index >= 0 ? records_[static_cast<size_t>(index)] : wxString();
}

wxString wdShowHand::RowEntry(int row) const {
  const wxString record = RecordOfRow(row);
  return record == panel_->RecordOnDisplay() ? EntryOnDisplay(*panel_) : HandEntryText(record);
}

void wdShowHand::ShowListEntry(int entry) {
  ForgetDroppedHands();
  if (entry < 0 || entry >= HandCount()) return;
  panel_->SetHandHistory(RecordOfRow(entry));
  autoLoad_->SetValue(false);
}

void wdShowHand::SelectHand(const wxString& handNumber) {
  // Newest first: the hands asked for are the recent ones.
  for (int row = 0; row < HandCount(); ++row) {
    if (HandAttribute(RecordOfRow(row), "HandNo") != handNumber) continue;
    handList_->SetSelection(row);
    ShowListEntry(row);
    return;
  }
}

void wdShowHand::OnPrevious() {
  const int selected = handList_->GetSelection();
  if (selected == wxNOT_FOUND || selected >= HandCount() - 1) return;
  handList_->SetSelection(selected + 1);
  ShowListEntry(selected + 1);
}

void wdShowHand::OnNext() {
  const int selected = handList_->GetSelection();
  if (selected == wxNOT_FOUND || selected <= 0) return;
  handList_->SetSelection(selected - 1);
  ShowListEntry(selected - 1);
}

void wdShowHand::OnAutoLoad() {
  if (!autoLoad_->GetValue() || HandCount() == 0) return;
  handList_->SetSelection(0);
  ShowListEntry(0);
  autoLoad_->SetValue(true);
}

void wdShowHand::OnTag() {
  ForgetDroppedHands();
  const int selected = handList_->GetSelection();
  if (selected == wxNOT_FOUND) return;
  const TagMenuBuilder& builder = TagMenus();
  if (!builder) return;
  std::unique_ptr<wxMenu> menu(builder(request_.tableId, HandAttribute(RecordOfRow(selected), "HandNo")));
  if (!menu) return;
  const OpenMenuScope open;
  PopupMenu(menu.get(), ScreenToClient(wxGetMousePosition()));
}

void wdShowHand::RequestClose() { Close(false); }

void wdShowHand::OnClose(wxCloseEvent&) {
  // The inside, not the outer size: a viewer is first sized before the
  // window manager's frame is known, and would grow by the frame each time.
  // In pixels at 96 dpi, as its controls are meant (PlaceViewer).
  const wxSize size = UnscaledByDpi(GetClientSize());
  WriteConfigString(kIniHandViewerSize, wxString::Format("%d,%d", size.x, size.y));
  {
    std::lock_guard<std::mutex> lock(closeLock_);
    closed_ = true;
  }
  // The owner forgets the viewer under its own lock, so a receive-thread
  // AddHand under way has finished before the dialog goes.
  if (request_.onClosed) request_.onClosed(this);
  Destroy();
}

void wdShowHand::PlaceBeside(const platform::ScreenRect& table) {
  PlaceViewer(table);
  Raise();
}

void wdShowHand::PlaceViewer(const platform::ScreenRect& table) {
  wxSize size(GetSize().x, table.height);
  const SharedArray<wxString> stored = SplitTokens(ReadConfigString(kIniHandViewerSize), ",");
  if (stored.size() == 2) {
    const int width = ToInt(stored[0], 10, -1);
    const int height = ToInt(stored[1], 10, -1);
    // The stored size is the inside, in pixels at 96 dpi: the controls grow
    // with the screen's resolution, so a size kept at one resolution means
    // the same at another (a file gives no resolution: one written by an
    // earlier program is read as one at 96 dpi too). The frame, as far as it
    // is known yet (nothing before the first viewer is framed), comes around it.
    if (width > 0 && height > 0) size = ScaledByDpi(wxSize(width, height)) + (GetSize() - GetClientSize());
  }
  // The side is chosen for the size the viewer will have.
  size.IncTo(GetMinSize());

  // The display the table is on (the first one when it is on none), less
  // the window manager's panels.
  const wxRect area = WorkAreaAt(wxPoint(table.x + table.width / 2, table.y + table.height / 2));
  displayKeeper_.Place(PlaceViewerBeside(wxRect(table.x, table.y, table.width, table.height), size, area), area);
}

wdShowHand* ShowHandViewer(const HandViewerRequest& request, platform::DialogStacking& stacking) {
  auto* viewer = new wdShowHand(request, stacking);
  viewer->Show();
  return viewer;
}
