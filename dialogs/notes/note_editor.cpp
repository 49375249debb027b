/*
 * Builds the notes editor panel: a header and a style bar above a splitter, with the editable
 * rich-text note on top and the auto notes below, and Save and Cancel underneath. Bar commands
 * arrive on the bar's signal in OnBarCommand, which applies a style, undoes, redoes or inserts a
 * street marker, then gives focus back to the text. A continuous timer polls the caret and, only
 * when it has moved, copies the style at that position onto the bar's toggles. The note is loaded
 * from XML or plain text and read back as XML or as plain text.
 */
#include "dialogs/notes/note_editor.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/sizer.h>

#include "core/dpi.h"
#include "core/hud_codes.h"
#include "dialogs/notes/note_editor_auto.h"
#include "dialogs/notes/note_editor_bar.h"
#include "dialogs/notes/note_editor_info.h"
#include "dialogs/notes/split_panel.h"
#include "display/items/note_text.h"

namespace {

// Least height of the note text in 96-dpi pixels; LeastSize scales it.
constexpr int kLeastTextHeight = 40;

}  // namespace

// Takes kFontWeightBold, or any weight from 600 up such as 700, as bold.
bool IsBoldWeight(int weight) { return weight == kFontWeightBold || weight >= 600; }

wxIMPLEMENT_CLASS(avNoteEditor, wxPanel);

