// The render figures of the HUD's real classes on a real X server, each
// beside a reference measured in the same run:
//
//   full frame     ten tables x ten groups x fifteen texts, every text given a
//                  new value (the tracker's own commands, applied as the
//                  receive thread applies them), one render tick plus the
//                  server's work; for texts that repeat exactly, statistics
//                  drawn uniformly at random, statistics drifting by small
//                  steps and texts never seen before (bench/perf_scene.h);
//                  the HUD as it is and without its shaped-text cache, beside
//                  the lean reference (bench/lean_drawing.h: a kept layout
//                  per text slot, set only on change, the changed panels
//                  pushed through MIT-SHM)
//   hand end       the same for one table's texts given random values
//   idle tick      the render tick of the same ten tables with nothing
//                  changed; beside ten bare X round trips (XSync)
//
// The HUD and the reference take turns, repetition by repetition, each with
// its windows on top, so a busy machine slows both alike.
//
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/bench/bench_perf_render [FRAMES [WORD]]
// FRAMES: redraws measured per repetition (default 10; five repetitions).
// WORD: only the streams whose name holds it (for a profile of one).

#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <gtk/gtk.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "core/fake_gui_executor.h"
#include "core/hud_command_handlers.h"
#include "display/items/item_table.h"
#include "display/paint/shaped_texts.h"
#include "display/updater/display_command_handlers.h"
#include "display/updater/window_updater_hud.h"
#include "display/windows/table_window_classes.h"
#include "lean_drawing.h"
#include "perf_scene.h"
#include "platform/x11_window_system.h"
#include "support/wx_start.h"
// Last: Xlib defines Bool, which the command arguments use as a name.
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// A way of drawing a frame: `prepare` (not timed) gives the texts their new
// values, `body` (timed) draws and pushes them; `front` brings its windows
// to the top before its turn.
struct Contender {
  std::function<void()> front;
  std::function<void()> prepare;
  std::function<void()> body;
};

// The X server's processor time so far, read from /proc for the process at
// the other end of the display connection; nothing where that cannot be had.
class ServerClock {
 public:
  explicit ServerClock(Display* display) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(ConnectionNumber(display), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.pid > 0)
      stat_ = "/proc/" + std::to_string(peer.pid) + "/stat";
  }
  bool Known() const { return Ms() >= 0; }
  // User and system time in milliseconds, or -1.
  double Ms() const {
    std::ifstream in(stat_);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (stat_.empty() || close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
      if (i >= 14) ticks += std::atol(field.c_str());
    return 1000.0 * static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
  }

 private:
  std::string stat_;
};

double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// A contender's figures: the median frame time, and the processor time per
// frame of the drawing thread and of the X server.
struct Timing {
  double wallMs = 0;
  double clientCpuMs = 0;
  double serverCpuMs = 0;
};

// The contenders take turns, `repetitions` times `runs` frames each after a
// warm-up; each one's median frame time is the median of its medians.
std::vector<Timing> Measure(int repetitions, int runs, const std::vector<Contender>& contenders,
                            const ServerClock& server) {
  std::vector<std::vector<double>> medians(contenders.size());
  std::vector<Timing> timings(contenders.size());
  for (int r = -1; r < repetitions; ++r) {
    for (size_t c = 0; c < contenders.size(); ++c) {
      contenders[c].front();
      std::vector<double> times;
      for (int i = 0; i < (r < 0 ? 2 : runs); ++i) {
        contenders[c].prepare();
        const double serverBefore = server.Ms(), clientBefore = ThreadCpuMs();
        const auto start = Clock::now();
        contenders[c].body();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (r < 0) continue;
        timings[c].clientCpuMs += ThreadCpuMs() - clientBefore;
        timings[c].serverCpuMs += server.Ms() - serverBefore;
      }
      if (r >= 0) medians[c].push_back(Median(times));
    }
  }
  for (size_t c = 0; c < contenders.size(); ++c) {
    timings[c].wallMs = Median(medians[c]);
    timings[c].clientCpuMs /= repetitions * runs;
    timings[c].serverCpuMs /= repetitions * runs;
  }
  return timings;
}

void Figure(const char* what, double value, const char* unit, const char* reference, double referenceValue) {
  std::printf("%s: %.3g %s (reference, %s: %.3g %s, ratio %.2f)\n", what, value, unit, reference, referenceValue, unit,
              referenceValue != 0 ? value / referenceValue : 0.0);
}

// What the program's main loop does between ticks (X events included), kept
// out of the timed part as the ticks' own work is what is measured.
void PumpEvents() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

void Apply(std::vector<HudCommand>& commands) {
  for (HudCommand& c : commands)
    if (HudCommandHandler handler = GetHudCommandHandler(c.Code())) handler(c);
}

