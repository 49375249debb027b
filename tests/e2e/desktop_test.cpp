// Covers on real desktops: the HUD program on a private X server with a real
// reparenting window manager (openbox, fluxbox) and a compositor, driven by
// the tracker stand-in over hud-testtable windows, watched through
// screenshots as the user sees it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/hud_codes.h"
#include "core/hud_command.h"
#include "hud_process.h"
#include "hud_session.h"
#include "test_tracker.h"
#include "tracker/command_builder.h"
// Last: Xlib defines Bool, which the command arguments use as a name.
#include "support/window_manager.h"
#include "test_table_screen.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace e2e {
namespace {

// The statistics panel's colour, and another window's.
constexpr uint32_t kPanelColour = 0x203040;
constexpr uint32_t kOtherColour = 0x8E24AA;

std::vector<TopWindow> Covers() { return WindowsNamed("avTableCover"); }

std::optional<Area> OneMappedCover() {
  auto covers = Covers();
  if (covers.size() != 1 || !covers[0].mapped) return std::nullopt;
  return Area{covers[0].x, covers[0].y, covers[0].width, covers[0].height};
}

class DesktopFixture : public testing::Test {
 protected:
  // Starts the window manager, then the stand-in and the HUD.
  void StartDesktop(WmKind kind) {
    XTEST_REQUIRE_SERVER();
    wm_ = std::make_unique<WindowManager>(kind);
    ASSERT_EQ(wm_->error(), "");
    // On the private server, which the line above started.
    grabber_ = std::make_unique<ScreenGrabber>();
    ASSERT_NE(grabber_->display(), nullptr);
    StartTrackerAndHud(sandbox_, /*secondHost=*/false, tracker_, hud_);
    ASSERT_TRUE(AttachHud(sandbox_, *tracker_, *hud_));
  }
  void TearDown() override {
    StopHud(tracker_.get(), hud_.get());
    PrintHudLogOnFailure(sandbox_);
  }

  Area Client(Window table) {
    auto area = ClientArea(grabber_->display(), table);
    return area ? *area : Area{};
  }

  // A HUD on the table, with one opaque statistics panel at the client area's centre.
  void ShowStatistics(uint32_t key, Window table) {
    tracker_->Send(CreateUpdater{.key = key,
                                 .tableWindow = static_cast<uint32_t>(table),
                                 .baseWidth = kTableW,
                                 .baseHeight = kTableH,
                                 .flags = kCoverFitWidth | kCoverFitHeight});
    // Text in the panel's own colour: every pixel of the panel is that colour.
    tracker_->Send(CreateText{.id = 10, .textColour = 0xFF000000 | kPanelColour, .pointSize = 28, .text = "Stats"});
    tracker_->Send(CreateGroup{.id = 20, .backgroundColour = 0xFF000000 | kPanelColour, .members = {10}});
    tracker_->Send(ItemCommand(20, ITEM_CMD_POSITION, 0.0, 0.0));
    tracker_->Send(UpdaterCommand(key, HCMD_WUP_ADDITEM, 20u));
    tracker_->Send(UpdaterCommand(key, HCMD_WUP_SHOWITEM, 20u));
    tracker_->Send(UpdaterCommand(key, HCMD_WUP_REDRAW));
    const Area client = Client(table);
    ASSERT_TRUE(
        xtest::PumpUntil([&] { return StatisticsVisible(grabber_->Grab(PanelArea(client)), kPanelColour); }, 10000))
        << "no statistics on the table at " << ToString(client);
  }

  // Shades the table with the statistics shown, then unshades it.
  void ShadeAndUnshade() {
    auto table = StartTestTable(kTableColour);
    ASSERT_NE(table->id(), 0u);
    ShowStatistics(1, table->id());
    if (HasFatalFailure()) return;
    const Area panel = PanelArea(Client(table->id()));
    ASSERT_TRUE(ToggleShaded(table->id()));
    EXPECT_TRUE(xtest::PumpUntil([&] { return !StatisticsVisible(grabber_->Grab(panel), kPanelColour, 1); }, 1000))
        << "statistics float over a shaded table";
    ASSERT_TRUE(ToggleShaded(table->id()));
    EXPECT_TRUE(xtest::PumpUntil([&] { return StatisticsVisible(grabber_->Grab(panel), kPanelColour); }, 2000))
        << "the statistics did not come back after unshading";
  }

