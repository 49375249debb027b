#include "dialogs/notes/notes_dialog.h"

#include <mutex>

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include "core/config.h"
#include "core/dpi.h"
#include "core/keep_on_display.h"
#include "core/log.h"
#include "core/shared_array.h"
#include "dialogs/notes/note_editor.h"
#include "dialogs/notes/note_editor_auto.h"
#include "dialogs/notes/note_editor_info.h"
#include "display/items/table_item_hud_note.h"

namespace {

constexpr const char* kCategory = "wdHudNotes";
// A size read back from the file is believed only within these bounds.
constexpr int kMinSide = 100;

struct NotesDialogEntry {
  std::int32_t siteId = 0;
  wxString player;
  wdHudNotes* dialog = nullptr;
};

struct NotesDialogRegistry {
  std::mutex lock;
  SharedArray<NotesDialogEntry> entries;
};

NotesDialogRegistry& Registry() {
  static NotesDialogRegistry registry;
  return registry;
}

wdHudNotes::RefusalNotice& Notice() {
  static wdHudNotes::RefusalNotice notice = [](wxWindow* parent, const wxString& message) {
    wxMessageBox(message, "Notes", wxOK | wxICON_WARNING, parent);
  };
  return notice;
}

}  // namespace

wdHudNotes::wdHudNotes(const wxString& title)
    : wxDialog(nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER, "dialog") {
  editor_ = new avNoteEditor(this);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(editor_, 1, wxEXPAND | wxALL, 3);
  SetSizerAndFit(sizer);
  // Set on the dialog, not the editor: the splitter's first even split is
  // taken at the fitted size, which the editor's least size would change.
  const int border = 2 * sizer->GetItem(editor_)->GetBorder();
  SetMinSize(GetSize() - GetClientSize() + editor_->LeastSize() + wxSize(border, border));
  // Ctrl+Enter reaches a GTK dialog as a menu event, the button as a button event.
  Bind(wxEVT_BUTTON, &wdHudNotes::OnSave, this, wxID_OK);
  Bind(wxEVT_MENU, &wdHudNotes::OnSave, this, wxID_OK);
  Bind(wxEVT_BUTTON, &wdHudNotes::OnCancel, this, wxID_CANCEL);
  RestoreWindowSize();
}

wdHudNotes::~wdHudNotes() {
  SaveWindowSize();
  {
    NotesDialogRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.lock);
    for (int i = registry.entries.size() - 1; i >= 0; --i)
      if (registry.entries.at(i).dialog == this) registry.entries.erase(i);
  }
  connections_.clear();
  listenerConnections_.clear();
}

void wdHudNotes::SetNoteData(std::int32_t siteId, const wxString& player, const wxString& displayName,
                             std::int32_t colourId, const wxString& noteText, const AutoNotes& autoNotes, bool buddy) {
  siteId_ = siteId;
  player_ = player;
  editor_->Header()->SetInfo(siteId, player_, displayName, colourId, buddy);
  editor_->SetNoteText(noteText);
  editor_->AutoNotesPanel()->SetAutoNotes(autoNotes);
  connections_.add(editor_->Header()->EditorSignal().connect(this, &wdHudNotes::ForwardEditorSignal));
  initialColourId_ = colourId;
  initialNoteText_ = noteText;
}

void wdHudNotes::SaveNote() {
  const std::int32_t colourId = editor_->Header()->GetColourId();
  const wxString note = editor_->GetPlainText().empty() ? wxString() : editor_->GetNoteXml();
  if (colourId == initialColourId_ && note == initialNoteText_) {
    Log(kCategory, "Note Save: No changes were made.");
  } else if (!NoteFitsTheWire(note)) {
    // Cutting the document would corrupt it; the user shortens it instead.
    Log(kCategory, wxString::Format("(Warning) Note Save: the note on %s is too long to send (%zu bytes)", player_,
                                    note.utf8_str().length()));
    Notice()(this, "This note is too long to save. Please shorten it and save again.");
    return;
  } else {
    Log(kCategory, wxString::Format("Note Save: Site: %d, Player: %s, ColorID: %d, Notes Len: %d", int(siteId_),
                                    player_, int(colourId), int(note.length())));
    saveSignal_.emit(siteId_, player_, colourId, note);
  }
  Destroy();
}

