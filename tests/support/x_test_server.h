#pragma once

// Support for tests that need a real X server: a private Xvfb per test
// process (so tests that click do not disturb each other under one shared
// server), GDK started on it, a hud-testtable process to talk to, and small
// helpers to read screen pixels and click. Tests that use it skip when no
// DISPLAY is set.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gtk/gtk.h>

#include "support/xvfb_process.h"

namespace xtest {

// A private Xvfb for this test process, started on first use, and GDK opened
// on it. Empty `error()` means the server and GDK are ready.
class Server {
 public:
  static Server& Get() {
    static Server server;
    return server;
  }
  const std::string& error() const { return error_; }
  // The private Xvfb's process (-1 when the outer server is used).
  pid_t pid() const { return xvfb_ ? xvfb_->pid() : -1; }

 private:
  Server() {
    if (std::getenv("DISPLAY") == nullptr) {
      error_ = "no DISPLAY";
      return;
    }
    // Use the private server; keep the outer one when Xvfb is missing.
    xvfb_.emplace("1280x1024x24", true);
    if (!xvfb_->display().empty()) setenv("DISPLAY", xvfb_->display().c_str(), 1);
    if (!gtk_init_check(nullptr, nullptr)) error_ = "GTK cannot open the display";
  }

  std::optional<XvfbProcess> xvfb_;
  std::string error_;
};

// Runs the GLib main loop until `done` holds or `timeoutMs` passed.
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    usleep(2000);
  }
  return true;
}

// Runs the GLib main loop for `ms` milliseconds.
inline void Pump(int ms) {
  PumpUntil([] { return false; }, ms);
}

// Runs the GLib main loop for `ms` milliseconds; true when `seen` held at
// any moment of them.
inline bool SeenWithin(const std::function<bool()>& seen, int ms) {
  bool once = false;
  PumpUntil(
      [&] {
        once = once || seen();
        return false;
      },
      ms);
  return once;
}

