#pragma once
// The hand history viewer's list of hands: a read-only drop-down whose rows
// are formatted only while they are shown. It holds a row count and a
// selection, nothing per row, so opening it over thousands of hands or adding
// one costs what it does over one hand.

#include <functional>

#include <wx/combo.h>

class HandListPopup;

class HandList : public wxComboCtrl {
 public:
  // The text of a row (row 0 first); asked for the rows shown only.
  using RowText = std::function<wxString(int row)>;
  // Runs when the user picks a row (click, Enter, or an arrow key on the closed list).
  using OnChoose = std::function<void(int row)>;

  // Runs as the drop-down opens, before it counts its rows.
  using OnOpen = std::function<void()>;

  HandList(wxWindow* parent, RowText rowText, OnChoose onChoose, OnOpen onOpen = {});

  int GetCount() const { return count_; }
  // Sets the number of rows; a selection past the end is cleared.
  void SetCount(int count);
  // Adds a row on top: the rows below, and the selection, move down one.
  void InsertFirst();
  int GetSelection() const { return selection_; }
  // Selects a row (wxNOT_FOUND clears) and shows its text; no OnChoose.
  void SetSelection(int row);
  wxString GetString(int row) const;

 private:
  friend class HandListPopup;
  void Choose(int row);

  RowText rowText_;
  OnChoose onChoose_;
  OnOpen onOpen_;
  HandListPopup* popup_ = nullptr;
  int count_ = 0;
  int selection_ = wxNOT_FOUND;
};
