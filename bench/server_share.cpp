// The X server's share of the covers' pushes: the X server's processor time
// per frame and its memory growth with ten tables of 800 x 550 (ten groups
// of fifteen texts each, every text given a new random statistic each
// frame), for the HUD's real classes beside a lean program of the covers'
// own window kind pushing the same panels (bench/lean_argb_push.h), straight
// into its windows and, as the HUD's windows did before, through background
// pixmaps. Each contender runs in a child process on a fresh Xvfb of its
// own, so that one's memory is not another's; without and with a
// compositing manager (xcompmgr), in turns, several runs.
//
//   build/bench/bench_server_share [FRAMES [RUNS]]
// FRAMES: frames measured per contender and run (default 200); RUNS:
// default 3. Memory growth is the X server's resident memory without the
// shared memory it maps (our segments), from the tables alone to the
// tables with their covers drawn, after 20 frames.

#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/fake_gui_executor.h"
#include "core/hud_command_handlers.h"
#include "display/items/item_table.h"
#include "display/updater/display_command_handlers.h"
#include "display/updater/window_updater_hud.h"
#include "display/windows/table_window_classes.h"
#include "hud_child.h"
#include "lean_argb_push.h"
#include "perf_scene.h"
#include "platform/x11_window_system.h"
#include "support/wx_start.h"
#include "support/xvfb_process.h"
// Last: Xlib defines Bool, which the command arguments use as a name.
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include "support/window_manager.h"
#include "x_server_process.h"

