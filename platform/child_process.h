#pragma once
// A program started by this process, for tools that launch the HUD program
// and watch it end.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class ChildProcess {
 public:
  // Where the child's process group is: this process's, or one of its own.
  // A child that may be stopped (SIGSTOP) needs its own: when this process's
  // group has no member whose parent is outside it (a job started without
  // job control by a process of another session), the kernel hangs up every
  // stopped member of it as soon as one member ends.
  enum class Group { kParents, kOwn };

  // Starts `program` (a path) with `args` (not including argv[0]) and the
  // environment of this process plus `extra_env` entries ("NAME=value").
  // Its standard output goes to the file `stdout_path` (created or
  // truncated) when that is not empty. Returns nothing and sets `error`
  // when it cannot be started.
  static std::optional<ChildProcess> Start(const std::string& program, const std::vector<std::string>& args,
                                           const std::vector<std::string>& extra_env, std::string* error,
                                           const std::string& stdout_path = "", Group group = Group::kParents);

  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  // A child still running is asked to end (SIGTERM), then killed after a second.
  ~ChildProcess();

  int pid() const { return pid_; }
  bool Running();
  // Waits up to `timeout` for the child to end; its exit code, or 128 + the
  // signal that ended it, or nothing while it still runs.
  std::optional<int> WaitFor(std::chrono::milliseconds timeout);
  // SIGTERM, then up to `grace` for it to end, then SIGKILL. Returns the status as WaitFor.
  int Stop(std::chrono::milliseconds grace);

 private:
  explicit ChildProcess(int pid) : pid_(pid) {}
  bool Reap(bool block);

  int pid_ = -1;
  std::optional<int> status_;
};

}  // namespace platform
