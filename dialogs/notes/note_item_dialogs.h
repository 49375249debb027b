// Opens the notes dialog that a note item asks for and ties a new dialog's
// signals to the tracker: saves become code 14, buddy toggles code 15. The
// program installs it as the note items' opener.
#pragma once

#include "display/items/notes_dialog_link.h"

void OpenNotesDialogForNoteItem(const NotesDialogRequest& request);
