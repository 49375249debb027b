// A real desktop inside the test program's private Xvfb: a reparenting
// window manager (openbox or fluxbox), a compositor that can be stopped and
// started, wmctrl to drive the window manager as a user or a pager would, and
// quick screenshots of the root to see what the user sees.
// Include after the headers that use Bool as a name (as test_table_screen.h).
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "support/x_test_server.h"
#undef Bool

extern char** environ;

namespace e2e {

// A program started on the private server; stopped (SIGTERM, then waited
// for) when this goes.
class ChildProgram {
 public:
  ChildProgram() = default;
  ChildProgram(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv = {}) {
    // An extra entry replaces the inherited one of its name: with both, the
    // program would read the first, the inherited one.
    std::vector<std::string> env = extraEnv;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      const std::string name = entry.substr(0, entry.find('=') + 1);
      bool replaced = false;
      for (const std::string& extra : extraEnv) replaced = replaced || extra.rfind(name, 0) == 0;
      if (!replaced) env.push_back(entry);
    }
    std::vector<char*> envp, args;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> argCopy = argv;
    for (std::string& a : argCopy) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Window managers and compositors talk a lot; the test's output stays readable.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~ChildProgram() { Stop(); }
  ChildProgram(ChildProgram&& other) noexcept : pid_(other.pid_) { other.pid_ = -1; }
  ChildProgram& operator=(ChildProgram&& other) noexcept {
    if (this != &other) {
      Stop();
      pid_ = other.pid_;
      other.pid_ = -1;
    }
    return *this;
  }

  bool Started() const { return pid_ > 0; }
  // Still running (not exited).
  bool Running() {
    if (pid_ <= 0) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      exitStatus_ = status;
      pid_ = -1;
      return false;
    }
    return true;
  }
  // Ends the program with `sig` and waits for it. One that does not end
  // within a few seconds is killed: fluxbox's SIGTERM handler talks to the X
  // server, and deadlocks when the signal lands inside one of its own requests.
  void Stop(int sig = SIGTERM) {
    if (pid_ <= 0) return;
    kill(pid_, sig);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (waitpid(pid_, nullptr, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > end) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        break;
      }
      usleep(5000);
    }
    pid_ = -1;
  }
  // Waits for a program that ends by itself; its exit code, or -1.
  int Wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The raw wait status of a program that ended by itself, as Running saw it.
  int ExitStatus() const { return exitStatus_; }

 private:
  pid_t pid_ = -1;
  int exitStatus_ = 0;
};

// The owner of a selection on the default display, None when unowned.
inline Window SelectionOwner(Display* display, const char* selection) {
  return XGetSelectionOwner(display, XInternAtom(display, selection, False));
}

// A window manager holds the root's SubstructureRedirect and has announced
// itself with _NET_SUPPORTING_WM_CHECK: from now on it frames new windows.
inline bool WindowManagerManages(Display* display) {
  XSync(display, False);
  static bool refused;
  refused = false;
  auto old = XSetErrorHandler([](Display*, XErrorEvent* e) {
    if (e->error_code == BadAccess) refused = true;
    return 0;
  });
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes;
  XGetWindowAttributes(display, root, &attributes);
  XSelectInput(display, root, SubstructureRedirectMask);
  XSync(display, False);
  // Nobody held it: give it back at once.
  if (!refused) XSelectInput(display, root, attributes.your_event_mask);
  XSync(display, False);
  XSetErrorHandler(old);
  if (!refused) return false;
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  const bool announced = XGetWindowProperty(display, root, XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False), 0,
                                            1, False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
                         count == 1;
  if (data) XFree(data);
  return announced;
}

// The window manager frames a window mapped now: a small window of our own
// ends up inside a frame (both managers here reparent what they manage).
// Holding the screen and announcing itself is not enough: openbox does both
// before it handles map requests, and a window mapped in between is never
// mapped at all, so a test table started at once never showed. A probe whose
// request is lost that way is replaced by a new one.
inline bool FramesNewWindows(Display* display, int timeoutMs) {
  const Window root = DefaultRootWindow(display);
  const auto framed = [&](Window window) {
    Window rootReturn = None, parent = None, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &rootReturn, &parent, &children, &count)) return false;
    if (children) XFree(children);
    return parent != root;
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  bool done = false;
  while (!done && std::chrono::steady_clock::now() < deadline) {
    const Window probe = XCreateSimpleWindow(display, root, 0, 0, 8, 8, 0, 0, 0);
    XMapWindow(display, probe);
    XSync(display, False);
    done = xtest::PumpUntil([&] { return framed(probe); }, 500);
    XDestroyWindow(display, probe);
    XSync(display, False);
  }
  return done;
}

