// A real cover over a hud-testtable window under a real reparenting window
// manager (openbox, fluxbox) on a private Xvfb. Between ticks only the
// table's events move, restack and hide the cover.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "display/windows/table_window_classes.h"
#include "display/windows/window_cover.h"
#include "platform/x11_window_system.h"
#include "support/temp_tree.h"
#include "support/x_test_server.h"

namespace {

// A window manager on the test's display while it lives.
class WindowManager {
 public:
  WindowManager(const std::string& program, const std::string& home) {
    pid_ = fork();
    if (pid_ == 0) {
      // Its own settings folder, so nothing of the user's applies.
      setenv("HOME", home.c_str(), 1);
      const int null = open("/dev/null", O_WRONLY);
      if (null >= 0) {
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
      }
      execlp(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~WindowManager() {
    if (pid_ <= 0) return;
    // Some managers take their time over SIGTERM (or ignore it while busy).
    kill(pid_, SIGTERM);
    for (int wait = 0; wait < 100; ++wait) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
      usleep(10000);
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  // Waits until the manager announces itself on the root window.
  bool WaitRunning() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const bool running = xtest::PumpUntil(
        [&] {
          Atom type = None;
          int format = 0;
          unsigned long count = 0, after = 0;
          unsigned char* data = nullptr;
          const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                                                &type, &format, &count, &after, &data) == Success &&
                             count == 1;
          if (data) XFree(data);
          return found;
        },
        10000);
    XCloseDisplay(display);
    // Give it the moment it takes to start managing after it announced itself.
    if (running) xtest::Pump(300);
    return running;
  }

 private:
  pid_t pid_ = -1;
};

// The table's client area and the root's children (bottom first), asked on
// a connection of the test's own.
struct Screen {
  Screen() : display(XOpenDisplay(nullptr)) {}
  ~Screen() {
    if (display) XCloseDisplay(display);
  }
  std::optional<platform::ScreenRect> ClientRect(Window window) {
    Window root = None, child = None;
    int x = 0, y = 0, sx = 0, sy = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    if (!XGetGeometry(display, window, &root, &x, &y, &w, &h, &border, &depth)) return std::nullopt;
    if (!XTranslateCoordinates(display, window, root, 0, 0, &sx, &sy, &child)) return std::nullopt;
    return platform::ScreenRect{sx, sy, static_cast<int>(w), static_cast<int>(h)};
  }
  std::vector<Window> Stack() {
    std::vector<Window> stack;
    Window root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
      stack.assign(children, children + count);
      XFree(children);
    }
    return stack;
  }
  // The top-level window holding `window`.
  Window Frame(Window window) {
    for (int depth = 0; depth < 32; ++depth) {
      Window root = None, parent = None, *children = nullptr;
      unsigned count = 0;
      if (!XQueryTree(display, window, &root, &parent, &children, &count)) return None;
      if (children) XFree(children);
      if (parent == root) return window;
      window = parent;
    }
    return None;
  }
  int StackIndex(Window window) {
    const auto stack = Stack();
    auto it = std::find(stack.begin(), stack.end(), window);
    return it == stack.end() ? -1 : static_cast<int>(it - stack.begin());
  }
  Display* display;
};

bool Wmctrl(const std::string& args) { return std::system(("wmctrl " + args + " >/dev/null 2>&1").c_str()) == 0; }

std::string Id(uint32_t window) { return "-i -r " + std::to_string(window); }

class CoverUnderWindowManager : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    XTEST_REQUIRE_SERVER();
    if (std::system("command -v wmctrl >/dev/null 2>&1") != 0) GTEST_SKIP() << "wmctrl is not installed";
    const std::string probe = std::string("command -v ") + GetParam() + " >/dev/null 2>&1";
    if (std::system(probe.c_str()) != 0) GTEST_SKIP() << GetParam() << " is not installed";
    manager_.emplace(GetParam(), home_.root());
    ASSERT_TRUE(manager_->WaitRunning()) << GetParam() << " did not start";
    screen_.emplace();
    ASSERT_NE(screen_->display, nullptr);
    std::string error;
    ASSERT_TRUE(RegisterTableWindowClasses(platform::CreateX11WindowSystem, &error)) << error;
  }
  void TearDown() override {
    UnregisterTableWindowClasses();
    manager_.reset();
    screen_.reset();
  }

  // Pumps the event loop (no ticks) until the cover lies on the table's client area.
  bool CoverOnClientArea(WindowCover& cover, uint32_t table, bool tick = false, int timeoutMs = 3000) {
    return xtest::PumpUntil(
        [&] {
          if (tick) cover.TrackTable();
          return !cover.hidden() && screen_->ClientRect(table) == cover.coverRect();
        },
        timeoutMs);
  }

