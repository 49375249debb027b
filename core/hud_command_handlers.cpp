/*
 * Keeps one atomic handler pointer per code from kFirst to kLast, in slot code minus kFirst. Codes
 * outside that range are refused or yield nullptr.
 */
#include "core/hud_command_handlers.h"

#include <array>
#include <atomic>

#include "core/hud_codes.h"

namespace {

constexpr int32_t kFirst = HUD_CMD_UPDATER;
constexpr int32_t kLast = HUD_CMD_ERASE_STRING_LIST;

// Set on the GUI thread at start-up, read on the receive thread.
std::array<std::atomic<HudCommandHandler>, kLast - kFirst + 1> g_handlers{};

}  // namespace

bool SetHudCommandHandler(int32_t code, HudCommandHandler handler) {
  if (code < kFirst || code > kLast) return false;
  // Release pairs with the acquire load below, so the receive thread sees what the GUI thread
  // stored.
  g_handlers[code - kFirst].store(handler, std::memory_order_release);
  return true;
}

HudCommandHandler GetHudCommandHandler(int32_t code) {
  if (code < kFirst || code > kLast) return nullptr;
  return g_handlers[code - kFirst].load(std::memory_order_acquire);
}