Window MakeWindow(Display* display, int index, unsigned long colour) {
  Window w = XCreateSimpleWindow(display, DefaultRootWindow(display), 20 + 70 * index, 20 + 40 * index,
                                 perf::kTableWidth, perf::kTableHeight, 0, 0, colour);
  XMapWindow(display, w);
  return w;
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(3, std::atoi(argv[1])) : 10;
  if (!wxtest::StartWxLibraryOnDisplay() || !gtk_init_check(nullptr, nullptr)) {
    std::printf("perf_render: no X display; run it under xvfb-run\n");
    return 0;
  }
  std::string error;
  if (!RegisterTableWindowClasses(platform::CreateX11WindowSystem, &error)) {
    std::fprintf(stderr, "no window system: %s\n", error.c_str());
    return 1;
  }
  Display* display = gdk_x11_get_default_xdisplay();
  InitItemTable();
  RegisterDisplayCommandHandlers();
  FakeGuiExecutor gui;

  std::vector<Window> tables;
  for (int t = 0; t < perf::kTables; ++t) tables.push_back(MakeWindow(display, t, 0x1B5E20));
  XSync(display, False);
  for (int t = 0; t < perf::kTables; ++t) {
    std::vector<HudCommand> scene = perf::SceneCommands(t, static_cast<uint32_t>(tables[t]));
    Apply(scene);
  }
  for (int i = 0; i < 3; ++i) {  // the covers' windows, then their first pictures
    gui.RunAll();
    PumpEvents();
    WindowUpdaterHud::UpdateAll();
  }
  if (!WindowUpdaterHud::Find(perf::UpdaterKey(0))) {
    std::fprintf(stderr, "the scene has no HUD\n");
    return 1;
  }

  long tick = 0;
  std::vector<HudCommand> changes;
  perf::LeanDrawing lean(display);
  const auto hudFront = [&] {
    lean.SetShown(false);
    PumpEvents();
  };
  // A frame of the HUD: every text of the first `tables` tables given its
  // text for the next tick (not timed), then one render tick (timed).
  const auto hud = [&](perf::StatTextFn textOf, int tables, bool keepShapes) {
    return Contender{hudFront,
                     [&, textOf, tables, keepShapes] {
                       shaped_texts::SetKeeping(keepShapes);
                       changes.clear();
                       ++tick;
                       for (int t = 0; t < tables; ++t) perf::AppendChanges(changes, t, tick, textOf);
                       Apply(changes);
                       PumpEvents();
                     },
                     [] {
                       WindowUpdaterHud::UpdateAll();
                       gdk_display_sync(gdk_display_get_default());
                     }};
  };
  const auto reference = [&](perf::StatTextFn textOf, int tables) {
    return Contender{[&] { lean.SetShown(true); }, [&] { ++tick; },
                     [&, textOf, tables] { lean.Frame(tick, textOf, tables); }};
  };

  struct Stream {
    const char* name;
    perf::StatTextFn textOf;
    int tables;
  };
  const Stream streams[] = {
      {"full frame, texts that repeat exactly (a fixed set)", perf::FixedStatText, perf::kTables},
      {"full frame, statistics drawn uniformly at random", perf::RealisticStatText, perf::kTables},
      {"full frame, statistics drifting by small steps", perf::DriftingStatText, perf::kTables},
      {"full frame, texts never seen before", perf::NeverSeenStatText, perf::kTables},
      {"one table's hand end, statistics drawn at random", perf::RealisticStatText, 1},
  };
  const ServerClock server(display);
  std::vector<std::vector<Timing>> rows;
  std::vector<double> found;
  std::vector<const char*> names;
  const std::string only = argc > 2 ? argv[2] : "";
  for (const Stream& stream : streams) {
    if (std::string(stream.name).find(only) == std::string::npos) continue;
    const uint64_t hitsBefore = shaped_texts::Hits(), missesBefore = shaped_texts::Misses();
    rows.push_back(Measure(5, frames,
                           {hud(stream.textOf, stream.tables, true), hud(stream.textOf, stream.tables, false),
                            reference(stream.textOf, stream.tables)},
                           server));
    const double hits = static_cast<double>(shaped_texts::Hits() - hitsBefore);
    const double misses = static_cast<double>(shaped_texts::Misses() - missesBefore);
    found.push_back(hits + misses > 0 ? 100.0 * hits / (hits + misses) : 0.0);
    names.push_back(stream.name);
  }
  shaped_texts::SetKeeping(true);
  hudFront();
  const double idle = Measure(5, 50, {{[] {}, PumpEvents, [] { WindowUpdaterHud::UpdateAll(); }}}, server)[0].wallMs;
  const double roundTrips = Measure(5, 50,
                                    {{[] {}, [] {},
                                      [&] {
                                        for (int t = 0; t < perf::kTables; ++t) XSync(display, False);
                                      }}},
                                    server)[0]
                                .wallMs;

  std::printf("\n== render figures of the HUD's classes on this X server (%d tables x %d groups x %d texts) ==\n",
              perf::kTables, perf::kGroups, perf::kTexts);
  std::printf(
      "frame times are medians of 5 repetitions of %d frames, ratios to the lean reference of the same run; "
      "processor time per frame of the drawing thread and of the X server%s\n",
      frames, server.Known() ? "" : " (X server's not readable here)");
  const auto show = [](const char* who, const Timing& t, const Timing& lean) {
    std::printf("  %-38s %6.2f ms (ratio %.2f); processor: drawing %5.2f ms, X server %5.2f ms\n", who, t.wallMs,
                t.wallMs / lean.wallMs, t.clientCpuMs, t.serverCpuMs);
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::vector<Timing>& r = rows[i];
    std::printf("%s (texts found kept: %.1f %%)\n", names[i], found[i]);
    show("HUD", r[0], r[2]);
    show("HUD without its shaped-text cache", r[1], r[2]);
    show("lean reference", r[2], r[2]);
  }
  Figure("idle tick, 10 tables", idle, "ms", "10 bare X round trips (XSync)", roundTrips);
  std::printf("shaped texts kept now: %zu texts, %.2f MB estimated (budget %zu texts, %.1f MB)\n",
              shaped_texts::Count(), static_cast<double>(shaped_texts::Bytes()) / 1048576.0, shaped_texts::kMaxTexts,
              static_cast<double>(shaped_texts::kMaxBytes) / 1048576.0);

  ClearWindowUpdaters();
  WindowUpdaterHud::UpdateAll();
  gui.RunAll();
  ClearItemTable();
  for (Window w : tables) XDestroyWindow(display, w);
  XSync(display, False);
  UnregisterTableWindowClasses();
  return 0;
}
