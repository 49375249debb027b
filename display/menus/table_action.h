// Sends a table action (code 10: action, updater key, then the extra
// arguments) to the tracker on the menu command signal.
#pragma once

#include <cstdint>

#include "core/global_signals.h"
#include "core/hud_codes.h"
#include "core/make_hud_command.h"

template <class... Args>
void SendTableAction(HudTableAction action, uint32_t key, const Args&... extra) {
  MenuCommandSignal.emit(MakeHudCommand(HUD_CMD_TABLE_ACTION, static_cast<uint8_t>(action), key, extra...));
}