namespace {

constexpr int kWarmUpFrames = 20;

int TableCorner(int table, bool y) { return y ? 20 + 40 * table : 20 + 70 * table; }

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

double OwnMb(const bench::XServerProcess& server) { return static_cast<double>(server.OwnKb()) / 1024.0; }

std::vector<Window> MakeTables(Display* display) {
  std::vector<Window> tables;
  for (int t = 0; t < perf::kTables; ++t) {
    tables.push_back(XCreateSimpleWindow(display, DefaultRootWindow(display), TableCorner(t, false),
                                         TableCorner(t, true), perf::kTableWidth, perf::kTableHeight, 0, 0, 0x1B5E20));
    XMapWindow(display, tables.back());
  }
  XSync(display, False);
  return tables;
}

// One contender's figures: the server's processor time per frame, its
// memory growth, the frame's wall time, and (the HUD) its panels' median size.
struct Figures {
  double serverMs = 0;
  double growthMb = 0;
  double wallMs = 0;
  int panelWidth = 0;
  int panelHeight = 0;
};

Figures Measure(Display* display, int frames, const std::function<void()>& frame, double privateBefore,
                const bench::XServerProcess& server) {
  for (int i = 0; i < kWarmUpFrames; ++i) frame();
  Figures f;
  f.growthMb = OwnMb(server) - privateBefore;
  std::vector<double> walls;
  const double cpuBefore = server.CpuMs();
  for (int i = 0; i < frames; ++i) {
    const auto start = std::chrono::steady_clock::now();
    frame();
    walls.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  XSync(display, False);
  f.serverMs = (server.CpuMs() - cpuBefore) / frames;
  f.wallMs = Median(walls);
  return f;
}

void PumpEvents() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

void Apply(std::vector<HudCommand>& commands) {
  for (HudCommand& c : commands)
    if (HudCommandHandler handler = GetHudCommandHandler(c.Code())) handler(c);
}

int RunHud(int frames) {
  if (!wxtest::StartWxLibraryOnDisplay() || !gtk_init_check(nullptr, nullptr)) return 2;
  std::string error;
  if (!RegisterTableWindowClasses(platform::CreateX11WindowSystem, &error)) return 3;
  Display* display = gdk_x11_get_default_xdisplay();
  const bench::XServerProcess server(display);
  InitItemTable();
  RegisterDisplayCommandHandlers();
  FakeGuiExecutor gui;
  const std::vector<Window> tables = MakeTables(display);
  const double before = OwnMb(server);
  for (int t = 0; t < perf::kTables; ++t) {
    std::vector<HudCommand> scene = perf::SceneCommands(t, static_cast<uint32_t>(tables[t]));
    Apply(scene);
  }
  for (int i = 0; i < 3; ++i) {
    gui.RunAll();
    PumpEvents();
    WindowUpdaterHud::UpdateAll();
  }
  long tick = 0;
  std::vector<HudCommand> changes;
  Figures f = Measure(
      display, frames,
      [&] {
        changes.clear();
        ++tick;
        for (int t = 0; t < perf::kTables; ++t) perf::AppendChanges(changes, t, tick, perf::RandomStatText);
        Apply(changes);
        PumpEvents();
        WindowUpdaterHud::UpdateAll();
        gdk_display_sync(gdk_display_get_default());
      },
      before, server);
  std::vector<double> widths, heights;
  for (int t = 0; t < perf::kTables; ++t)
    for (int g = 0; g < perf::kGroups; ++g)
      if (ItemRef group = GetItemRef(perf::GroupId(t, g))) {
        widths.push_back(group->GetWidth());
        heights.push_back(group->GetHeight());
      }
  f.panelWidth = static_cast<int>(Median(widths));
  f.panelHeight = static_cast<int>(Median(heights));
  std::printf("%.3f %.2f %.3f %d %d\n", f.serverMs, f.growthMb, f.wallMs, f.panelWidth, f.panelHeight);
  ClearWindowUpdaters();
  return 0;
}

int RunLean(perf::LeanArgbPush::Route route, bool resizing, int frames, int panelWidth, int panelHeight) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 2;
  const bench::XServerProcess server(display);
  MakeTables(display);
  const double before = OwnMb(server);
  perf::LeanArgbPush lean(display, route, panelWidth, panelHeight, TableCorner, resizing);
  if (!lean.Ready()) return 3;
  const Figures f = Measure(
      display, frames, [&] { lean.Frame(); }, before, server);
  std::printf("%.3f %.2f %.3f 0 0\n", f.serverMs, f.growthMb, f.wallMs);
  return 0;
}

// Runs a contender in a child process on a fresh Xvfb, with or without
// xcompmgr; false when it could not be run.
bool RunChild(const std::string& args, bool composited, Figures& f) {
  xtest::XvfbProcess server("1600x1000x24");
  if (server.display().empty()) return false;
  setenv("DISPLAY", server.display().c_str(), 1);
  e2e::Compositor compositor;
  if (composited && !compositor.Start()) return false;
  const std::string command = "/proc/" + std::to_string(getpid()) + "/exe --child " + args;
  FILE* child = popen(command.c_str(), "r");
  if (!child) return false;
  char line[256] = {};
  const bool read = std::fgets(line, sizeof line, child) != nullptr;
  const int status = pclose(child);
  if (!read || status != 0) return false;
  return std::sscanf(line, "%lf %lf %lf %d %d", &f.serverMs, &f.growthMb, &f.wallMs, &f.panelWidth, &f.panelHeight) ==
         5;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::string(argv[1]) == "--child") {
    const std::string who = argv[2];
    const int frames = argc > 3 ? std::atoi(argv[3]) : 200;
    if (who == "hud") return RunHud(frames);
    const int w = argc > 5 ? std::atoi(argv[4]) : 290, h = argc > 5 ? std::atoi(argv[5]) : 60;
    return RunLean(who == "background" ? perf::LeanArgbPush::Route::kBackground : perf::LeanArgbPush::Route::kDirect,
                   who == "resizing", frames, w, h);
  }
  if (std::getenv("DISPLAY") == nullptr) {
    std::printf("server_share: no X display; run it under xvfb-run (each contender gets an Xvfb of its own)\n");
    return 0;
  }
  const int frames = argc > 1 ? std::max(20, std::atoi(argv[1])) : 200;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const char* const names[] = {"HUD", "lean, straight into the window", "lean, panels resized and shapes cut again",
                               "lean, through background pixmaps"};
  const char* const leans[] = {nullptr, "direct", "resizing", "background"};
  constexpr int kContenders = 4;
  // [composited][contender] -> figures of each run
  std::map<std::pair<bool, int>, std::vector<Figures>> all;
  for (int run = 0; run < runs; ++run) {
    for (const bool composited : {false, true}) {
      Figures hud;
      if (!RunChild("hud " + std::to_string(frames), composited, hud)) {
        std::fprintf(stderr, "the HUD's run failed\n");
        return 1;
      }
      all[{composited, 0}].push_back(hud);
      const std::string panel = " " + std::to_string(hud.panelWidth) + " " + std::to_string(hud.panelHeight);
      for (int lean = 1; lean < kContenders; ++lean) {
        Figures f;
        if (!RunChild(std::string(leans[lean]) + " " + std::to_string(frames) + panel, composited, f)) {
          std::fprintf(stderr, "the lean run failed\n");
          return 1;
        }
        all[{composited, lean}].push_back(f);
      }
    }
  }

