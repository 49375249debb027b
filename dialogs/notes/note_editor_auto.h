// avNoteEditorAuto: the player's automatic notes, read-only, one line each,
// under five check boxes that filter them by street. GUI thread only.
#pragma once

#include <array>

#include <wx/panel.h>

#include "display/items/note_text.h"

class wxCheckBox;
class wxRichTextCtrl;

// The lines shown for the entries with the street filters (0 overall to 4
// river); entries of other streets have no box and always show. When every
// entry is filtered out the panel says so.
wxString FilteredAutoNotesText(const AutoNotes& entries, const std::array<bool, 5>& shown);

class avNoteEditorAuto : public wxPanel {
 public:
  static constexpr int kFirstCheckId = 11400;

  explicit avNoteEditorAuto(wxWindow* parent);

  // Keeps a copy and shows every entry, whatever the boxes say.
  void SetAutoNotes(const AutoNotes& entries);
  wxString GetShownText() const;
  // Sets one street's box and filters as a click on it would.
  void SetStreetShown(int street, bool shown);

 private:
  void OnFilter(wxCommandEvent& event);

  wxRichTextCtrl* text_ = nullptr;
  std::array<wxCheckBox*, 5> boxes_{};
  AutoNotes entries_;

  wxDECLARE_CLASS(avNoteEditorAuto);
};
