/*
 * Builds a throwaway sandbox folder and runs a program in it as a child process. The child gets
 * the parent's environment, with the sandbox's folders and channel prefix put over it and any
 * extra variables over those. Its standard output and error go to files that can be read back at
 * any time. Its end is found by polling waitpid, and the wait status is kept once it has been
 * read.
 */
#include "hud_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>

extern char** environ;

namespace e2e {
namespace fs = std::filesystem;

Sandbox::Sandbox() {
  char pattern[] = "/tmp/hud_e2e_XXXXXX";
  // mkdtemp rewrites the X's of the pattern in place and returns the pattern itself.
  root_ = mkdtemp(pattern);
  static std::atomic<int> counter{0};
  // The pid keeps parallel test processes apart, and the counter keeps sandboxes within one
  // process apart, e.g. "e2e1234_0_" then "e2e1234_1_".
  prefix_ = "e2e" + std::to_string(getpid()) + "_" + std::to_string(counter.fetch_add(1)) + "_";
  for (const char* dir : {"home", "data", "config", "cache", "tmp"}) fs::create_directories(root_ / dir);
}

Sandbox::~Sandbox() {
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

fs::path Sandbox::UserDataFolder(bool secondHost) const {
  if (secondHost) return root_ / "data" / "Orrindale Software" / "Brightledger" / "3.0" / "Hud";
  return root_ / "data" / "Ardentview 4";
}

HudProcess::HudProcess(const Sandbox& sandbox, const std::string& program, const std::vector<std::string>& args,
                       const std::map<std::string, std::string>& extraEnv) {
  std::map<std::string, std::string> env;
  // A map, so the assignments below replace inherited values. Entries without '=' are dropped.
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const size_t eq = entry.find('=');
    if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  env["HOME"] = sandbox.Path("home").string();
  env["XDG_DATA_HOME"] = sandbox.Path("data").string();
  env["XDG_CONFIG_HOME"] = sandbox.Path("config").string();
  env["XDG_CACHE_HOME"] = sandbox.Path("cache").string();
  env["TMPDIR"] = sandbox.Path("tmp").string();
  env["HUD_CHANNEL_PREFIX"] = sandbox.ChannelPrefix();
  // Applied last, so extra variables override even the sandbox's own, e.g. an empty DISPLAY.
  for (const auto& [key, value] : extraEnv) env[key] = value;

  std::vector<std::string> envText;
  for (const auto& [key, value] : env) envText.push_back(key + "=" + value);
  std::vector<char*> envp;
  // These pointers point into envText's strings, which must not change until the spawn has run.
  for (std::string& entry : envText) envp.push_back(entry.data());
  envp.push_back(nullptr);

  const std::string path = program.starts_with('/') ? program : std::string(HUD_BINARY_DIR) + "/" + program;
  std::vector<std::string> argText{path};
  argText.insert(argText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : argText) argv.push_back(arg.data());
  argv.push_back(nullptr);

  // Each run in this process gets its own stderr_N.txt and stdout_N.txt.
  static std::atomic<int> counter{0};
  const std::string run = std::to_string(counter.fetch_add(1));
  stderrPath_ = sandbox.Path("stderr_" + run + ".txt");
  stdoutPath_ = sandbox.Path("stdout_" + run + ".txt");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, stderrPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 1, stdoutPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  started_ = std::chrono::steady_clock::now();
  // With pid_ at -1, WaitForExit returns nothing and Running is false.
  if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
}

HudProcess::~HudProcess() {
  if (Running()) {
    Signal(SIGKILL);
    WaitForExit(std::chrono::seconds(5));
  }
}

std::optional<int> HudProcess::WaitForExit(std::chrono::milliseconds timeout) {
  // A cached status means the child is already reaped, so waitpid is not called on that pid again.
  if (status_ || pid_ < 0) return status_;
  WaitUntil(
      [&] {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
        return status_.has_value();
      },
      timeout);
  return status_;
}

// With a zero timeout, WaitUntil still tests the condition once, so this is a single non-blocking
// waitpid.
bool HudProcess::Running() { return pid_ > 0 && !WaitForExit(std::chrono::milliseconds(0)).has_value(); }

void HudProcess::Signal(int sig) {
  // Once the child is reaped its pid may belong to another process, so no signal is sent.
  if (pid_ > 0 && !status_) kill(pid_, sig);
}

std::string HudProcess::Stderr() const { return ReadText(stderrPath_); }

std::string HudProcess::Stdout() const { return ReadText(stdoutPath_); }

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace e2e
