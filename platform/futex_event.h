#pragma once
// An auto-reset event on a 32-bit word at offset 0 of a 64-byte named
// shared-memory object: 0 clear, 1 signalled. Setting it wakes one waiter,
// and the waiter that sees it set clears it again. On the opening side an
// object cut short under the mapping is never touched: waits fail and Set
// does nothing.

#include <chrono>
#include <string>

#include "platform/ipc_result.h"
#include "platform/shared_memory_object.h"

namespace platform {

enum class EventWait { kSignalled, kTimedOut, kFailed };

class FutexEvent {
 public:
  static constexpr std::size_t kObjectSize = 64;

  // Tracker side: a new, clear event (mode 0600), unlinked when this wrapper dies.
  static IpcResult<FutexEvent> Create(const std::string& name);
  // HUD side: an existing event; never created, never unlinked.
  static IpcResult<FutexEvent> Open(const std::string& name);

  FutexEvent() = default;

  bool is_open() const { return object_.data() != nullptr; }

  // False when it could not be touched (closed, or cut short under us).
  bool Set();
  // Blocks until the event is set, then clears it.
  EventWait Wait();
  // As Wait, but gives up after `timeout`.
  EventWait WaitFor(std::chrono::nanoseconds timeout);
  // The object behind the event (see SharedMemoryObject::Check).
  ObjectState Check() const { return object_.Check(); }
  FileIdentity Identity() const { return object_.Identity(); }

 private:
  explicit FutexEvent(SharedMemoryObject object) : object_(std::move(object)) {}
  EventWait WaitUntil(const std::chrono::steady_clock::time_point* deadline);

  SharedMemoryObject object_;
};

}  // namespace platform
