#pragma once
// A process-shared, robust mutex living at offset 0 of a 64-byte named
// shared-memory object: the lock that guards one tracker channel. On the
// opening side an object cut short under the mapping is never touched: the
// waits fail and Unlock does nothing.

#include <chrono>
#include <string>

#include "platform/ipc_result.h"
#include "platform/shared_memory_object.h"

namespace platform {

enum class MutexWait {
  kAcquired,   // the caller holds the mutex
  kAbandoned,  // its last owner died holding it; it was made consistent and released again
  kFailed,     // not acquired
  kTimedOut,   // another holder kept it for the whole wait
};

class RobustMutex {
 public:
  static constexpr std::size_t kObjectSize = 64;

  // Tracker side: a new object, mode 0600, unlinked when this wrapper dies.
  static IpcResult<RobustMutex> Create(const std::string& name);
  // HUD side: an existing object; never created, never unlinked.
  static IpcResult<RobustMutex> Open(const std::string& name);

  RobustMutex() = default;

  bool is_open() const { return object_.data() != nullptr; }

  // Blocks without a time limit. Only kAcquired leaves the mutex held: after
  // an owner's death the protected data may be half written, so that wait
  // counts as failed, but the mutex is left usable for the next wait.
  MutexWait Lock();
  // As Lock, but gives up after `timeout`: a holder that stalls (alive but
  // never releasing) cannot keep the caller waiting.
  MutexWait LockFor(std::chrono::nanoseconds timeout);
  void Unlock();
  // The object behind the mutex (see SharedMemoryObject::Check).
  ObjectState Check() const { return object_.Check(); }
  FileIdentity Identity() const { return object_.Identity(); }

 private:
  explicit RobustMutex(SharedMemoryObject object) : object_(std::move(object)) {}

  SharedMemoryObject object_;
};

}  // namespace platform
