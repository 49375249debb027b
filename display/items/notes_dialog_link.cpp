#include "display/items/notes_dialog_link.h"

#include <utility>

namespace {

// Set at start-up and read on the GUI thread only.
NotesDialogOpener& Opener() {
  static NotesDialogOpener opener;
  return opener;
}

}  // namespace

void SetNotesDialogOpener(NotesDialogOpener opener) { Opener() = std::move(opener); }

bool OpenNotesDialogFor(const NotesDialogRequest& request) {
  const NotesDialogOpener& opener = Opener();
  if (!opener) return false;
  opener(request);
  return true;
}
