/*
 * Keeps a fixed table of 64 name slots that a signal handler can walk without locks or allocation.
 * RegisterCleanupName installs the handler once, claims a free slot by compare-exchange, copies
 * the name, then publishes the slot. UnregisterCleanupName frees the slot. On SIGINT, SIGTERM or
 * SIGHUP the handler unlinks each published name, restores the default action and raises the
 * signal again.
 */
#include "platform/termination_cleanup.h"

#include <signal.h>
#include <sys/mman.h>

#include <array>
#include <atomic>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

constexpr int kSlots = 64;
constexpr size_t kNameSize = 256;

// A slot's name is written before its state becomes kUsed, so the handler
// only ever reads complete names.
enum SlotState : int { kFree = 0, kClaimed = 1, kUsed = 2 };

struct Slot {
  std::atomic<int> state{kFree};
  char name[kNameSize];
};

std::array<Slot, kSlots> g_slots;
std::once_flag g_installed;
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

void OnTerminationSignal(int sig) {
  for (Slot& slot : g_slots) {
    // Claimed slots are skipped, because their names may still be half copied.
    if (slot.state.load(std::memory_order_acquire) == kUsed) shm_unlink(slot.name);
  }
  // The re-raised signal is blocked until the handler returns; it then takes the default action
  // and ends the process.
  signal(sig, SIG_DFL);
  raise(sig);
}

void InstallHandlers() {
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  // All three signals are blocked while the handler runs, so a second one cannot enter it again
  // midway.
  for (int sig : kSignals) sigaddset(&action.sa_mask, sig);
  for (int sig : kSignals) {
    struct sigaction old {};
    sigaction(sig, nullptr, &old);
    // A signal the process was told to ignore (nohup) stays ignored.
    if (old.sa_handler != SIG_IGN) sigaction(sig, &action, nullptr);
  }
}

}  // namespace

int RegisterCleanupName(const std::string& name) {
  // 255 characters plus the terminator fill the 256-byte buffer; 256 characters would not fit.
  if (name.size() >= kNameSize) return -1;
  std::call_once(g_installed, InstallHandlers);
  for (int i = 0; i < kSlots; ++i) {
    int expected = kFree;
    // Concurrent registrations each win a different slot this way.
    if (g_slots[i].state.compare_exchange_strong(expected, kClaimed)) {
      std::memcpy(g_slots[i].name, name.c_str(), name.size() + 1);
      g_slots[i].state.store(kUsed, std::memory_order_release);
      return i;
    }
  }
  return -1;
}

void UnregisterCleanupName(int ticket) {
  // Out-of-range tickets, including the -1 of a failed registration, are ignored.
  if (ticket >= 0 && ticket < kSlots) g_slots[ticket].state.store(kFree, std::memory_order_release);
}

}  // namespace platform
