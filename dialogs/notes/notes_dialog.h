// wdHudNotes: the modeless dialog in which the user reads and edits one
// player's note at one site. At most one is open per (site id, player); a
// second open brings it to the front. It opens at the pointer and stays
// wholly inside the work area of that display. Its buddy toggles and saved notes leave through its
// two signals. GUI thread only.
#pragma once

#include <cstdint>
#include <functional>

#include <wx/dialog.h>

#include "core/keep_on_display.h"
#include "core/signal.h"
#include "display/items/note_text.h"

class avNoteEditor;

class wdHudNotes : public wxDialog {
 public:
  explicit wdHudNotes(const wxString& title);
  ~wdHudNotes() override;

  void SetNoteData(std::int32_t siteId, const wxString& player, const wxString& displayName, std::int32_t colourId,
                   const wxString& noteText, const AutoNotes& autoNotes, bool buddy);

  // (site id, player, buddy): every buddy toggle, at once.
  Signal_3<std::int32_t, const wxString&, bool>& EditorSignal() { return editorSignal_; }
  // (site id, player, colour id, note): a save that changed something.
  Signal_4<std::int32_t, const wxString&, std::int32_t, const wxString&>& SaveSignal() { return saveSignal_; }

  void SaveNote();
  void CancelNote();
  virtual void SaveWindowSize();
  virtual void RestoreWindowSize();

  // Puts the dialog at `position` on the display that holds it and keeps it
  // wholly inside that display's work area.
  void PlaceAt(wxPoint position);

  avNoteEditor* Editor() const { return editor_; }
  std::int32_t GetSiteId() const { return siteId_; }
  wxString GetPlayer() const { return player_; }
  // Connections of whoever listens to this dialog's signals; they go with it.
  ConnectionList& ListenerConnections() { return listenerConnections_; }

  // Where a refusal is shown to the user (a message box; tests replace it).
  using RefusalNotice = std::function<void(wxWindow* parent, const wxString& message)>;
  static void SetRefusalNotice(RefusalNotice notice);

 private:
  void OnSave(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);
  void ForwardEditorSignal(std::int32_t siteId, const wxString& player, bool buddy);

  avNoteEditor* editor_ = nullptr;
  DisplayKeeper displayKeeper_{this};
  std::int32_t siteId_ = 0;
  wxString player_;
  std::int32_t initialColourId_ = 0;
  wxString initialNoteText_;
  Signal_3<std::int32_t, const wxString&, bool> editorSignal_;
  Signal_4<std::int32_t, const wxString&, std::int32_t, const wxString&> saveSignal_;
  ConnectionList connections_;
  ConnectionList listenerConnections_;
};

// The dialog for (site id, player): the open one brought to the front
// (unchanged), or a new one at the pointer. *created says which.
wdHudNotes* OpenNotesDialog(std::int32_t siteId, const wxString& player, const wxString& displayName,
                            std::int32_t colourId, const wxString& noteText, const AutoNotes& autoNotes, bool buddy,
                            bool* created = nullptr);
// Destroys every open dialog (the tracker's stop); each leaves the registry
// when its destruction runs.
void CloseAllNotesDialogs();
// How many dialogs are registered now.
int OpenNotesDialogCount();
