#include "dialogs/hands/hand_viewer.h"

#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/slider.h>

#include "core/config.h"
#include "core/gui_thread_executor.h"
#include "core/keep_on_display.h"
#include "core/log.h"
#include "core/number_utils.h"
#include "core/text_utils.h"
#include "dialogs/hands/button_image.h"
#include "dialogs/hands/hand_formatter_ctrl.h"
#include "dialogs/hands/hand_record_reader.h"

namespace {

wdShowHand::TagMenuBuilder& TagMenus() {
  static wdShowHand::TagMenuBuilder builder;
  return builder;
}

wxString WithoutZeroCents(const wxString& text) { return ReplaceAll(text, ".00", ""); }

}  // namespace

wxString HandEntryText(const wxString& record) {
  // Each winner once, in record order.
  SharedArray<wxString> names;
  wxString firstAmount;
  double sum = 0;
  for (const wxString& winner : ExtractBetween(record, "<Winner ", "/>", false)) {
    const wxString name = HandAttribute(winner, "player");
    bool seen = false;
    for (const wxString& known : names) seen = seen || known == name;
    if (seen) continue;
    if (names.empty()) firstAmount = HandAttribute(winner, "amount");
    names.push_back(name);
    sum += ToDouble(HandAttribute(winner, "amount"), 0);
  }
  const bool cash = HandAttribute(record, "TableType") == "Cash";
  const wxString currency = cash ? HandAttribute(record, "Limit").Left(1) : wxString();

  wxString who, amountPart, amountText;
  if (names.size() == 1) {
    who = names[0];
    amountText = firstAmount;
    amountPart = cash ? WithoutZeroCents(FormatPrefixedNumber(currency, ToDouble(firstAmount, 0), 2))
                      : FormatPrefixedNumber("$", ToDouble(firstAmount, 0), 0);
  } else {
    for (int i = 0; i < names.size(); ++i) who += (i ? ", " : "") + names[i];
    amountPart = "[" + WithoutZeroCents(FormatPrefixedNumber(currency, sum, 2)) + " Split Pot]";
    amountText = amountPart;
  }
  wxString entry =
      !who.empty() && !amountText.empty() ? amountPart + " " + who : "[" + HandAttribute(record, "HandNo") + "]";
  const wxString cards = HandAttribute(TextBetween(record, "<Cards player=", "/>"), "cards");
  if (!cards.empty()) entry = "[" + cards + "] " + entry;
  return entry;
}

void wdShowHand::SetTagMenuBuilder(TagMenuBuilder builder) { TagMenus() = std::move(builder); }

wdShowHand::wdShowHand(const HandViewerRequest& request, platform::DialogStacking& stacking)
    : wxDialog(nullptr, wxID_ANY, "Hand", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER, "dialog"),
      request_(request),
      lifetime_(LifetimeOf(this)) {
  request_.handRecords = SharedArray<wxString>();  // the viewer keeps its own copies
  for (const wxString& record : request.handRecords) records_.push_back(record);

  handList_ = new wxComboBox(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0, nullptr,
                             wxCB_DROPDOWN | wxCB_READONLY, wxDefaultValidator, "comboBox");
  const wxBitmap previousImage = ButtonImage("Icons/direction_prev.png");
  const wxSize arrowSize(previousImage.GetWidth() + 2, previousImage.GetHeight() + 2);
  auto* previous = new wxBitmapButton(this, ID_HV_PREVIOUS, previousImage);
  auto* next = new wxBitmapButton(this, ID_HV_NEXT, ButtonImage("Icons/direction_next.png"));
  for (wxBitmapButton* arrow : {previous, next}) {
    arrow->SetMinSize(arrowSize);
    arrow->SetMaxSize(arrowSize);
  }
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
    panel_->SetHandHistory(records_.back());
    SetTitle("Hands for " + HandAttribute(records_.front(), "TableName"));
    // Newest first, in one go: a list of thousands of hands fills at once.
    wxArrayString entries;
    entries.reserve(records_.size());
    for (auto record = records_.rbegin(); record != records_.rend(); ++record) entries.Add(HandEntryText(*record));
    handList_->Append(entries);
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

  Bind(wxEVT_CLOSE_WINDOW, &wdShowHand::OnClose, this);
  handList_->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { ShowListEntry(handList_->GetSelection()); });
  opacity_->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { SetTransparent(static_cast<wxByte>(opacity_->GetValue())); });
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnTag(); }, ID_HV_TAG);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnPrevious(); }, ID_HV_PREVIOUS);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnNext(); }, ID_HV_NEXT);
  Bind(
      wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnAutoLoad(); }, ID_HV_AUTO_LOAD);

  SetTransparent(255);  // before the window is realized below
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

