#pragma once
// The process-wide signals between components that do not know each other.
// All are connected by the hidden main frame.

#include <wx/menu.h>

#include "core/hud_command.h"
#include "core/signal.h"

class GuiThreadExecutor;

// Work for the GUI thread (post with PostGuiExecutor, gui_thread_executor.h).
extern Signal<GuiThreadExecutor*> GuiExecutorSignal;
// A menu to pop up; the slot pops it up and deletes it after it closes.
extern Signal<wxMenu*> PopupMenuSignal;
// HUD commands to the tracker, sent on the emitting thread. Which of the
// three carries a command changes nothing on the wire.
extern Signal<const HudCommand&> MenuCommandSignal;
extern Signal<const HudCommand&> ItemCommandSignal;
extern Signal<const HudCommand&> TagCommandSignal;
