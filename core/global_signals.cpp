/*
 * Defines each process-wide signal object that the header declares.
 */
#include "core/global_signals.h"

Signal<GuiThreadExecutor*> GuiExecutorSignal;
Signal<wxMenu*> PopupMenuSignal;
Signal<const HudCommand&> MenuCommandSignal;
Signal<const HudCommand&> ItemCommandSignal;
Signal<const HudCommand&> TagCommandSignal;