enum class WmKind { kOpenbox, kFluxbox };

inline const char* WmName(WmKind kind) { return kind == WmKind::kOpenbox ? "openbox" : "fluxbox"; }
// A test parameter's name in the test's output.
inline void PrintTo(WmKind kind, std::ostream* out) { *out << WmName(kind); }

// A window manager on the private server, with its own HOME (fluxbox writes
// its settings there on first start). Stopped when this goes; the windows it
// framed go back to the root.
class WindowManager {
 public:
  explicit WindowManager(WmKind kind) : kind_(kind) {
    char pattern[] = "/tmp/hud_wm_XXXXXX";
    if (mkdtemp(pattern)) home_ = pattern;
    const std::vector<std::string> env = {"HOME=" + home_.string(), "XDG_CONFIG_HOME=" + (home_ / "config").string(),
                                          "XDG_CACHE_HOME=" + (home_ / "cache").string()};
    display_ = XOpenDisplay(nullptr);
    // Under a loaded parallel test run a window manager now and then quits
    // while it starts, before it takes the screen; a second start takes it.
    for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
      if (kind == WmKind::kOpenbox)
        program_ = ChildProgram({"openbox", "--sm-disable"}, env);
      else
        program_ = ChildProgram({"fluxbox", "-no-slit", "-no-toolbar"}, env);
      if (!program_.Started() || !display_) {
        error_ = std::string("cannot start ") + WmName(kind);
        return;
      }
      if (!xtest::PumpUntil([&] { return !program_.Running() || WindowManagerManages(display_); }, 15000)) {
        error_ = std::string(WmName(kind)) + " did not take the screen";
        return;
      }
      if (program_.Running()) {
        error_ = FramesNewWindows(display_, 10000) ? "" : std::string(WmName(kind)) + " frames no new window";
        return;
      }
      error_ = std::string(WmName(kind)) + " quit before it took the screen (status " +
               std::to_string(program_.ExitStatus()) + ")";
    }
  }
  ~WindowManager() {
    Stop();
    if (display_) XCloseDisplay(display_);
    std::error_code ignored;
    if (!home_.empty()) std::filesystem::remove_all(home_, ignored);
  }
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  // Empty when the window manager manages the screen.
  const std::string& error() const { return error_; }
  WmKind kind() const { return kind_; }
  static constexpr int kStartAttempts = 3;
  void Stop() {
    program_.Stop();
    if (display_) xtest::PumpUntil([&] { return !WindowManagerManages(display_); }, 5000);
  }

 private:
  WmKind kind_;
  std::filesystem::path home_;
  ChildProgram program_;
  Display* display_ = nullptr;
  std::string error_;
};

// xcompmgr on the private server: started and stopped at will, as a user
// switches compositing on and off (or the compositor crashes).
class Compositor {
 public:
  explicit Compositor(bool shadows = false) : shadows_(shadows), display_(XOpenDisplay(nullptr)) {}
  ~Compositor() {
    Stop();
    if (display_) XCloseDisplay(display_);
  }
  Compositor(const Compositor&) = delete;
  Compositor& operator=(const Compositor&) = delete;

  // Starts it and waits until it owns the compositing selection.
  bool Start() {
    if (!display_) return false;
    std::vector<std::string> argv = {"xcompmgr"};
    if (shadows_) argv.push_back("-c");
    program_ = ChildProgram(argv);
    return program_.Started() && xtest::PumpUntil([&] { return Running(); }, 5000);
  }
  // Ends it with `sig` (SIGKILL for a crash) and waits until the selection is free.
  bool Stop(int sig = SIGTERM) {
    program_.Stop(sig);
    return !display_ || xtest::PumpUntil([&] { return !Running(); }, 5000);
  }
  // Someone owns _NET_WM_CM_S<screen>.
  bool Running() {
    const std::string selection = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display_));
    return SelectionOwner(display_, selection.c_str()) != None;
  }

 private:
  bool shadows_;
  Display* display_;
  ChildProgram program_;
};