  // Around the panel's place: the client area's centre.
  static Area PanelArea(const Area& client) {
    return {client.x + client.width / 2 - 20, client.y + client.height / 2 - 5, 40, 10};
  }
  // A point of the client area far from the panel, where the cover is transparent.
  static std::pair<int, int> BarePoint(const Area& client) { return {client.x + 20, client.y + client.height - 20}; }

  Sandbox sandbox_;
  std::unique_ptr<WindowManager> wm_;
  std::unique_ptr<ScreenGrabber> grabber_;
  std::unique_ptr<TestTracker> tracker_;
  std::unique_ptr<HudProcess> hud_;
};

class OpenboxDesktop : public DesktopFixture {
 protected:
  void SetUp() override { StartDesktop(WmKind::kOpenbox); }
};

class FluxboxDesktop : public DesktopFixture {
 protected:
  void SetUp() override { StartDesktop(WmKind::kFluxbox); }
};

class EachDesktop : public DesktopFixture, public testing::WithParamInterface<WmKind> {
 protected:
  void SetUp() override { StartDesktop(GetParam()); }
};

std::string DesktopName(const testing::TestParamInfo<WmKind>& info) { return WmName(info.param); }

// A compositor that stops must not leave the cover's transparent pixels
// black until the next picture: the shapes follow the compositor at once.
TEST_F(OpenboxDesktop, TableShowsThroughWhenTheCompositorStopsAndStarts) {
  auto table = StartTestTable(kTableColour);
  ASSERT_NE(table->id(), 0u);
  Compositor compositor;
  ASSERT_TRUE(compositor.Start());
  ShowStatistics(1, table->id());
  if (HasFatalFailure()) return;
  const Area client = Client(table->id());
  const auto [bx, by] = BarePoint(client);
  auto bareShowsTable = [&] { return grabber_->Grab({bx, by, 1, 1}).At(bx, by) == kTableColour; };
  ASSERT_TRUE(xtest::PumpUntil(bareShowsTable, 5000)) << "the table does not show through the cover";

  // Within about a tick of each change, and never a black rectangle after it.
  for (const bool start : {false, true}) {
    SCOPED_TRACE(start ? "compositor started" : "compositor stopped");
    ASSERT_TRUE(start ? compositor.Start() : compositor.Stop());
    const auto changed = std::chrono::steady_clock::now();
    const bool through = xtest::PumpUntil(bareShowsTable, 200);
    std::printf("table shows through %.0f ms after the compositor %s\n", MsSince(changed),
                start ? "started" : "stopped");
    EXPECT_TRUE(through) << "the table stayed hidden under the cover";
    xtest::Pump(150);
    const Shot shot = grabber_->Grab(client);
    EXPECT_EQ(shot.Count(0x000000), 0) << "black pixels over the table";
    EXPECT_TRUE(StatisticsVisible(grabber_->Grab(PanelArea(client)), kPanelColour)) << "the statistics went";
  }
}

// Fault: the cover follows the frame rectangle alone, sampled apart from the
// client's, so a cover made while the table is being framed stays off it.
TEST_P(EachDesktop, CoverMadeWhileTheTableIsFramedEndsOnItsClientArea) {
  Display* display = grabber_->display();
  constexpr int kRuns = 40;
  int misplaced = 0;
  for (int run = 0; run < kRuns; ++run) {
    const uint32_t key = static_cast<uint32_t>(run + 1);
    // As a poker client makes its tables: at the screen's corner, placed by the window manager.
    const Window table =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, kTableW, kTableH, 0, 0, kTableColour);
    XStoreName(display, table, "framing race");
    // The window exists before the tracker can name it (it finds it on the
    // server); only its map races the cover.
    XSync(display, False);
    // The cover is asked for at different moments of the framing: just
    // before the map request, or 0 to 6 ms after it.
    const int phase = run % 6;
    constexpr useconds_t kDelayUs[] = {0, 0, 1000, 2000, 4000, 6000};
    auto askForCover = [&] {
      tracker_->Send(CreateUpdater{.key = key,
                                   .tableWindow = static_cast<uint32_t>(table),
                                   .baseWidth = kTableW,
                                   .baseHeight = kTableH,
                                   .flags = kCoverFitWidth | kCoverFitHeight});
    };
    if (phase == 0) {
      XSync(display, False);
      askForCover();
    }
    XMapWindow(display, table);
    XFlush(display);
    if (phase > 1) usleep(kDelayUs[phase]);
    if (phase != 0) askForCover();
    ASSERT_TRUE(xtest::PumpUntil([] { return OneMappedCover().has_value(); }, 5000)) << "no cover, run " << run;
    // Settled: the client area kept still for a few ticks.
    Area client = Client(table), last{};
    auto stillSince = std::chrono::steady_clock::now();
    xtest::PumpUntil(
        [&] {
          client = Client(table);
          if (!(client == last)) {
            last = client;
            stillSince = std::chrono::steady_clock::now();
          }
          return MsSince(stillSince) > 150;
        },
        5000);
    const auto cover = OneMappedCover();
    if (!cover || !(*cover == client)) {
      ++misplaced;
      ADD_FAILURE() << "run " << run << " (phase " << phase << "): cover " << (cover ? ToString(*cover) : "none")
                    << ", client area " << ToString(client);
    }
    tracker_->Send(UpdaterCommand(key, HCMD_WUP_DESTROY));
    XDestroyWindow(display, table);
    XSync(display, False);
    ASSERT_TRUE(xtest::PumpUntil([] { return Covers().empty(); }, 5000)) << "the cover stayed, run " << run;
  }
  EXPECT_EQ(misplaced, 0) << "of " << kRuns << " runs";
}

