#include "core/app/program_steps.h"

#include "display/table_window_classes.h"

// Each step is empty until its module lands; the callers already stand where
// the step belongs.

void BuildNoteColoursStep() {}
void RegisterWindowClassesStep() { RegisterTableWindowClasses(); }
void CreateItemTableStep() {}
void RenderTickStep() {}
void CloseNotesDialogsStep() {}
void ClearWindowUpdatersStep() {}
void ClearItemTableStep() {}
void UnregisterWindowClassesStep() { UnregisterTableWindowClasses(); }
