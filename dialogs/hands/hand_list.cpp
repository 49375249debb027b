/*
 * Implements the hand list as a wxComboCtrl whose popup is a virtual list box. HandList holds only
 * the row count and the selection, and HandListPopup draws the visible rows by asking
 * HandList::GetString, which calls the RowText callback. Every change to the count or the
 * selection calls Sync while the popup is shown, so an open popup keeps matching the list. Picks
 * made in the popup, or with an arrow key on the closed combo, go through HandList::Choose, which
 * selects the row and then runs OnChoose; SetSelection alone never runs it.
 */
#include "dialogs/hands/hand_list.h"

#include <algorithm>

#include <wx/dc.h>
#include <wx/settings.h>
#include <wx/vlbox.h>

class HandListPopup : public wxVListBox, public wxComboPopup {
 public:
  explicit HandListPopup(HandList& list) : list_(list) {}

  bool Create(wxWindow* parent) override {
    if (!wxVListBox::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE)) return false;
    // A row is one text line plus 4 pixels: 2 above the text, where OnDrawItem draws it, and 2
    // below. The 18 holds only until Create runs.
    rowHeight_ = GetCharHeight() + 4;
    Bind(wxEVT_MOTION, &HandListPopup::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &HandListPopup::OnLeftUp, this);
    Bind(wxEVT_KEY_DOWN, &HandListPopup::OnKey, this);
    return true;
  }
  wxWindow* GetControl() override { return this; }
  wxString GetStringValue() const override { return list_.GetString(list_.GetSelection()); }

  // The popup takes the list's state as it opens and whenever it changes while open.
  void Sync() {
    // Before Create there is no list box window to update; OnPopup syncs again when the popup
    // opens.
    if (!IsCreated()) return;
    SetItemCount(static_cast<size_t>(list_.GetCount()));
    SetSelection(list_.GetSelection());
    if (list_.GetSelection() != wxNOT_FOUND) ScrollToRow(static_cast<size_t>(list_.GetSelection()));
    Refresh();
  }
  void OnPopup() override {
    // OnOpen runs before Sync so it can shrink the count, for example by dropping pruned hands,
    // before the popup reads it.
    if (list_.onOpen_) list_.onOpen_();
    Sync();
  }

  wxSize GetAdjustedSize(int minWidth, int /*prefHeight*/, int maxHeight) override {
    constexpr int kRowsShown = 20;
    // At least one row, so an empty list still opens as a box, and at most 20. For example, 50
    // rows of height 18 give 20*18+2 = 362 pixels, or maxHeight if that is smaller; the extra 2
    // leaves room for the simple border.
    const int rows = std::clamp(list_.GetCount(), 1, kRowsShown);
    return wxSize(minWidth, std::min(rows * rowHeight_ + 2, maxHeight));
  }

  void OnComboKeyEvent(wxKeyEvent& event) override {
    const int step = event.GetKeyCode() == WXK_DOWN ? 1 : event.GetKeyCode() == WXK_UP ? -1 : 0;
    const int row = list_.GetSelection() + step;
    // Other keys, no selection, or a step past either end fall through to the combo's default
    // handling. For example, Up on row 0 gives row -1 and is skipped.
    if (step == 0 || list_.GetSelection() == wxNOT_FOUND || row < 0 || row >= list_.GetCount()) {
      event.Skip();
      return;
    }
    list_.Choose(row);
  }

 private:
  void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override {
    dc.SetFont(GetFont());
    dc.SetTextForeground(
        wxSystemSettings::GetColour(IsSelected(n) ? wxSYS_COLOUR_HIGHLIGHTTEXT : wxSYS_COLOUR_LISTBOXTEXT));
    dc.DrawText(list_.GetString(static_cast<int>(n)), rect.x + 3, rect.y + 2);
  }
  wxCoord OnMeasureItem(size_t) const override { return rowHeight_; }

  void OnMotion(wxMouseEvent& event) {
    // Hovering only moves the highlight; nothing is chosen until the button is released.
    const int row = VirtualHitTest(event.GetPosition().y);
    if (row != wxNOT_FOUND && row != GetSelection()) SetSelection(row);
  }
  void OnLeftUp(wxMouseEvent& event) {
    const int row = VirtualHitTest(event.GetPosition().y);
    // The popup is dismissed first, so OnChoose runs with the popup already closed.
    Dismiss();
    if (row != wxNOT_FOUND) list_.Choose(row);
  }
  void OnKey(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) {
      const int row = GetSelection();
      Dismiss();
      if (row != wxNOT_FOUND) list_.Choose(row);
    } else if (event.GetKeyCode() == WXK_ESCAPE) {
      Dismiss();
    } else {
      event.Skip();
    }
  }

  HandList& list_;
  int rowHeight_ = 18;
};

HandList::HandList(wxWindow* parent, RowText rowText, OnChoose onChoose, OnOpen onOpen)
    : wxComboCtrl(parent, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxCB_READONLY, wxDefaultValidator,
                  "comboBox"),
      rowText_(std::move(rowText)),
      onChoose_(std::move(onChoose)),
      onOpen_(std::move(onOpen)) {
  popup_ = new HandListPopup(*this);
  SetPopupControl(popup_);
}

void HandList::SetCount(int count) {
  // A negative count becomes 0. A selection at or past the new end is cleared, and the shown text
  // is cleared with it.
  count_ = std::max(count, 0);
  if (selection_ >= count_) SetSelection(wxNOT_FOUND);
  if (IsPopupShown()) popup_->Sync();
}

void HandList::InsertFirst() {
  ++count_;
  // The new row 0 pushes every row down, so the selected hand stays selected at the next index.
  // The shown text is left as it was, since it still belongs to the same hand.
  if (selection_ != wxNOT_FOUND) ++selection_;
  if (IsPopupShown()) popup_->Sync();
}

void HandList::SetSelection(int row) {
  // Any row out of range, wxNOT_FOUND included, clears the selection, and the text set for it is
  // then empty.
  selection_ = row >= 0 && row < count_ ? row : wxNOT_FOUND;
  SetText(GetString(selection_));
  if (IsPopupShown()) popup_->Sync();
}

wxString HandList::GetString(int row) const {
  // Empty for a row out of range or when no RowText callback was given.
  return row >= 0 && row < count_ && rowText_ ? rowText_(row) : wxString();
}

void HandList::Choose(int row) {
  SetSelection(row);
  // OnChoose fires only when the row was in range.
  if (selection_ != wxNOT_FOUND && onChoose_) onChoose_(selection_);
}