// Fault: the cover is restacked above a raised table only at the next tick,
// so the statistics blink off at every activation (12-16 ms, up to 80). The
// cover follows the frame's own restack event, which leaves the moment it
// takes the server to hand the event over and take the answer: most raises
// show no blink, the typical one at most a millisecond or two, and none
// lasts a tick even on a busy machine.
TEST_P(EachDesktop, RaisedTableShowsItsStatisticsInEveryFrame) {
  auto table = StartTestTable(kTableColour);
  ASSERT_NE(table->id(), 0u);
  ShowStatistics(1, table->id());
  if (HasFatalFailure()) return;
  // Another window over the table, active.
  auto other = StartTestTable(kOtherColour);
  ASSERT_NE(other->id(), 0u);
  const Area client = Client(table->id());
  // One row from a bare point of the table to the panel: one request, so one moment.
  const int row = client.y + client.height / 2;
  const Area strip{client.x + 5, row, client.width / 2 - 5 + 10, 1};
  int raisedFrames = 0, blankFrames = 0;
  std::vector<double> blinkMs;  // the longest blink of each raise
  for (int raise = 0; raise < 8; ++raise) {
    ASSERT_TRUE(ActivateWindow(other->id()));
    ASSERT_TRUE(xtest::PumpUntil([&] { return grabber_->Grab(strip).At(strip.x, row) == kOtherColour; }, 5000))
        << "the other window did not come up";
    xtest::Pump(100);
    ChildProgram activate = WmctrlAsync({"-i", "-a", WindowArg(table->id())});
    const auto start = std::chrono::steady_clock::now();
    double blankSinceMs = -1;  // when the current blink began, from `start`
    double longestBlinkMs = 0;
    while (MsSince(start) < 250) {
      const Shot shot = grabber_->Grab(strip);
      if (shot.At(strip.x, row) != kTableColour) continue;
      ++raisedFrames;
      if (shot.Count(kPanelColour) < 3) {
        ++blankFrames;
        if (blankSinceMs < 0) blankSinceMs = MsSince(start);
      } else if (blankSinceMs >= 0) {
        longestBlinkMs = std::max(longestBlinkMs, MsSince(start) - blankSinceMs);
        blankSinceMs = -1;
      }
    }
    if (blankSinceMs >= 0) longestBlinkMs = std::max(longestBlinkMs, MsSince(start) - blankSinceMs);
    blinkMs.push_back(longestBlinkMs);
    EXPECT_EQ(activate.Wait(), 0);
  }
  EXPECT_GT(raisedFrames, 0) << "the table never came up";
  std::sort(blinkMs.begin(), blinkMs.end());
  ASSERT_FALSE(blinkMs.empty());
  const double median = blinkMs[blinkMs.size() / 2];
  std::printf("raise blink: %d of %d frames with the table up blank; per raise median %.2f ms, longest %.2f ms\n",
              blankFrames, raisedFrames, median, blinkMs.back());
  EXPECT_LE(median, 2.0) << blankFrames << " of " << raisedFrames << " frames with the table up showed no statistics";
  EXPECT_LT(blinkMs.back(), 33.0) << "a blink as long as a render tick";
}

