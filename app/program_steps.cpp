#include "app/program_steps.h"

#include <mutex>

#include "display/items/gui_delete_queue.h"
#include "display/items/item_table.h"
#include "display/updater/display_command_handlers.h"
#include "display/updater/window_updater_hud.h"
#include "display/windows/table_window_classes.h"
#include "platform/x11_window_system.h"

// A step whose module is not there yet is empty; its caller already stands
// where the step belongs.

void BuildNoteColoursStep() {}
void RegisterWindowClassesStep() { RegisterTableWindowClasses(platform::CreateX11WindowSystem); }
void CreateItemTableStep() {
  {
    std::lock_guard<std::recursive_mutex> lock(ItemTableMutex());
    InitItemTable();
  }
  // Before the tracker link opens: codes 4, 5, 7 and 8 reach their handlers.
  RegisterDisplayCommandHandlers();
}
void RenderTickStep() { WindowUpdaterHud::UpdateAll(); }
void CloseNotesDialogsStep() {}
void ClearWindowUpdatersStep() { ClearWindowUpdaters(); }
void ClearItemTableStep() {
  ClearItemTable();
  DeleteQueuedItems();
}
void UnregisterWindowClassesStep() { UnregisterTableWindowClasses(); }
