/*
 * Shows a copy of the player's auto notes in a read-only rich text under five street check boxes,
 * all checked at first. Each change of a box rebuilds the text from the stored entries through
 * FilteredAutoNotesText.
 */
#include "dialogs/notes/note_editor_auto.h"

#include <wx/checkbox.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/sizer.h>

wxString FilteredAutoNotesText(const AutoNotes& entries, const std::array<bool, 5>& shown) {
  if (entries.empty()) return wxString();
  AutoNotes kept;
  for (const AutoNoteEntry& entry : entries) {
    // A street outside 0 to 4 has no box, so it is kept; street 7 shows even with every box off.
    const bool hasBox = entry.street >= 0 && entry.street < int(shown.size());
    if (!hasBox || shown[size_t(entry.street)]) kept.push_back(entry);
  }
  const wxString text = FormatAutoNotes(kept);
  // Empty entries were answered above; here an empty result means every entry was filtered out.
  return text.empty() ? wxString("(All auto notes for this player have been filtered out)") : text;
}

wxIMPLEMENT_CLASS(avNoteEditorAuto, wxPanel);

avNoteEditorAuto::avNoteEditorAuto(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE, "panel") {
  const char* const labels[] = {"Overall", "Preflop", "Flop", "Turn", "River"};
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->AddStretchSpacer(1);
  for (size_t i = 0; i < boxes_.size(); ++i) {
    boxes_[i] = new wxCheckBox(this, kFirstCheckId + int(i), labels[i], wxDefaultPosition, wxDefaultSize, 0,
                               wxDefaultValidator, "check");
    boxes_[i]->SetValue(true);
    row->Add(boxes_[i], 0, wxALIGN_CENTER | wxALL, 3);
  }
  row->AddStretchSpacer(1);
  text_ = new wxRichTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxRE_MULTILINE,
                             wxDefaultValidator, "text");
  text_->SetEditable(false);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(row, 0, wxEXPAND);
  column->Add(text_, 1, wxEXPAND);
  SetSizer(column);
  // The five boxes hold consecutive ids from kFirstCheckId, so one range binding covers them all.
  Bind(wxEVT_CHECKBOX, &avNoteEditorAuto::OnFilter, this, kFirstCheckId, kFirstCheckId + 4);
}

void avNoteEditorAuto::SetAutoNotes(const AutoNotes& entries) {
  // Stored as a clone so the caller's entries can change without altering the filter's source.
  entries_ = entries.clone();
  text_->SetValue(FormatAutoNotes(entries_));
}

wxString avNoteEditorAuto::GetShownText() const { return text_->GetValue(); }

void avNoteEditorAuto::SetStreetShown(int street, bool shown) {
  if (street < 0 || street >= int(boxes_.size())) return;
  boxes_[size_t(street)]->SetValue(shown);
  // SetValue raises no checkbox event, so the filter is run directly with a built event.
  wxCommandEvent event(wxEVT_CHECKBOX, kFirstCheckId + street);
  OnFilter(event);
}

void avNoteEditorAuto::OnFilter(wxCommandEvent&) {
  // With no entries stored, the text is left as it is.
  if (entries_.empty()) return;
  std::array<bool, 5> shown{};
  for (size_t i = 0; i < boxes_.size(); ++i) shown[i] = boxes_[i]->GetValue();
  text_->SetValue(FilteredAutoNotesText(entries_, shown));
}