// Runs wmctrl with the arguments and waits for it; true when it succeeded.
inline bool Wmctrl(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"wmctrl"};
  argv.insert(argv.end(), args.begin(), args.end());
  return ChildProgram(argv).Wait() == 0;
}
// Starts wmctrl without waiting, to watch the screen while the window manager acts.
inline ChildProgram WmctrlAsync(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"wmctrl"};
  argv.insert(argv.end(), args.begin(), args.end());
  return ChildProgram(argv);
}
inline std::string WindowArg(Window window) { return std::to_string(window); }
// Activates (raises and focuses) a window, as a taskbar click does.
inline bool ActivateWindow(Window window) { return Wmctrl({"-i", "-a", WindowArg(window)}); }
// Rolls a window up to its title bar, or back down.
inline bool ToggleShaded(Window window) { return Wmctrl({"-i", "-r", WindowArg(window), "-b", "toggle,shaded"}); }
// Moves a window's frame to (x, y), size unchanged.
inline bool MoveWindowTo(Window window, int x, int y) {
  return Wmctrl({"-i", "-r", WindowArg(window), "-e", "0," + std::to_string(x) + "," + std::to_string(y) + ",-1,-1"});
}

struct Area {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Area&) const = default;
};

inline std::string ToString(const Area& a) {
  return std::to_string(a.width) + "x" + std::to_string(a.height) + "+" + std::to_string(a.x) + "+" +
         std::to_string(a.y);
}

// Where a window's inside lies on the screen (for a table: its client area,
// wherever the window manager framed it); nullopt when it is gone.
inline std::optional<Area> ClientArea(Display* display, Window window) {
  auto old = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  std::optional<Area> area;
  XWindowAttributes attributes;
  Window child;
  int x = 0, y = 0;
  if (XGetWindowAttributes(display, window, &attributes) &&
      XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child))
    area = Area{x, y, attributes.width, attributes.height};
  XSync(display, False);
  XSetErrorHandler(old);
  return area;
}

// The top-level window holding `window` (its window manager frame, or the
// window itself when unframed); None when it is gone.
inline Window TopLevelOf(Display* display, Window window) {
  auto old = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  Window top = None;
  for (int depth = 0; depth < 64 && window != None; ++depth) {
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) break;
    if (children) XFree(children);
    if (parent == root) {
      top = window;
      break;
    }
    window = parent;
  }
  XSync(display, False);
  XSetErrorHandler(old);
  return top;
}

// One picture of part of the screen, as the user sees it.
class Shot {
 public:
  Shot() = default;
  Shot(Area area, std::vector<uint32_t> pixels) : area_(area), pixels_(std::move(pixels)) {}
  bool empty() const { return pixels_.empty(); }
  const Area& area() const { return area_; }
  // The RGB colour at a screen point inside the area; kNone outside it.
  static constexpr uint32_t kNone = 0xFFFFFFFF;
  uint32_t At(int screenX, int screenY) const {
    const int x = screenX - area_.x, y = screenY - area_.y;
    if (empty() || x < 0 || y < 0 || x >= area_.width || y >= area_.height) return kNone;
    return pixels_[static_cast<size_t>(y * area_.width + x)];
  }
  // How many pixels have exactly the colour `rgb`.
  int Count(uint32_t rgb) const {
    int n = 0;
    for (uint32_t p : pixels_) n += p == rgb;
    return n;
  }

 private:
  Area area_;
  std::vector<uint32_t> pixels_;
};

// Takes screenshots of the root over one connection kept open: a small area
// costs a fraction of a millisecond, so a loop catches what lasts a few.
class ScreenGrabber {
 public:
  ScreenGrabber() : display_(XOpenDisplay(nullptr)) {}
  ~ScreenGrabber() {
    if (display_) XCloseDisplay(display_);
  }
  ScreenGrabber(const ScreenGrabber&) = delete;
  ScreenGrabber& operator=(const ScreenGrabber&) = delete;

  Display* display() const { return display_; }
  Shot Grab(const Area& area) const {
    if (!display_) return {};
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), area.x, area.y, static_cast<unsigned>(area.width),
                              static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
    if (!image) return {};
    std::vector<uint32_t> pixels(static_cast<size_t>(area.width) * static_cast<size_t>(area.height));
    for (int y = 0; y < area.height; ++y)
      for (int x = 0; x < area.width; ++x)
        pixels[static_cast<size_t>(y * area.width + x)] = static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
    XDestroyImage(image);
    return Shot(area, std::move(pixels));
  }

 private:
  Display* display_;
};

// The statistics show: at least `minPixels` of the panel's colour in the shot.
inline bool StatisticsVisible(const Shot& shot, uint32_t panelColour, int minPixels = 20) {
  return !shot.empty() && shot.Count(panelColour) >= minPixels;
}

// Milliseconds since `start`.
inline double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace e2e
