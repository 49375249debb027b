#pragma once

// A private Xvfb process for a test, and the line reader its start needs.
// Needs no X or GTK headers, so tests of the HUD as a program can use it.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>

namespace xtest {

// Reads one line from `fd` within `timeoutMs`; nullopt on timeout or end of file.
inline std::optional<std::string> ReadLine(int fd, std::string& buffer, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (auto end = buffer.find('\n'); end != std::string::npos) {
      std::string line = buffer.substr(0, end);
      buffer.erase(0, end + 1);
      return line;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd pfd{fd, POLLIN, 0};
    if (poll(&pfd, 1, static_cast<int>(left.count())) <= 0) continue;
    char chunk[256];
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n <= 0) return std::nullopt;
    buffer.append(chunk, static_cast<size_t>(n));
  }
}

// One Xvfb process: started with `-displayfd`, so its display number is known
// once the server is ready (waited for at most 10 s), and killed with the
// object. `display()` is empty when it could not be started.
class XvfbProcess {
 public:
  explicit XvfbProcess(const std::string& screen, bool noReset = false) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
             noReset ? "-noreset" : static_cast<char*>(nullptr), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string buffer;
    auto number = ReadLine(fds[0], buffer, 10000);
    close(fds[0]);
    if (pid_ > 0 && number && !number->empty()) {
      display_ = ":" + *number;
    } else {
      Kill();
    }
  }
  ~XvfbProcess() { Kill(); }
  XvfbProcess(const XvfbProcess&) = delete;
  XvfbProcess& operator=(const XvfbProcess&) = delete;

  // ":N", or empty when the server did not start.
  const std::string& display() const { return display_; }
  // The server's process; -1 when it is not running.
  pid_t pid() const { return pid_; }
  // Ends the server (its clients lose their display).
  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace xtest
