#pragma once
// The connections that note items make to notes dialogs' signals, kept for
// the whole run of the program.

#include "core/signal.h"

ConnectionList& NoteEditorConnections();
