/*
 * Forks so that only the child continues, flushing stdio first and ending the parent with _exit.
 */
#include "platform/fork_and_leave.h"

#include <unistd.h>

#include <cstdio>

namespace platform {

int ForkAndLeaveToChild() {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid > 0) _exit(0);
  return static_cast<int>(getpid());
}

}  // namespace platform
