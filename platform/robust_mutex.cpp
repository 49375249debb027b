/*
 * Builds and drives the lock of one tracker channel. Create makes a fresh 64-byte shared-memory
 * object and initialises a process-shared, robust, error-checking pthread mutex at its start,
 * while Open maps an existing object and uses the mutex already in it. Lock and LockFor fail early
 * when the wrapper is empty or an opened object was cut short. Otherwise they turn the pthread
 * return code into a MutexWait through Result, which also repairs and releases a mutex whose owner
 * died.
 */
#include "platform/robust_mutex.h"

#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {

// Create sizes the object by kObjectSize, so the mutex must fit in it; the build fails otherwise.
static_assert(sizeof(pthread_mutex_t) <= RobustMutex::kObjectSize);

namespace {

pthread_mutex_t* MutexIn(const SharedMemoryObject& object) { return static_cast<pthread_mutex_t*>(object.data()); }

}  // namespace

IpcResult<RobustMutex> RobustMutex::Create(const std::string& name) {
  auto object = SharedMemoryObject::Create(name, kObjectSize);
  if (!object) return object.error();
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
  pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
  // A thread that takes the mutex twice gets a failed wait instead of hanging for ever.
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_ERRORCHECK);
  // Only the creating side initialises the mutex, on a fresh zero-filled object; POSIX leaves
  // re-initialising a mutex that is already initialised undefined.
  int rc = pthread_mutex_init(MutexIn(object.value()), &attr);
  pthread_mutexattr_destroy(&attr);
  // pthread functions return the error number rather than setting errno, so rc is reported as it
  // is.
  if (rc != 0)
    return IpcError{IpcError::Kind::kSystem, rc, name + ": cannot initialise mutex: " + std::strerror(rc), name};
  return RobustMutex(std::move(object.value()));
}

IpcResult<RobustMutex> RobustMutex::Open(const std::string& name) {
  // The opener only needs the bytes the mutex occupies, but the whole object is still mapped.
  auto object = SharedMemoryObject::Open(name, sizeof(pthread_mutex_t));
  if (!object) return object.error();
  return RobustMutex(std::move(object.value()));
}

namespace {

MutexWait Result(pthread_mutex_t* mutex, int rc) {
  if (rc == 0) return MutexWait::kAcquired;
  if (rc == ETIMEDOUT) return MutexWait::kTimedOut;
  // This thread now holds the mutex, but its last owner died holding it. Marking it consistent
  // keeps it usable; unlocking without that would make it unrecoverable for every later waiter. It
  // is then released, so the caller never holds data that may be half written.
  if (rc == EOWNERDEAD) {
    pthread_mutex_consistent(mutex);
    pthread_mutex_unlock(mutex);
    return MutexWait::kAbandoned;
  }
  // For example, EDEADLK from the error-checking type when this thread already holds the mutex, or
  // ENOTRECOVERABLE.
  return MutexWait::kFailed;
}

}  // namespace

MutexWait RobustMutex::Lock() {
  if (!is_open() || object_.IsCutUnderUs()) return MutexWait::kFailed;
  pthread_mutex_t* mutex = MutexIn(object_);
  return Result(mutex, pthread_mutex_lock(mutex));
}

MutexWait RobustMutex::LockFor(std::chrono::nanoseconds timeout) {
  if (!is_open() || object_.IsCutUnderUs()) return MutexWait::kFailed;
  pthread_mutex_t* mutex = MutexIn(object_);
  // The realtime clock, as pthread_mutex_timedlock wants it (the sanitizers
  // know this call); callers wait in short slices, so a clock step changes
  // one slice only.
  timespec deadline{};
  clock_gettime(CLOCK_REALTIME, &deadline);
  // A negative timeout becomes zero, so the deadline is now. Example: 1.5e9 ns adds 1 s and
  // 500000000 ns; if tv_nsec was 700000000, the sum 1200000000 carries to one more second and
  // 200000000.
  const auto ns = std::max<std::chrono::nanoseconds::rep>(timeout.count(), 0);
  deadline.tv_sec += static_cast<time_t>(ns / 1000000000);
  deadline.tv_nsec += static_cast<long>(ns % 1000000000);
  if (deadline.tv_nsec >= 1000000000) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1000000000;
  }
  return Result(mutex, pthread_mutex_timedlock(mutex, &deadline));
}

void RobustMutex::Unlock() {
  // On an empty or cut-short object nothing is touched, matching the failed waits.
  if (is_open() && !object_.IsCutUnderUs()) pthread_mutex_unlock(MutexIn(object_));
}

}  // namespace platform
