#include "core/app/program_steps.h"

#include <mutex>

#include "display/item_table.h"
#include "display/table_window_classes.h"

// A step whose module is not there yet is empty; its caller already stands
// where the step belongs.

void BuildNoteColoursStep() {}
void RegisterWindowClassesStep() { RegisterTableWindowClasses(); }
void CreateItemTableStep() {
    std::lock_guard<std::recursive_mutex> lock(ItemTableMutex());
    InitItemTable();
}
void RenderTickStep() {}
void CloseNotesDialogsStep() {}
void ClearWindowUpdatersStep() {}
void ClearItemTableStep() { ClearItemTable(); }
void UnregisterWindowClassesStep() { UnregisterTableWindowClasses(); }
