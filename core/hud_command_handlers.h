#pragma once
// Where the tracker's commands of codes 4 to 8 go. The tracker link's
// dispatcher (HudIpcClient::thread_dispatch_command) handles codes 1 to 3
// itself and hands these five to the component that owns them:
//
//   4 window updater command   WindowUpdaterHud::command
//   5 item command             TableItemHud::command
//   6 tags                     HudTagManager::LoadTags (the one tag manager)
//   7 set string list          SetStringList
//   8 erase string list        EraseStringList
//
// Each owner registers a plain function once during start-up, before the
// tracker link opens its channels:
//
//   SetHudCommandHandler(HUD_CMD_ITEM, &TableItemHud::command);
//
// Handlers run on the receive thread, one command at a time, in the order
// the tracker sent them. The command lives only for the call: copy out what
// you keep. A code without a handler is traced and otherwise ignored.

#include <cstdint>

class HudCommand;

using HudCommandHandler = void (*)(HudCommand& command);

// Register (or, with nullptr, remove) the handler of `code`; false, and
// nothing changed, for codes outside 4 to 8.
bool SetHudCommandHandler(int32_t code, HudCommandHandler handler);
// The handler of `code`, or nullptr.
HudCommandHandler GetHudCommandHandler(int32_t code);
