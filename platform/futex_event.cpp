#include "platform/futex_event.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <ctime>

namespace platform {

namespace {

std::atomic_ref<std::uint32_t> WordIn(const SharedMemoryObject& object) {
  return std::atomic_ref<std::uint32_t>(*static_cast<std::uint32_t*>(object.data()));
}

// The plain (not private) futex operations, so that other processes mapping
// the same object are woken too.
long Futex(std::uint32_t* word, int op, std::uint32_t value, const timespec* timeout) {
  return syscall(SYS_futex, word, op, value, timeout, nullptr, 0);
}

}  // namespace

IpcResult<FutexEvent> FutexEvent::Create(const std::string& name) {
  auto object = SharedMemoryObject::Create(name, kObjectSize);
  if (!object) return object.error();
  return FutexEvent(std::move(object.value()));
}

IpcResult<FutexEvent> FutexEvent::Open(const std::string& name) {
  auto object = SharedMemoryObject::Open(name, sizeof(std::uint32_t));
  if (!object) return object.error();
  return FutexEvent(std::move(object.value()));
}

bool FutexEvent::Set() {
  if (!is_open() || object_.IsCutUnderUs()) return false;
  auto* word = static_cast<std::uint32_t*>(object_.data());
  // Already set: a waiter either finds the 1 without sleeping, or is asleep
  // only because whoever stored that 1 has not woken it yet and will. So
  // only the setter that changes 0 to 1 needs the system call.
  if (WordIn(object_).exchange(1, std::memory_order_acq_rel) == 1) return true;
  Futex(word, FUTEX_WAKE, 1, nullptr);
  return true;
}

EventWait FutexEvent::Wait() { return WaitUntil(nullptr); }

EventWait FutexEvent::WaitFor(std::chrono::nanoseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  return WaitUntil(&deadline);
}

EventWait FutexEvent::WaitUntil(const std::chrono::steady_clock::time_point* deadline) {
  if (!is_open()) return EventWait::kFailed;
  auto* word = static_cast<std::uint32_t*>(object_.data());
  for (;;) {
    // Again after every early wake: the object may have been cut meanwhile.
    if (object_.IsCutUnderUs()) return EventWait::kFailed;
    if (WordIn(object_).exchange(0, std::memory_order_acq_rel) == 1) return EventWait::kSignalled;
    timespec remaining{};
    const timespec* timeout = nullptr;
    if (deadline != nullptr) {
      auto left = *deadline - std::chrono::steady_clock::now();
      if (left <= std::chrono::nanoseconds::zero()) return EventWait::kTimedOut;
      auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
      remaining.tv_sec = static_cast<time_t>(ns / 1000000000);
      remaining.tv_nsec = static_cast<long>(ns % 1000000000);
      timeout = &remaining;
    }
    if (Futex(word, FUTEX_WAIT, 0, timeout) != 0) {
      int err = errno;
      // EAGAIN: the word changed before we slept; EINTR: a signal; both mean look again.
      if (err == ETIMEDOUT) return EventWait::kTimedOut;
      if (err != EAGAIN && err != EINTR) return EventWait::kFailed;
    }
  }
}

}  // namespace platform
