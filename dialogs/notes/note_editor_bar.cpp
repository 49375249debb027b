/*
 * Builds the editor's tool bar in one row: three style toggles, undo and redo, and four street
 * buttons. Each icon comes from BitmapManager and has a text fallback. Toggle and button events
 * both become one (id, state) emission on barSignal_: toggles send their checked state, and plain
 * buttons always send true. ShowStyle sets the toggles from the caret's style.
 */
#include "dialogs/notes/note_editor_bar.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/tglbtn.h>

#include <vector>

#include "core/bitmap_manager.h"
#include "core/dpi.h"

wxIMPLEMENT_CLASS(avNoteEditorBar, wxPanel);

namespace {

// Room beside a street button's label, on each side, at 96 dpi.
constexpr int kLabelMargin = 8;

}  // namespace

avNoteEditorBar::avNoteEditorBar(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_RAISED, "panel") {
  BitmapManager& images = BitmapManager::Instance();
  auto toggle = [&](int id, const char* image, const char* fallback) {
    const wxBitmap bitmap = images.Get(image);
    // Without the data folder's icons a toggle still says what it does.
    if (!bitmap.IsOk()) {
      // A blank 16 x 16 bitmap stands in, and the letter set as label names the toggle.
      auto* button = new wxBitmapToggleButton(this, id, wxBitmap(16, 16), wxDefaultPosition, wxDefaultSize, 0,
                                              wxDefaultValidator, "check");
      button->SetLabel(fallback);
      return button;
    }
    return new wxBitmapToggleButton(this, id, bitmap, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "check");
  };
  bold_ = toggle(kBold, "Icons/text_bold.png", "B");
  italic_ = toggle(kItalic, "Icons/text_italic.png", "I");
  underline_ = toggle(kUnderline, "Icons/text_underline.png", "U");
  // Returns wxWindow* because the two branches build different button types.
  auto action = [&](int id, const char* image, const char* fallback) -> wxWindow* {
    const wxBitmap bitmap = images.Get(image);
    if (!bitmap.IsOk())
      return new wxButton(this, id, fallback, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT, wxDefaultValidator,
                          "button");
    return new wxBitmapButton(this, id, bitmap, wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW, wxDefaultValidator,
                              "button");
  };
  wxWindow* undo = action(kUndo, "Icons/arrow_undo.png", "Undo");
  wxWindow* redo = action(kRedo, "Icons/arrow_redo.png", "Redo");
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  for (wxWindow* w :
       {static_cast<wxWindow*>(bold_), static_cast<wxWindow*>(italic_), static_cast<wxWindow*>(underline_)})
    row->Add(w, 0, wxALIGN_CENTER);
  row->AddSpacer(10);
  row->Add(undo, 0, wxALIGN_CENTER);
  row->Add(redo, 0, wxALIGN_CENTER);
  row->AddSpacer(10);
  const char* const streets[] = {"pre", "flop", "turn", "river"};
  std::vector<wxButton*> streetButtons;
  // The ids run kPreflop to kRiver in order, which the wxEVT_BUTTON range binding relies on.
  for (int i = 0; i < 4; ++i) {
    auto* button =
        new wxButton(this, kPreflop + i, streets[i], wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
    streetButtons.push_back(button);
    row->Add(button, 0, wxALIGN_CENTER);
  }
  // A third wider than the bold button, and never narrower than the widest
  // label needs: the labels grow with the screen's resolution, the icons do
  // not, and at 144 dpi "river" would touch its border.
  const wxSize boldSize = bold_->GetSize();
  // For example, a bold button 24 wide gives int(24 * 1.33) = 31.
  wxSize streetSize(int(boldSize.GetWidth() * 1.33), boldSize.GetHeight());
  for (wxButton* button : streetButtons) {
    const wxSize label = button->GetTextExtent(button->GetLabel());
    // IncTo grows each side separately; a label 40 wide needs 40 + 16 = 56 at 96 dpi, so the width
    // becomes 56.
    streetSize.IncTo(wxSize(label.x + 2 * ScaledByDpi(kLabelMargin), label.y + ScaledByDpi(kLabelMargin)));
  }
  // All four share one size, so the buttons line up equally.
  for (wxButton* button : streetButtons) button->SetMinSize(streetSize);
  SetSizer(row);

  // The first range covers the three toggles; the second covers undo, redo and the four street
  // buttons.
  Bind(wxEVT_TOGGLEBUTTON, &avNoteEditorBar::OnToggle, this, kBold, kUnderline);
  Bind(wxEVT_BUTTON, &avNoteEditorBar::OnButton, this, kUndo, kRiver);
}

void avNoteEditorBar::ShowStyle(bool bold, bool italic, bool underline) {
  bold_->SetValue(bold);
  italic_->SetValue(italic);
  underline_->SetValue(underline);
}

bool avNoteEditorBar::IsBoldOn() const { return bold_->GetValue(); }
bool avNoteEditorBar::IsItalicOn() const { return italic_->GetValue(); }
bool avNoteEditorBar::IsUnderlineOn() const { return underline_->GetValue(); }

void avNoteEditorBar::OnToggle(wxCommandEvent& event) { barSignal_.emit(event.GetId(), event.IsChecked()); }

// Plain buttons have no state, so they always report true.
void avNoteEditorBar::OnButton(wxCommandEvent& event) { barSignal_.emit(event.GetId(), true); }