  std::printf(
      "\n== the X server's share: %d tables x %d groups x %d texts, every text changed per frame; %d frames, %d "
      "runs, each contender on a fresh Xvfb; load average at the end: ",
      perf::kTables, perf::kGroups, perf::kTexts, frames, runs);
  double load[3] = {};
  if (getloadavg(load, 3) == 3) std::printf("%.2f %.2f %.2f", load[0], load[1], load[2]);
  std::printf(" ==\n");
  // Range and median of one figure over the runs.
  const auto spread = [](const std::vector<Figures>& v, double Figures::*field) {
    std::vector<double> values;
    for (const Figures& f : v) values.push_back(f.*field);
    return std::array<double, 3>{*std::min_element(values.begin(), values.end()),
                                 *std::max_element(values.begin(), values.end()), Median(values)};
  };
  for (const bool composited : {false, true}) {
    std::printf("%s (HUD panels measured %d x %d); ranges over the runs, medians in brackets:\n",
                composited ? "with xcompmgr" : "no compositing manager", all[{composited, 0}][0].panelWidth,
                all[{composited, 0}][0].panelHeight);
    for (int c = 0; c < kContenders; ++c) {
      const std::vector<Figures>& v = all[{composited, c}];
      const auto cpu = spread(v, &Figures::serverMs);
      const auto mem = spread(v, &Figures::growthMb);
      const auto wall = spread(v, &Figures::wallMs);
      std::printf(
          "  %-42s X server %5.2f-%5.2f [%5.2f] ms/frame, memory +%5.1f-%5.1f [%5.1f] MB, frame %6.2f-%6.2f [%6.2f] "
          "ms\n",
          names[c], cpu[0], cpu[1], cpu[2], mem[0], mem[1], mem[2], wall[0], wall[1], wall[2]);
    }
    // Ratios of the medians, and run by run, to each lean reference.
    const auto hudCpu = spread(all[{composited, 0}], &Figures::serverMs);
    const auto hudMem = spread(all[{composited, 0}], &Figures::growthMb);
    for (int reference = 1; reference < kContenders; ++reference) {
      std::vector<double> cpu;
      for (size_t r = 0; r < all[{composited, 0}].size(); ++r)
        cpu.push_back(all[{composited, 0}][r].serverMs / all[{composited, reference}][r].serverMs);
      std::printf("  HUD / %-40s X server time %.2f (run by run %.2f-%.2f), memory growth %.2f\n", names[reference],
                  hudCpu[2] / spread(all[{composited, reference}], &Figures::serverMs)[2],
                  *std::min_element(cpu.begin(), cpu.end()), *std::max_element(cpu.begin(), cpu.end()),
                  hudMem[2] / spread(all[{composited, reference}], &Figures::growthMb)[2]);
    }
  }
  return 0;
}