avNoteEditor::avNoteEditor(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_SUNKEN, "panel"),
      styleTimer_(this, kStyleTimerId) {
  header_ = new avNoteEditorInfo(this);
  bar_ = new avNoteEditorBar(this);
  split_ = new avResizer(this, wxEmptyString);
  text_ = new wxRichTextCtrl(split_, kTextId, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                             wxRE_MULTILINE | wxWANTS_CHARS, wxDefaultValidator, "text");
  autoNotes_ = new avNoteEditorAuto(split_);
  split_->SetPanes(text_, autoNotes_);
  split_->SetPositionPercent(50);
  split_->RecordSize(split_->GetSize());

  auto* save = new wxButton(this, wxID_OK, "Save", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
  auto* cancel =
      new wxButton(this, wxID_CANCEL, "Cancel", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(save, 0, wxEXPAND | wxALL, 3);
  buttons->Add(cancel, 0, wxEXPAND | wxALL, 3);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(header_, 0, wxEXPAND);
  column->Add(bar_, 0, wxEXPAND);
  column->Add(split_, 1, wxEXPAND);
  column->Add(buttons, 0, wxALIGN_LEFT | wxALL, 3);
  SetSizer(column);

  // Ctrl+Enter on either Enter key sends wxID_OK, the same id as the Save button.
  wxAcceleratorEntry save_keys[] = {wxAcceleratorEntry(wxACCEL_CTRL, WXK_RETURN, wxID_OK),
                                    wxAcceleratorEntry(wxACCEL_CTRL, WXK_NUMPAD_ENTER, wxID_OK)};
  SetAcceleratorTable(wxAcceleratorTable(2, save_keys));

  // The connection is kept in connections_ and dropped in the destructor.
  connections_.add(bar_->BarSignal().connect(this, &avNoteEditor::OnBarCommand));
  // Seeded so the first poll changes the toggles only once the caret has moved.
  lastCaret_ = text_->GetCaretPosition();
  Bind(wxEVT_TIMER, &avNoteEditor::OnStyleTimer, this, kStyleTimerId);
  styleTimer_.Start(kStylePollMs, wxTIMER_CONTINUOUS);
}

wxSize avNoteEditor::LeastSize() const {
  // A rich text control shorter than this squeezes its scroll bar below
  // GTK's minimum.
  const int leastText = ScaledByDpi(kLeastTextHeight);
  const wxSize autoNotes = autoNotes_->GetSizer()->GetMinSize();
  const int pane = std::max(autoNotes.GetHeight() + leastText, split_rules::kMinPane);
  // What the header, bar and buttons need: the whole sizer's minimum less the splitter's item.
  const wxSize others = GetSizer()->GetMinSize() - GetSizer()->GetItem(split_)->GetMinSizeWithBorder();
  // The bars' buttons at their least are narrower than GTK draws them.
  const int width = std::max(
      {others.GetWidth(), autoNotes.GetWidth(), header_->GetBestSize().GetWidth(), bar_->GetBestSize().GetWidth()});
  // Two panes plus the sash under the other rows; for example auto notes 80 high and leastText 40
  // give a pane of max(120, kMinPane).
  return wxSize(width, others.GetHeight() + 2 * pane + split_rules::kSashThickness) + GetWindowBorderSize();
}

avNoteEditor::~avNoteEditor() {
  // Stopped first so that no tick reaches PollCaretStyle while the children are torn down.
  styleTimer_.Stop();
  connections_.clear();
}

wxString avNoteEditor::GetNoteXml() { return SaveNoteXml(text_->GetBuffer()); }

void avNoteEditor::SetNoteText(const wxString& noteText) {
  if (noteText.empty()) return;
  wxRichTextBuffer& buffer = text_->GetBuffer();
  // Falls back to plain text both when the text is not XML and when the XML fails to load.
  if (!IsNoteXml(noteText) || !LoadNoteXml(buffer, noteText)) LoadNotePlainText(buffer, noteText);
  // Loading is not counted as a user edit.
  text_->DiscardEdits();
  text_->LayoutContent();
  text_->Refresh(false);
  text_->SetInsertionPointEnd();
}

wxString avNoteEditor::GetPlainText() const { return text_->GetValue(); }

void avNoteEditor::ToggleStyle(int controlId, bool state) {
  // With a selection the style is applied to the selected text and `state` is ignored.
  if (text_->HasSelection()) {
    if (controlId == avNoteEditorBar::kBold) text_->ApplyBoldToSelection();
    if (controlId == avNoteEditorBar::kItalic) text_->ApplyItalicToSelection();
    if (controlId == avNoteEditorBar::kUnderline) text_->ApplyUnderlineToSelection();
    return;
  }
  // EndStyle ends the style begun most recently.
  if (!state) {
    text_->EndStyle();
    return;
  }
  if (controlId == avNoteEditorBar::kBold) text_->BeginBold();
  if (controlId == avNoteEditorBar::kItalic) text_->BeginItalic();
  if (controlId == avNoteEditorBar::kUnderline) text_->BeginUnderline();
}

void avNoteEditor::OnBarCommand(int controlId, bool state) {
  switch (controlId) {
    case avNoteEditorBar::kBold:
    case avNoteEditorBar::kItalic:
    case avNoteEditorBar::kUnderline: ToggleStyle(controlId, state); break;
    case avNoteEditorBar::kUndo:
      if (text_->CanUndo()) text_->Undo();
      break;
    case avNoteEditorBar::kRedo:
      if (text_->CanRedo()) text_->Redo();
      break;
    case avNoteEditorBar::kPreflop: InsertStreetMarker("[P] "); break;
    case avNoteEditorBar::kFlop: InsertStreetMarker("[F] "); break;
    case avNoteEditorBar::kTurn: InsertStreetMarker("[T] "); break;
    case avNoteEditorBar::kRiver: InsertStreetMarker("[R] "); break;
    default: break;
  }
  // A clicked button took the keyboard; the user goes on typing into the note.
  text_->SetFocus();
}

void avNoteEditor::InsertStreetMarker(const wxString& marker) {
  long column = 0, line = 0;
  text_->PositionToXY(text_->GetInsertionPoint(), &column, &line);
  // Puts the marker at the start of a line: a caret mid-line first gets a newline.
  if (column != 0) text_->Newline();
  text_->WriteText(marker);
}

void avNoteEditor::PollCaretStyle() {
  const long caret = text_->GetCaretPosition();
  if (caret == lastCaret_) return;
  wxRichTextAttr style;
  // The caret position is that of the character just before the insertion point.
  if (text_->GetStyle(caret, style)) {
    bar_->ShowStyle(style.HasFontWeight() && IsBoldWeight(style.GetFontWeight()),
                    style.HasFontItalic() && style.GetFontStyle() == wxFONTSTYLE_ITALIC,
                    style.HasFontUnderlined() && style.GetFontUnderlined());
  }
  // Updated even when GetStyle fails, so the same position is not queried again.
  lastCaret_ = caret;
}

void avNoteEditor::OnStyleTimer(wxTimerEvent&) { PollCaretStyle(); }

void avNoteEditor::FocusText() { text_->SetFocus(); }
