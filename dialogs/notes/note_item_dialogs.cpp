#include "dialogs/notes/note_item_dialogs.h"

#include "dialogs/notes/notes_dialog.h"
#include "display/items/table_item_hud_note.h"

void OpenNotesDialogForNoteItem(const NotesDialogRequest& request) {
  bool created = false;
  wdHudNotes* dialog = OpenNotesDialog(request.siteId, request.player, request.displayName, request.colourId,
                                       request.noteText, request.autoNotes, request.buddy, &created);
  // Only a new dialog is tied: a second click on the icon must not make one
  // save send the note twice.
  if (!created) return;
  dialog->ListenerConnections().add(dialog->SaveSignal().connect_function(&SendNoteSave));
  dialog->ListenerConnections().add(dialog->EditorSignal().connect_function(&SendBuddyToggle));
}
