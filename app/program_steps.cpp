#include "app/program_steps.h"

#include <memory>
#include <mutex>

#include "dialogs/hands/hand_viewer.h"
#include "dialogs/notes/note_colours.h"
#include "dialogs/notes/note_item_dialogs.h"
#include "dialogs/notes/notes_dialog.h"
#include "display/items/gui_delete_queue.h"
#include "display/items/hand_viewer_link.h"
#include "display/items/item_table.h"
#include "display/items/notes_dialog_link.h"
#include "display/menus/hud_tag_manager.h"
#include "display/menus/tag_menu.h"
#include "display/menus/wx_menu.h"
#include "display/paint/tinted_images.h"
#include "display/updater/display_command_handlers.h"
#include "display/updater/window_updater_hud.h"
#include "display/windows/table_window_classes.h"
#include "platform/dialog_stacking.h"
#include "platform/x11_window_system.h"

// A step whose module is not there yet is empty; its caller already stands
// where the step belongs.

void BuildNoteColoursStep() {
  BuildNoteColours();
  SetNotesDialogOpener(OpenNotesDialogForNoteItem);
}
void RegisterWindowClassesStep() { RegisterTableWindowClasses(platform::CreateX11WindowSystem); }
void CreateItemTableStep() {
  {
    std::lock_guard<std::recursive_mutex> lock(ItemTableMutex());
    InitItemTable();
  }
  // Before the tracker link opens: codes 4, 5, 7 and 8 reach their handlers.
  RegisterDisplayCommandHandlers();
  // The flag menu opens the hand history viewer through this hook.
  static const std::unique_ptr<platform::DialogStacking> stacking = platform::CreateX11DialogStacking();
  SetHandViewerOpener(
      [](const HandViewerRequest& request) -> HandViewerLink* { return ShowHandViewer(request, *stacking); });
  // The tracker's hand tags (code 6).
  InstallTagCommandHandler();
  // The viewer's tag button: the tags of its selected hand.
  wdShowHand::SetTagMenuBuilder([](uint32_t tableId, const wxString& hand) {
    TagMenuSpec spec;
    spec.tableId = tableId;
    spec.hand = hand;
    return MakeMenu(BuildTagMenu(spec));
  });
}
void RenderTickStep() { WindowUpdaterHud::UpdateAll(); }
void CloseNotesDialogsStep() { CloseAllNotesDialogs(); }
void ClearWindowUpdatersStep() {
  UninstallTagCommandHandler();
  wdShowHand::SetTagMenuBuilder(nullptr);
  ClearWindowUpdaters();
}
void ClearItemTableStep() {
  ClearItemTable();
  DeleteQueuedItems();
  // They hold wx images and bitmaps: they go while the library still runs.
  SetNotesDialogOpener(nullptr);
  ClearTintedImages();
  ReleaseNoteColours();
}
void UnregisterWindowClassesStep() { UnregisterTableWindowClasses(); }
