#pragma once
// Runs the HUD program as a child process in a private sandbox: its own
// temporary folder as HOME, XDG folders and TMPDIR, and its own channel-name
// prefix, so tests can run side by side.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// A temporary folder removed with its content.
class Sandbox {
 public:
  Sandbox();
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  const std::filesystem::path& Root() const { return root_; }
  std::filesystem::path Path(const std::string& name) const { return root_ / name; }
  // A channel-name prefix no other test uses.
  const std::string& ChannelPrefix() const { return prefix_; }
  // The per-user data folder of a host mode ($XDG_DATA_HOME/...).
  std::filesystem::path UserDataFolder(bool secondHost) const;

 private:
  std::filesystem::path root_;
  std::string prefix_;
};

class HudProcess {
 public:
  // Starts build/<program> (or `program` itself when it is an absolute
  // path) with the sandbox's environment and `args`.
  HudProcess(const Sandbox& sandbox, const std::string& program, const std::vector<std::string>& args = {},
             const std::map<std::string, std::string>& extraEnv = {});
  ~HudProcess();  // kills a child that still runs

  pid_t Pid() const { return pid_; }
  std::chrono::steady_clock::time_point StartedAt() const { return started_; }
  // Waits up to `timeout` for the child to end; its wait status, or nothing.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout);
  bool Running();
  void Signal(int sig);
  std::string Stderr() const;
  std::string Stdout() const;

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
  std::filesystem::path stderrPath_;
  std::filesystem::path stdoutPath_;
  std::chrono::steady_clock::time_point started_;
};

std::string ReadText(const std::filesystem::path& path);

// Polls `condition` every few milliseconds until it holds or `timeout` ends.
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    struct timespec ts {
      0, 5 * 1000 * 1000
    };
    nanosleep(&ts, nullptr);
  }
  return true;
}

}  // namespace e2e