// A running hud-testtable, talked to through its standard input and output.
class TestTable {
 public:
  explicit TestTable(std::vector<std::string> args = {}) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], STDIN_FILENO);
      dup2(out[1], STDOUT_FILENO);
      close(in[0]);
      close(in[1]);
      close(out[0]);
      close(out[1]);
      std::vector<char*> argv;
      std::string program = HUD_BINARY_DIR "/tracker/testtable/hud-testtable";
      argv.push_back(program.data());
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    toChild_ = in[1];
    fromChild_ = out[0];
    if (auto ready = WaitFor("ready ", 10000)) id_ = static_cast<uint32_t>(std::stoul(ready->substr(6)));
  }
  ~TestTable() {
    if (toChild_ >= 0) close(toChild_);
    if (fromChild_ >= 0) close(fromChild_);
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  TestTable(const TestTable&) = delete;
  TestTable& operator=(const TestTable&) = delete;

  // The table's X window id; 0 when it did not start.
  uint32_t id() const { return id_; }

  // Sends a command and waits for its "ok" line (other lines are kept).
  bool Command(const std::string& command) {
    const std::string line = command + "\n";
    if (write(toChild_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return false;
    const std::string verb = command.substr(0, command.find(' '));
    return WaitFor(verb == "close" ? "closed" : "ok " + verb, 5000).has_value();
  }

  // Waits for a line that starts with `prefix`; lines seen on the way are kept in seen().
  std::optional<std::string> WaitFor(const std::string& prefix, int timeoutMs) {
    for (auto it = seen_.begin(); it != seen_.end(); ++it) {
      if (it->rfind(prefix, 0) == 0) {
        std::string line = *it;
        seen_.erase(it);
        return line;
      }
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return std::nullopt;
      auto line = ReadLine(fromChild_, buffer_, static_cast<int>(left.count()));
      if (!line) return std::nullopt;
      if (line->rfind(prefix, 0) == 0) return line;
      seen_.push_back(*line);
    }
  }

  // Lines read so far that no WaitFor took.
  void Drain(int ms) {
    while (auto line = ReadLine(fromChild_, buffer_, ms)) seen_.push_back(*line);
  }
  const std::vector<std::string>& seen() const { return seen_; }

 private:
  pid_t pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
  uint32_t id_ = 0;
  std::string buffer_;
  std::vector<std::string> seen_;
};

// A mapped window of an X client of its own. Ending the client (the
// destructor) destroys the window, and the next client the server takes in
// gets the ended one's ids: its first window has the same id.
class ClientWindow {
 public:
  ClientWindow(int x, int y, int width, int height, unsigned long rgb) : display_(XOpenDisplay(nullptr)) {
    if (!display_) return;
    id_ =
        XCreateSimpleWindow(display_, DefaultRootWindow(display_), x, y, unsigned(width), unsigned(height), 0, 0, rgb);
    XMapWindow(display_, id_);
    XSync(display_, False);
  }
  ~ClientWindow() {
    if (display_) XCloseDisplay(display_);
  }
  ClientWindow(const ClientWindow&) = delete;
  ClientWindow& operator=(const ClientWindow&) = delete;

  // 0 when there is no window.
  Window id() const { return id_; }
  Display* display() const { return display_; }

 private:
  Display* display_;
  Window id_ = 0;
};

// Asks the server about windows through a connection of its own. Made before
// a ClientWindow, it never takes the ids that window's client frees.
class WindowWatcher {
 public:
  WindowWatcher() : display_(XOpenDisplay(nullptr)) {}
  ~WindowWatcher() {
    if (display_) XCloseDisplay(display_);
  }
  WindowWatcher(const WindowWatcher&) = delete;
  WindowWatcher& operator=(const WindowWatcher&) = delete;

  // A window of the id exists. Once a ClientWindow's window is gone, so is
  // its client: the server has freed its ids.
  bool Exists(Window id) const {
    if (!display_) return false;
    XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    XWindowAttributes attributes;
    const bool exists = XGetWindowAttributes(display_, id, &attributes) != 0;
    XSetErrorHandler(previous);
    return exists;
  }
  Display* display() const { return display_; }

 private:
  Display* display_;
};

// The RGB colours of a screen rectangle, row by row, read from the root
// window; empty when it cannot be read.
inline std::vector<unsigned long> ScreenPixels(int x, int y, int width, int height) {
  std::vector<unsigned long> pixels;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return pixels;
  XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image) {
    for (int row = 0; row < height; ++row)
      for (int column = 0; column < width; ++column) pixels.push_back(XGetPixel(image, column, row) & 0xFFFFFF);
    XDestroyImage(image);
  }
  XCloseDisplay(display);
  return pixels;
}

// The RGB colour of one screen pixel; 0xFFFFFFFF when it cannot be read.
inline unsigned long ScreenPixel(int x, int y) {
  const std::vector<unsigned long> pixels = ScreenPixels(x, y, 1, 1);
  return pixels.empty() ? 0xFFFFFFFF : pixels[0];
}

// Waits until a screen pixel has the colour `rgb`; returns the last colour seen.
inline unsigned long WaitForPixel(int x, int y, unsigned long rgb, int timeoutMs = 5000) {
  unsigned long pixel = 0;
  PumpUntil([&] { return (pixel = ScreenPixel(x, y)) == rgb; }, timeoutMs);
  return pixel;
}

// Moves the pointer to a screen point and clicks a button there.
inline bool Click(int x, int y, int button = 1) {
  const std::string command = "xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click " +
                              std::to_string(button) + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

}  // namespace xtest

// Starts the private server (or skips the test) at the top of a test body.
#define XTEST_REQUIRE_SERVER()                                      \
  do {                                                              \
    const std::string& xtestError = ::xtest::Server::Get().error(); \
    if (!xtestError.empty()) GTEST_SKIP() << xtestError;            \
  } while (0)