void wdShowHand::AddHand(const wxString& record) {
  std::lock_guard<std::mutex> lock(closeLock_);
  if (closed_) {
    Log("HandViewer", "Hand for a closed viewer dropped");
    return;
  }
  PostGuiCall(std::weak_ptr<wdShowHand>(lifetime_), [record](wdShowHand& viewer) { viewer.AppendHand(record); });
}

void wdShowHand::AppendHand(const wxString& record) {
  {
    std::lock_guard<std::mutex> lock(closeLock_);
    if (closed_) return;
  }
  records_.push_back(record);
  AddHandEntry(record);
  if (autoLoad_->GetValue()) {
    panel_->SetHandHistory(record);
    handList_->SetSelection(0);
  }
}

void wdShowHand::AddHandEntry(const wxString& record) { handList_->Insert(HandEntryText(record), 0); }

void wdShowHand::ShowListEntry(int entry) {
  const int count = HandCount();
  const int index = count - 1 - entry;
  if (entry < 0 || index < 0 || index >= count) return;
  panel_->SetHandHistory(records_[static_cast<size_t>(index)]);
  autoLoad_->SetValue(false);
}

void wdShowHand::SelectHand(const wxString& handNumber) {
  for (size_t i = 0; i < records_.size(); ++i) {
    if (HandAttribute(records_[i], "HandNo") != handNumber) continue;
    const int entry = HandCount() - 1 - static_cast<int>(i);
    handList_->SetSelection(entry);
    ShowListEntry(entry);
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
  const int selected = handList_->GetSelection();
  const int index = HandCount() - 1 - selected;
  if (selected == wxNOT_FOUND || index < 0 || index >= HandCount()) return;
  const TagMenuBuilder& builder = TagMenus();
  if (!builder) return;
  std::unique_ptr<wxMenu> menu(
      builder(request_.tableId, HandAttribute(records_[static_cast<size_t>(index)], "HandNo")));
  if (menu) PopupMenu(menu.get(), ScreenToClient(wxGetMousePosition()));
}

void wdShowHand::RequestClose() { Close(false); }

void wdShowHand::OnClose(wxCloseEvent&) {
  const wxSize size = GetSize();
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
    if (width > 0 && height > 0) size = wxSize(width, height);
  }

  // The display the table is on (the first one when it is on none).
  const int index = wxDisplay::GetFromPoint(wxPoint(table.x + table.width / 2, table.y + table.height / 2));
  const wxRect display = wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetGeometry();

  const wxPoint right(table.x + table.width, table.y);
  wxPoint placed = right;
  FitDialogOnDisplay(placed, size, display, true);
  if (placed != right) {
    const wxPoint left(table.x - size.x, table.y);
    wxPoint onLeft = left;
    wxSize leftSize = size;
    FitDialogOnDisplay(onLeft, leftSize, display, true);
    if (onLeft.x == left.x || onLeft.y == left.y) placed = onLeft;
  }
  SetSize(placed.x, placed.y, size.x, size.y);
}

wdShowHand* ShowHandViewer(const HandViewerRequest& request, platform::DialogStacking& stacking) {
  auto* viewer = new wdShowHand(request, stacking);
  viewer->Show();
  return viewer;
}
