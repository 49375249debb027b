// A real cover over a hud-testtable window under a real reparenting window
// manager (openbox, fluxbox) on a private Xvfb. Between ticks only the
// table's events move, restack and hide the cover.

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "display/windows/table_window_classes.h"
#include "display/windows/window_cover.h"
#include "platform/x11_window_system.h"
#include "support/window_manager.h"
#include "support/x_test_server.h"

namespace {

// The table's client area and the root's children (bottom first), asked on
// a connection of the test's own.
struct Screen {
  Screen() : display(XOpenDisplay(nullptr)) {}
  ~Screen() {
    if (display) XCloseDisplay(display);
  }
  std::optional<platform::ScreenRect> ClientRect(Window window) {
    const std::optional<e2e::Area> area = e2e::ClientArea(display, window);
    if (!area) return std::nullopt;
    return platform::ScreenRect{area->x, area->y, area->width, area->height};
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
  Window Frame(Window window) { return e2e::TopLevelOf(display, window); }
  int StackIndex(Window window) {
    const auto stack = Stack();
    auto it = std::find(stack.begin(), stack.end(), window);
    return it == stack.end() ? -1 : static_cast<int>(it - stack.begin());
  }
  Display* display;
};

bool SetShaded(uint32_t window, bool shaded) {
  return e2e::Wmctrl({"-i", "-r", e2e::WindowArg(window), "-b", shaded ? "add,shaded" : "remove,shaded"});
}

class CoverUnderWindowManager : public testing::TestWithParam<e2e::WmKind> {
 protected:
  void SetUp() override {
    XTEST_REQUIRE_SERVER();
    if (std::system("command -v wmctrl >/dev/null 2>&1") != 0) GTEST_SKIP() << "wmctrl is not installed";
    const std::string probe = std::string("command -v ") + e2e::WmName(GetParam()) + " >/dev/null 2>&1";
    if (std::system(probe.c_str()) != 0) GTEST_SKIP() << e2e::WmName(GetParam()) << " is not installed";
    manager_.emplace(GetParam());
    ASSERT_EQ(manager_->error(), "");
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

  std::optional<e2e::WindowManager> manager_;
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
  ASSERT_TRUE(e2e::MoveWindowTo(table.id(), 420, 260));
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
  ASSERT_TRUE(SetShaded(table.id(), true));
  EXPECT_TRUE(xtest::PumpUntil([&] { return cover.hidden(); }, 3000)) << "the cover floats over a shaded table";
  ASSERT_TRUE(SetShaded(table.id(), false));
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
    ASSERT_TRUE(e2e::ActivateWindow(table.id()));
    EXPECT_TRUE(xtest::PumpUntil([&] {
      const int coverIndex = screen_->StackIndex(cover.WindowId());
      return coverIndex == screen_->StackIndex(frame) + 1 &&
             coverIndex > screen_->StackIndex(screen_->Frame(other.id()));
    })) << "round "
        << round << ": the cover is not right above its raised table";
    ASSERT_TRUE(e2e::ActivateWindow(other.id()));
    EXPECT_TRUE(xtest::PumpUntil([&] {
      return screen_->StackIndex(screen_->Frame(other.id())) > screen_->StackIndex(cover.WindowId());
    })) << "round "
        << round << ": the cover stays above the window raised over the table";
  }
}

INSTANTIATE_TEST_SUITE_P(Managers, CoverUnderWindowManager,
                         testing::Values(e2e::WmKind::kOpenbox, e2e::WmKind::kFluxbox),
                         [](const testing::TestParamInfo<e2e::WmKind>& info) {
                           return std::string(e2e::WmName(info.param));
                         });

}  // namespace