// Fault: the cover followed only restacks of the table's own frame, so a
// window put directly above the frame (between the table and its cover, as a
// window manager places a table's dialog) had the statistics drawn over it.
TEST_F(OpenboxDesktop, AWindowPutDirectlyAboveTheTableHidesItsStatistics) {
  auto table = StartTestTable(kTableColour);
  ASSERT_NE(table->id(), 0u);
  ShowStatistics(1, table->id());
  if (HasFatalFailure()) return;
  const Area panel = PanelArea(Client(table->id()));
  Display* display = grabber_->display();
  const Window frame = TopLevelOf(display, table->id());
  ASSERT_NE(frame, None);

  // An unmanaged window over the panel, which only this test stacks.
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = kOtherColour;
  const Window dialog = XCreateWindow(display, DefaultRootWindow(display), panel.x - 20, panel.y - 20, panel.width + 40,
                                      panel.height + 40, 0, CopyFromParent, InputOutput, CopyFromParent,
                                      CWOverrideRedirect | CWBackPixel, &attributes);
  XLowerWindow(display, dialog);
  XMapWindow(display, dialog);
  XSync(display, False);
  ASSERT_TRUE(xtest::PumpUntil([&] { return StatisticsVisible(grabber_->Grab(panel), kPanelColour); }, 2000))
      << "the statistics are not above a window below the table";

  XWindowChanges changes{};
  changes.sibling = frame;
  changes.stack_mode = Above;
  XConfigureWindow(display, dialog, CWSibling | CWStackMode, &changes);
  XSync(display, False);
  const auto placed = std::chrono::steady_clock::now();
  const bool hidden = xtest::PumpUntil([&] { return grabber_->Grab(panel).Count(kPanelColour) == 0; }, 1000);
  std::printf("statistics went under the window %.1f ms after it was put above the table\n", MsSince(placed));
  EXPECT_TRUE(hidden) << "the statistics are drawn over a window above the table";
  XDestroyWindow(display, dialog);
  XSync(display, False);
}

// Shading rolls the table up to its title bar: the statistics go with it and
// come back when it is rolled down.
TEST_F(OpenboxDesktop, ShadedTableHidesItsStatistics) { ShadeAndUnshade(); }

// Fault: fluxbox keeps a shaded client mapped and only clips it, and the
// cover takes that for a shown table: the statistics float below the title bar.
TEST_F(FluxboxDesktop, ShadedTableHidesItsStatistics) { ShadeAndUnshade(); }

// The cover window keeps no copy of its picture: whatever put it away and
// brought it back (the table minimised and restored, another workspace and
// back, a resize), the statistics must come back with the table, with a
// compositor and without.
TEST_P(EachDesktop, StatisticsComeBackWithTheTable) {
  auto table = StartTestTable(kTableColour);
  ASSERT_NE(table->id(), 0u);
  ShowStatistics(1, table->id());
  if (HasFatalFailure()) return;
  struct Away {
    const char* what;
    std::function<bool()> away, back;
  };
  const Away aways[] = {
      {"minimised", [&] { return table->Command("minimise"); }, [&] { return table->Command("restore"); }},
      {"another workspace",
       [&] {
         return Wmctrl({"-s", "1"});
       },
       [&] {
         return Wmctrl({"-s", "0"});
       }},
      {"resized", [&] { return table->Command("resize 500 360"); }, [&] { return table->Command("resize 640 440"); }},
  };
  for (const bool composited : {false, true}) {
    Compositor compositor;
    if (composited && !compositor.Start()) GTEST_SKIP() << "xcompmgr does not run";
    for (const Away& a : aways) {
      SCOPED_TRACE(std::string(a.what) + (composited ? ", with a compositor" : ""));
      ASSERT_TRUE(a.away());
      xtest::Pump(150);
      ASSERT_TRUE(a.back());
      // From the first frame that shows the table bare where the panel goes.
      std::optional<std::chrono::steady_clock::time_point> bare;
      const bool shown = xtest::PumpUntil(
          [&] {
            // The client area read while the window manager still places the table may be anywhere.
            const Area panel = PanelArea(Client(table->id()));
            const Shot shot = grabber_->Grab(panel);
            if (StatisticsVisible(shot, kPanelColour)) return true;
            if (!bare && shot.Count(kTableColour) == panel.width * panel.height)
              bare = std::chrono::steady_clock::now();
            return false;
          },
          2000);
      EXPECT_TRUE(shown) << "the statistics did not come back";
      std::printf("%s%s: the table bare for %.1f ms\n", a.what, composited ? ", composited" : "",
                  bare ? MsSince(*bare) : 0.0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Desktops, EachDesktop, testing::Values(WmKind::kOpenbox, WmKind::kFluxbox), DesktopName);

}  // namespace
}  // namespace e2e
