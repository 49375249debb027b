// hud-testtable: a plain top-level X window that stands in for a poker table.
//
// It fills its window with one known colour, carries a non-ASCII title and
// takes commands on standard input, one per line:
//   move X Y | resize W H | minimise | restore | raise | close | id | quit
// It answers on standard output, one line each, flushed at once:
//   ready ID              after the window is mapped (ID in decimal)
//   id ID                 answer to "id"
//   ok COMMAND            a command was done
//   error TEXT            a command was not understood
//   click BUTTON X Y      a button press reached the window (window coordinates)
//   closed                the window is gone (after "close")
// Options: --title TEXT, --colour RRGGBB, --geometry WxH+X+Y.

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

struct Options {
  std::string title = "Tisch Zürich ♠ Nr. 1";
  unsigned long colour = 0x2E7D32;
  int x = 100, y = 100;
  unsigned width = 800, height = 600;
};

void Say(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return false;
    const char* value = argv[++i];
    if (arg == "--title") {
      options.title = value;
    } else if (arg == "--colour") {
      options.colour = std::strtoul(value, nullptr, 16) & 0xFFFFFF;
    } else if (arg == "--geometry") {
      if (std::sscanf(value, "%ux%u+%d+%d", &options.width, &options.height, &options.x, &options.y) != 4) return false;
    } else {
      return false;
    }
  }
  return options.width > 0 && options.height > 0;
}

// Is a window manager running? Without one, minimising is done by hand.
bool WindowManagerRunning(Display* display) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                        &format, &count, &after, &data) == Success &&
                     count == 1;
  if (data) XFree(data);
  return found;
}

void SetWmState(Display* display, Window window, long state) {
  const Atom wmState = XInternAtom(display, "WM_STATE", False);
  long value[2] = {state, None};
  XChangeProperty(display, window, wmState, wmState, 32, PropModeReplace, reinterpret_cast<unsigned char*>(value), 2);
}

class TestTable {
 public:
  TestTable(Display* display, const Options& options) : display_(display) {
    const int screen = DefaultScreen(display);
    window_ = XCreateSimpleWindow(display, RootWindow(display, screen), options.x, options.y, options.width,
                                  options.height, 0, 0, options.colour);
    XSelectInput(display, window_, ButtonPressMask | StructureNotifyMask | ExposureMask);
    XSizeHints size{};
    size.flags = PPosition | PSize | USPosition | USSize;
    size.x = options.x;
    size.y = options.y;
    size.width = static_cast<int>(options.width);
    size.height = static_cast<int>(options.height);
    XClassHint classHint{};
    std::string name = "hud-testtable";
    std::string cls = "HudTestTable";
    classHint.res_name = name.data();
    classHint.res_class = cls.data();
    Xutf8SetWMProperties(display, window_, options.title.c_str(), options.title.c_str(), nullptr, 0, &size, nullptr,
                         &classHint);
    XChangeProperty(display, window_, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(options.title.data()),
                    static_cast<int>(options.title.size()));
    wmDelete_ = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window_, &wmDelete_, 1);
    XMapRaised(display, window_);
    if (!WindowManagerRunning(display)) SetWmState(display, window_, NormalState);
    WaitForMap();
    Say("ready " + std::to_string(window_));
  }

  // Runs until "quit", end of input or the window is closed.
  int Run() {
    std::string pending;
    for (;;) {
      while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        if (!HandleEvent(event)) return 0;
      }
      pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {ConnectionNumber(display_), POLLIN, 0}};
      if (poll(fds, 2, -1) < 0) continue;
      if (fds[0].revents & (POLLIN | POLLHUP)) {
        char buffer[512];
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) return 0;
        pending.append(buffer, static_cast<size_t>(n));
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
          const std::string line = pending.substr(0, end);
          pending.erase(0, end + 1);
          if (!Command(line)) return 0;
        }
      }
    }
  }

 private:
  void WaitForMap() {
    XFlush(display_);
    for (;;) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == MapNotify && event.xmap.window == window_) return;
    }
  }

  bool HandleEvent(const XEvent& event) {
    if (event.type == ButtonPress && event.xbutton.window == window_) {
      Say("click " + std::to_string(event.xbutton.button) + " " + std::to_string(event.xbutton.x) + " " +
          std::to_string(event.xbutton.y));
    } else if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == wmDelete_) {
      Close();
      return false;
    }
    return true;
  }

  void Close() {
    XDestroyWindow(display_, window_);
    XSync(display_, False);
    Say("closed");
  }

  // Carries out one command line; false when the program should end.
  bool Command(const std::string& line) {
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    if (verb.empty()) return true;
    if (verb == "move") {
      int x, y;
      if (!(in >> x >> y)) return Error(line);
      XMoveWindow(display_, window_, x, y);
    } else if (verb == "resize") {
      unsigned w, h;
      if (!(in >> w >> h) || w == 0 || h == 0) return Error(line);
      XResizeWindow(display_, window_, w, h);
    } else if (verb == "minimise") {
      XIconifyWindow(display_, window_, DefaultScreen(display_));
      if (!WindowManagerRunning(display_)) {
        XUnmapWindow(display_, window_);
        SetWmState(display_, window_, IconicState);
      }
    } else if (verb == "restore") {
      XMapRaised(display_, window_);
      if (!WindowManagerRunning(display_)) SetWmState(display_, window_, NormalState);
    } else if (verb == "raise") {
      XRaiseWindow(display_, window_);
    } else if (verb == "close") {
      Close();
      return false;
    } else if (verb == "id") {
      Say("id " + std::to_string(window_));
      return true;
    } else if (verb == "quit") {
      return false;
    } else {
      return Error(line);
    }
    XSync(display_, False);
    Say("ok " + verb);
    return true;
  }

  bool Error(const std::string& line) {
    Say("error " + line);
    return true;
  }

  Display* display_;
  Window window_;
  Atom wmDelete_;
};

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr, "usage: hud-testtable [--title TEXT] [--colour RRGGBB] [--geometry WxH+X+Y]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "hud-testtable: cannot open the X display\n");
    return 1;
  }
  TestTable table(display, options);
  const int result = table.Run();
  XCloseDisplay(display);
  return result;
}
