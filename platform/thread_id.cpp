#include "platform/thread_id.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

uint32_t CurrentThreadId() {
  // Cached per thread: the id never changes and the call is a syscall.
  thread_local const uint32_t id = static_cast<uint32_t>(::syscall(SYS_gettid));
  return id;
}

bool IsProcessMainThread() { return CurrentThreadId() == static_cast<uint32_t>(::getpid()); }

}  // namespace platform
