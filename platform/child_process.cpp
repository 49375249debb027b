/*
 * Starts a program with posix_spawn and owns its pid until the child has been reaped. Start builds
 * argv from the program path and arguments, and the environment from this process's environment
 * plus the extra entries. It can also redirect the child's stdout to a file and give the child its
 * own process group. Reap is the only place that records the exit status. Running, WaitFor and
 * Stop all go through it, and once status_ is set the pid is never waited on again. Moves hand the
 * pid over and leave the source at -1, so the source's destructor does nothing.
 */
#include "platform/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <thread>

extern char** environ;

namespace platform {

std::optional<ChildProcess> ChildProcess::Start(const std::string& program, const std::vector<std::string>& args,
                                                const std::vector<std::string>& extra_env, std::string* error,
                                                const std::string& stdout_path, Group group) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  std::vector<char*> envp;
  for (char** e = environ; *e != nullptr; ++e) {
    // An extra entry replaces an inherited one of the same name.
    const char* eq = std::strchr(*e, '=');
    // The name is everything before the first '=', or the whole entry when there is none. For
    // example, "PATH=/bin" gives 4, and an extra "PATH=/x" has '=' at index 4 with a matching
    // prefix, so the inherited entry is dropped.
    size_t name_len = eq ? static_cast<size_t>(eq - *e) : std::strlen(*e);
    bool replaced = false;
    for (const std::string& extra : extra_env) {
      // The size test keeps extra[name_len] in range. Requiring '=' at that spot stops "PATHX=1"
      // from replacing PATH.
      if (extra.size() > name_len && extra[name_len] == '=' && extra.compare(0, name_len, *e, name_len) == 0) {
        replaced = true;
      }
    }
    if (!replaced) envp.push_back(*e);
  }
  // Every extra entry is appended, including ones that match no inherited name.
  for (const std::string& extra : extra_env) envp.push_back(const_cast<char*>(extra.c_str()));
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!stdout_path.empty()) {
    // The open happens in the child before exec, so only the child's stdout changes. Mode 0600
    // applies only when the file is created.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (group == Group::kOwn) {
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Process group 0 makes the child's own pid its group id.
    posix_spawnattr_setpgroup(&attributes, 0);
  }
  pid_t pid = -1;
  int rc = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    // posix_spawn returns the error number instead of setting errno, hence strerror(rc).
    if (error) *error = program + ": cannot start: " + std::strerror(rc);
    return std::nullopt;
  }
  return ChildProcess(pid);
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept : pid_(other.pid_), status_(other.status_) {
  other.pid_ = -1;
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    // The child this object already owns is stopped before being overwritten, so it is not left
    // running unowned.
    if (pid_ > 0 && !status_) Stop(std::chrono::seconds(1));
    pid_ = other.pid_;
    status_ = other.status_;
    other.pid_ = -1;
  }
  return *this;
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && !status_) Stop(std::chrono::seconds(1));
}

bool ChildProcess::Reap(bool block) {
  if (status_) return true;
  if (pid_ <= 0) return false;
  int status = 0;
  pid_t rc = waitpid(pid_, &status, block ? 0 : WNOHANG);
  // A result of 0 under WNOHANG means the child is still running. Any result other than the pid
  // leaves status_ unset.
  if (rc != pid_) return false;
  // For example, exit(3) gives 3, and death by SIGKILL (9) gives 137.
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return true;
}

bool ChildProcess::Running() { return pid_ > 0 && !Reap(false); }

std::optional<int> ChildProcess::WaitFor(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!Reap(false)) {
    // A moved-from object returns at once instead of polling every 2 ms until the deadline.
    if (pid_ <= 0 || std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return status_;
}

int ChildProcess::Stop(std::chrono::milliseconds grace) {
  if (pid_ <= 0) return -1;
  if (!status_) {
    kill(pid_, SIGTERM);
    if (!WaitFor(grace)) {
      // SIGKILL cannot be caught, so the blocking Reap that follows waits for the child's end.
      kill(pid_, SIGKILL);
      Reap(true);
    }
  }
  return status_.value_or(-1);
}

}  // namespace platform
