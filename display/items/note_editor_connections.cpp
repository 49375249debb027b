/*
 * Returns one connection list, built on first use and shared by every caller.
 */
#include "display/items/note_editor_connections.h"

ConnectionList& NoteEditorConnections() {
  static ConnectionList connections;
  return connections;
}
