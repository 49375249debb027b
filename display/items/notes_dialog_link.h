// The player notes dialog as the table display sees it. The dialog belongs to
// a higher layer; the program installs the opener at start-up, so the display
// never includes the dialogs.
#pragma once

#include <cstdint>
#include <functional>

#include <wx/string.h>

#include "display/items/note_text.h"

struct NotesDialogRequest {
  std::int32_t siteId = 0;
  wxString player;       // with the site id, which dialog: one per player and site
  wxString displayName;  // shown instead of the player when not empty
  std::int32_t colourId = 0;
  wxString noteText;
  AutoNotes autoNotes;
  bool buddy = false;
};

// Opens the dialog for the request's player, or brings the open one to the
// front (GUI thread).
using NotesDialogOpener = std::function<void(const NotesDialogRequest& request)>;

// Installs the opener (GUI thread, at start-up; an empty one uninstalls).
void SetNotesDialogOpener(NotesDialogOpener opener);
// Opens the dialog; false when no opener is installed (GUI thread).
bool OpenNotesDialogFor(const NotesDialogRequest& request);
