// avNoteEditorBar: bold, italic and underline toggles, undo and redo, and the
// four street-marker buttons of the notes editor. Every control reports
// (control id, state) on the bar signal. GUI thread only.
#pragma once

#include <wx/panel.h>

#include "core/signal.h"

class wxBitmapToggleButton;

class avNoteEditorBar : public wxPanel {
 public:
  static constexpr int kBold = 11390;
  static constexpr int kItalic = 11391;
  static constexpr int kUnderline = 11392;
  static constexpr int kUndo = 11394;
  static constexpr int kRedo = 11395;
  static constexpr int kPreflop = 11396;
  static constexpr int kFlop = 11397;
  static constexpr int kTurn = 11398;
  static constexpr int kRiver = 11399;

  explicit avNoteEditorBar(wxWindow* parent);

  Signal_2<int, bool>& BarSignal() { return barSignal_; }
  // Sets the three toggles without sending anything (the caret's style).
  void ShowStyle(bool bold, bool italic, bool underline);
  bool IsBoldOn() const;
  bool IsItalicOn() const;
  bool IsUnderlineOn() const;

 private:
  void OnToggle(wxCommandEvent& event);
  void OnButton(wxCommandEvent& event);

  wxBitmapToggleButton* bold_ = nullptr;
  wxBitmapToggleButton* italic_ = nullptr;
  wxBitmapToggleButton* underline_ = nullptr;
  Signal_2<int, bool> barSignal_;

  wxDECLARE_CLASS(avNoteEditorBar);
};