void wdHudNotes::CancelNote() { Destroy(); }

void wdHudNotes::OnSave(wxCommandEvent&) { SaveNote(); }

void wdHudNotes::OnCancel(wxCommandEvent&) { CancelNote(); }

// The size is stored in pixels at 96 dpi, as the default is meant: the
// dialog's texts grow with the screen's resolution, and a size kept at one
// resolution must fit them at another. A file gives no resolution, so one
// written at another by an earlier program is read as one at 96 dpi too.
void wdHudNotes::SaveWindowSize() {
  const wxSize size = UnscaledByDpi(GetSize());
  WriteConfigInt(kIniNotesWindowX, size.GetWidth());
  WriteConfigInt(kIniNotesWindowY, size.GetHeight());
}

void wdHudNotes::RestoreWindowSize() {
  // 0 for a size never stored.
  wxSize size(ReadConfigInt(kIniNotesWindowX.section, kIniNotesWindowX.key, 0),
              ReadConfigInt(kIniNotesWindowY.section, kIniNotesWindowY.key, 0));
  if (size.GetWidth() < kMinSide || size.GetHeight() < kMinSide)
    size = wxSize(ConfigIntDefault(kIniNotesWindowX), ConfigIntDefault(kIniNotesWindowY));
  size = ScaledByDpi(size);
  size.IncTo(GetMinSize());
  // A size from a bigger screen, or a hand-edited one, must still fit.
  wxPoint position = GetPosition();
  KeepDialogOnDisplay(position, this, size);
  SetSize(size);
}

void wdHudNotes::PlaceAt(wxPoint position) { displayKeeper_.Place(wxRect(position, GetSize()), WorkAreaAt(position)); }

void wdHudNotes::ForwardEditorSignal(std::int32_t siteId, const wxString& player, bool buddy) {
  editorSignal_.emit(siteId, player, buddy);
}

void wdHudNotes::SetRefusalNotice(RefusalNotice notice) { Notice() = std::move(notice); }

wdHudNotes* OpenNotesDialog(std::int32_t siteId, const wxString& player, const wxString& displayName,
                            std::int32_t colourId, const wxString& noteText, const AutoNotes& autoNotes, bool buddy,
                            bool* created) {
  NotesDialogRegistry& registry = Registry();
  if (created) *created = false;
  {
    std::lock_guard<std::mutex> lock(registry.lock);
    for (const NotesDialogEntry& entry : registry.entries) {
      if (entry.siteId == siteId && entry.player == player && !wxTheApp->IsScheduledForDestruction(entry.dialog)) {
        entry.dialog->Raise();
        return entry.dialog;
      }
    }
  }
  auto* dialog = new wdHudNotes("Notes for " + (displayName.empty() ? player : displayName));
  dialog->SetNoteData(siteId, player, displayName, colourId, noteText, autoNotes, buddy);
  {
    std::lock_guard<std::mutex> lock(registry.lock);
    registry.entries.push_back(NotesDialogEntry{siteId, player, dialog});
  }
  // At the pointer: on the display of the table the user clicked.
  dialog->PlaceAt(wxGetMousePosition());
  dialog->Show();
  // The user clicked to write: the editor takes the keys at once.
  dialog->Raise();
  dialog->Editor()->FocusText();
  if (created) *created = true;
  return dialog;
}

void CloseAllNotesDialogs() {
  NotesDialogRegistry& registry = Registry();
  std::vector<wdHudNotes*> dialogs;
  {
    std::lock_guard<std::mutex> lock(registry.lock);
    for (const NotesDialogEntry& entry : registry.entries) dialogs.push_back(entry.dialog);
  }
  // Delayed destruction: each dialog leaves the registry when it is deleted.
  for (wdHudNotes* dialog : dialogs) dialog->Destroy();
}

int OpenNotesDialogCount() {
  NotesDialogRegistry& registry = Registry();
  std::lock_guard<std::mutex> lock(registry.lock);
  return registry.entries.size();
}