  TempTree home_;
  std::optional<WindowManager> manager_;
  std::optional<Screen> screen_;  // on the private server, once it runs
};

// A cover made the moment the table is mapped, while the window manager is
// still framing and placing it, ends exactly on its client area.
TEST_P(CoverUnderWindowManager, CoverMadeWhileTheTableIsFramedEndsOnItsClientArea) {
  for (int round = 0; round < 6; ++round) {
    xtest::TestTable table({"--geometry", "400x300+150+120"});
    ASSERT_NE(table.id(), 0u);
    WindowCover cover(table.id(), 400, 300, 0x3, CoverSettings{});
    ASSERT_TRUE(cover.Create()) << "round " << round;
    cover.TrackTable();
    EXPECT_TRUE(CoverOnClientArea(cover, table.id(), true))
        << "round " << round << ": cover " << cover.coverRect().x << "," << cover.coverRect().y << " "
        << cover.coverRect().width << "x" << cover.coverRect().height;
    // And it stays there.
    xtest::Pump(100);
    cover.TrackTable();
    EXPECT_EQ(screen_->ClientRect(table.id()), cover.coverRect()) << "round " << round;
  }
}

// Moved by the window manager, the table takes its cover along from its
// events alone, without a tick.
TEST_P(CoverUnderWindowManager, MovedTableTakesItsCoverAlongWithoutATick) {
  xtest::TestTable table({"--geometry", "400x300+150+120"});
  ASSERT_NE(table.id(), 0u);
  WindowCover cover(table.id(), 400, 300, 0x3, CoverSettings{});
  ASSERT_TRUE(cover.Create());
  ASSERT_TRUE(CoverOnClientArea(cover, table.id(), true));
  ASSERT_TRUE(Wmctrl(Id(table.id()) + " -e 0,420,260,-1,-1"));
  EXPECT_TRUE(CoverOnClientArea(cover, table.id()));
  EXPECT_NE(cover.coverRect().x, 150);
}

// A shaded (rolled-up) table hides its cover as a minimised one does.
TEST_P(CoverUnderWindowManager, ShadedTableHidesItsCover) {
  xtest::TestTable table({"--geometry", "400x300+150+120"});
  ASSERT_NE(table.id(), 0u);
  WindowCover cover(table.id(), 400, 300, 0x3, CoverSettings{});
  ASSERT_TRUE(cover.Create());
  ASSERT_TRUE(CoverOnClientArea(cover, table.id(), true));
  ASSERT_TRUE(Wmctrl(Id(table.id()) + " -b add,shaded"));
  EXPECT_TRUE(xtest::PumpUntil([&] { return cover.hidden(); }, 3000)) << "the cover floats over a shaded table";
  ASSERT_TRUE(Wmctrl(Id(table.id()) + " -b remove,shaded"));
  EXPECT_TRUE(CoverOnClientArea(cover, table.id())) << "unshaded, the cover shows again on the client area";
}

// Raised, the table takes its cover along at once: no tick runs.
TEST_P(CoverUnderWindowManager, RaisedTableTakesItsCoverAlongAtOnce) {
  xtest::TestTable table({"--geometry", "400x300+150+120"});
  ASSERT_NE(table.id(), 0u);
  WindowCover cover(table.id(), 400, 300, 0x3, CoverSettings{});
  ASSERT_TRUE(cover.Create());
  ASSERT_TRUE(CoverOnClientArea(cover, table.id(), true));
  xtest::TestTable other({"--geometry", "300x200+250+200"});
  ASSERT_NE(other.id(), 0u);
  const Window frame = screen_->Frame(table.id());
  ASSERT_TRUE(xtest::PumpUntil([&] {
    const Window otherFrame = screen_->Frame(other.id());
    return otherFrame != None && screen_->StackIndex(otherFrame) > screen_->StackIndex(cover.WindowId());
  })) << "the other window lies above the table and its cover";

  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(Wmctrl("-i -a " + std::to_string(table.id())));
    EXPECT_TRUE(xtest::PumpUntil([&] {
      const int coverIndex = screen_->StackIndex(cover.WindowId());
      return coverIndex == screen_->StackIndex(frame) + 1 &&
             coverIndex > screen_->StackIndex(screen_->Frame(other.id()));
    })) << "round "
        << round << ": the cover is not right above its raised table";
    ASSERT_TRUE(Wmctrl("-i -a " + std::to_string(other.id())));
    EXPECT_TRUE(xtest::PumpUntil([&] {
      return screen_->StackIndex(screen_->Frame(other.id())) > screen_->StackIndex(cover.WindowId());
    })) << "round "
        << round << ": the cover stays above the window raised over the table";
  }
}

INSTANTIATE_TEST_SUITE_P(Managers, CoverUnderWindowManager, testing::Values("openbox", "fluxbox"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
