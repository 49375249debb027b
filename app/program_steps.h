#pragma once
// Start-up, tick and shutdown steps that belong to the table display and the
// dialogs. The application and the main frame call each at its place; the
// module that owns the step fills it in.

// Start-up, in this order, after the image handlers are registered.
void BuildNoteColoursStep();       // note colour table (notes dialog)
void RegisterWindowClassesStep();  // cover, popup and tooltip window classes
void CreateItemTableStep();        // the item table's 262,144 empty slots, under its lock

// Every 33 ms on the GUI thread: the render tick of every window updater.
void RenderTickStep();

// The tracker's stop, before the link is closed.
void CloseNotesDialogsStep();  // close every open player notes dialog

// Shutdown, in this order, after "Shutting down" is logged.
void ClearWindowUpdatersStep();      // drop every window updater
void ClearItemTableStep();           // release every item
void UnregisterWindowClassesStep();  // popup, tooltip, cover
