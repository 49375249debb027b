// The render figures of the HUD's real classes on a real X server, each
// beside the lean reference (bench/lean_drawing.h) measured in the same run:
//
//   streams        ten tables x ten groups x fifteen texts, every text given
//                  a new value (the tracker's own commands, applied as the
//                  receive thread applies them), then one render tick and
//                  the server's work on it; for texts that repeat exactly,
//                  statistics drawn at random (hand counts up to 4,999,
//                  values with one decimal), statistics drifting by small
//                  steps and texts never seen before (bench/perf_scene.h),
//                  and one table's hand end (its texts drawn at random)
//   idle tick      the render tick of the same ten tables with nothing
//                  changed; beside ten bare X round trips (XSync)
//
// Per stream: the median frame time (from the render tick's start until the
// server has drawn what it was sent), the drawing thread's processor time,
// the X server's processor time per frame and the X server's memory growth
// since before the program's ten tables were made, for the HUD and the lean
// reference; beside them the HUD's command application (the receive
// thread's work in the program) and the HUD without its shaped-text cache.
// The HUD and the reference take turns, repetition by repetition, each with
// its windows on top, so a busy machine slows both alike.
//
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/bench/bench_perf_render [FRAMES [WORD [REPETITIONS]]]
// FRAMES: frames measured per repetition (default 10).
// WORD: only the streams whose name holds it (for a profile of one).
// REPETITIONS: turns each contender takes (default 5).

#include <time.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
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

#include "x_server_process.h"

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The two programs whose X server memory is counted apart.
enum Program { kHud, kLean, kPrograms };

// A way of drawing a frame: `prepare` (not timed) makes the texts of the
// next frame as the tracker would, `apply` (timed apart) hands them to the
// program, `body` (timed) draws and pushes them; `front` brings its windows
// to the top before its turn.
struct Contender {
  Program program;
  std::function<void()> front;
  std::function<void()> prepare;
  std::function<void()> apply;
  std::function<void()> body;
};

// A contender's figures: the median frame time; per frame the processor
// time of the drawing thread, of the X server and of applying the texts;
// and how much the X server's own memory grew during its turns.
struct Timing {
  double wallMs = 0;
  double clientCpuMs = 0;
  double serverCpuMs = 0;
  double applyCpuMs = 0;
  long serverGrowthKb = 0;
};

// The contenders take turns, `repetitions` times `runs` frames each after a
// warm-up. Each figure is the median over the repetitions of the
// repetition's own: its median frame time, its processor times per frame.
std::vector<Timing> Measure(int repetitions, int runs, const std::vector<Contender>& contenders,
                            const bench::XServerProcess& server) {
  struct Repetitions {
    std::vector<double> wall, client, server, apply;
  };
  std::vector<Repetitions> kept(contenders.size());
  std::vector<Timing> timings(contenders.size());
  for (int r = -1; r < repetitions; ++r) {
    for (size_t c = 0; c < contenders.size(); ++c) {
      const Contender& contender = contenders[c];
      contender.front();
      const long memoryBefore = server.OwnKb();
      std::vector<double> times;
      double client = 0, serverMs = 0, apply = 0;
      for (int i = 0; i < (r < 0 ? 2 : runs); ++i) {
        contender.prepare();
        const double applyBefore = ThreadCpuMs();
        if (contender.apply) contender.apply();
        apply += ThreadCpuMs() - applyBefore;
        const double serverBefore = server.CpuMs(), clientBefore = ThreadCpuMs();
        const auto start = Clock::now();
        contender.body();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        client += ThreadCpuMs() - clientBefore;
        serverMs += server.CpuMs() - serverBefore;
      }
      timings[c].serverGrowthKb += server.OwnKb() - memoryBefore;
      if (r < 0) continue;
      kept[c].wall.push_back(Median(times));
      kept[c].client.push_back(client / runs);
      kept[c].server.push_back(serverMs / runs);
      kept[c].apply.push_back(apply / runs);
    }
  }
  for (size_t c = 0; c < contenders.size(); ++c) {
    timings[c].wallMs = Median(kept[c].wall);
    timings[c].clientCpuMs = Median(kept[c].client);
    timings[c].serverCpuMs = Median(kept[c].server);
    timings[c].applyCpuMs = Median(kept[c].apply);
  }
  return timings;
}

// A frame ends when the server has drawn it: after the round trip that
// says it has taken every request, a second one waits for what it does once
// it has none left (painting redirected windows onto the screen).
void WaitForServer(Display* display) {
  XSync(display, False);
  XSync(display, False);
}

// What the program's main loop does between ticks (X events included).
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

double MiB(long kib) { return static_cast<double>(kib) / 1024.0; }

void Row(const char* what, double hud, double lean, const char* unit) {
  std::printf("  %-28s %9.2f %-3s %9.2f %-3s %6.2f\n", what, hud, unit, lean, unit, lean != 0 ? hud / lean : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(3, std::atoi(argv[1])) : 10;
  const int repetitions = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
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
  const bench::XServerProcess server(display);
  InitItemTable();
  RegisterDisplayCommandHandlers();
  FakeGuiExecutor gui;

  std::vector<Window> tables;
  for (int t = 0; t < perf::kTables; ++t) tables.push_back(MakeWindow(display, t, 0x1B5E20));
  XSync(display, False);

  // Each program's ten tables made and drawn, the server's own memory read
  // before and after: the HUD's first, then the reference's.
  long populated[kPrograms] = {};
  long before = server.OwnKb();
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
  gdk_display_sync(gdk_display_get_default());
  XSync(display, False);
  populated[kHud] = server.OwnKb() - before;
  before = server.OwnKb();
  perf::LeanDrawing lean(display, tables, perf::TextsOf(perf::FixedStatText, 0));
  XSync(display, False);
  populated[kLean] = server.OwnKb() - before;

  long tick = 0;
  std::vector<HudCommand> changes;
  perf::FrameTexts leanTexts;
  // Each turn starts once the server has shown the windows brought to the
  // top: its repainting of them falls in no frame.
  const auto hudFront = [&] {
    lean.SetOnTop(false);
    PumpEvents();
    WaitForServer(display);
  };
  // A frame of the HUD: every text of the first `tables` tables given its
  // text for the next tick, then one render tick.
  const auto hud = [&](perf::StatTextFn textOf, int tables, bool keepShapes) {
    return Contender{kHud, hudFront,
                     [&, textOf, tables, keepShapes] {
                       shaped_texts::SetKeeping(keepShapes);
                       changes.clear();
                       ++tick;
                       for (int t = 0; t < tables; ++t) perf::AppendChanges(changes, t, tick, textOf);
                     },
                     [&] { Apply(changes); },
                     [display] {
                       PumpEvents();
                       WindowUpdaterHud::UpdateAll();
                       WaitForServer(display);
                     }};
  };
  const auto reference = [&](perf::StatTextFn textOf, int tables) {
    return Contender{kLean,
                     [&] {
                       lean.SetOnTop(true);
                       WaitForServer(display);
                     },
                     [&, textOf, tables] { leanTexts = perf::TextsOf(textOf, ++tick, tables); }, nullptr,
                     [&, tables] {
                       lean.Frame(leanTexts, tables);
                       WaitForServer(display);
                     }};
  };

  struct Stream {
    const char* name;
    perf::StatTextFn textOf;
    int tables;
  };
  const Stream streams[] = {
      {"full frame, texts that repeat exactly (a fixed set)", perf::FixedStatText, perf::kTables},
      {"full frame, statistics drawn at random (hand counts to 4,999, one decimal)", perf::RandomStatText,
       perf::kTables},
      {"full frame, statistics drifting by small steps", perf::DriftingStatText, perf::kTables},
      {"full frame, texts never seen before", perf::NeverSeenStatText, perf::kTables},
      {"one table's hand end, statistics drawn at random", perf::RandomStatText, 1},
  };
  struct Result {
    const char* name;
    std::vector<Timing> timings;  // HUD, HUD without its cache, reference
    double found;
    long growth[kPrograms];  // the server's own memory since before each program's tables
  };
  std::vector<Result> results;
  long grown[kPrograms] = {populated[kHud], populated[kLean]};
  const std::string only = argc > 2 ? argv[2] : "";
  for (const Stream& stream : streams) {
    if (std::string(stream.name).find(only) == std::string::npos) continue;
    const uint64_t hitsBefore = shaped_texts::Hits(), missesBefore = shaped_texts::Misses();
    std::vector<Timing> timings =
        Measure(repetitions, frames,
                {hud(stream.textOf, stream.tables, true), hud(stream.textOf, stream.tables, false),
                 reference(stream.textOf, stream.tables)},
                server);
    grown[kHud] += timings[0].serverGrowthKb + timings[1].serverGrowthKb;
    grown[kLean] += timings[2].serverGrowthKb;
    const double hits = static_cast<double>(shaped_texts::Hits() - hitsBefore);
    const double misses = static_cast<double>(shaped_texts::Misses() - missesBefore);
    results.push_back({stream.name,
                       std::move(timings),
                       hits + misses > 0 ? 100.0 * hits / (hits + misses) : 0.0,
                       {grown[kHud], grown[kLean]}});
  }
  shaped_texts::SetKeeping(true);
  hudFront();
  const auto timeOnly = [&](std::function<void()> body) {
    return Measure(5, 50, {{kHud, [] {}, [] {}, nullptr, std::move(body)}}, server)[0].wallMs;
  };
  const double idle = timeOnly([] {
    PumpEvents();
    WindowUpdaterHud::UpdateAll();
  });
  const double roundTrips = timeOnly([&] {
    for (int t = 0; t < perf::kTables; ++t) XSync(display, False);
  });

  std::printf("\n== render figures of the HUD's classes on this X server (%d tables x %d groups x %d texts) ==\n",
              perf::kTables, perf::kGroups, perf::kTexts);
  std::printf(
      "figures are medians of %d repetitions of %d frames (frame times the repetitions' medians, processor times "
      "their means per frame); the X server's memory "
      "is its own resident memory (without the clients' shared segments) grown since before each program made its "
      "tables%s\n",
      repetitions, frames, server.Known() ? "" : " (the X server's figures are not readable here)");
  std::printf("X server's memory growth once the ten tables were drawn: HUD %+.1f MB, lean reference %+.1f MB\n",
              MiB(populated[kHud]), MiB(populated[kLean]));
  for (const Result& r : results) {
    const Timing &h = r.timings[0], &bare = r.timings[1], &l = r.timings[2];
    std::printf("%s (texts found kept: %.1f %%)\n", r.name, r.found);
    std::printf("  %-28s %13s %13s %6s\n", "", "HUD", "reference", "ratio");
    Row("frame wall time", h.wallMs, l.wallMs, "ms");
    Row("drawing thread's processor", h.clientCpuMs, l.clientCpuMs, "ms");
    Row("X server's processor", h.serverCpuMs, l.serverCpuMs, "ms");
    Row("X server's memory growth", MiB(r.growth[kHud]), MiB(r.growth[kLean]), "MB");
    std::printf("  HUD's command application (the receive thread's in the program): %.2f ms per frame\n", h.applyCpuMs);
    std::printf(
        "  HUD without its shaped-text cache: %.2f ms (ratio %.2f); processor: drawing %.2f ms, X server %.2f ms\n",
        bare.wallMs, bare.wallMs / l.wallMs, bare.clientCpuMs, bare.serverCpuMs);
  }
  std::printf("idle tick, 10 tables: %.3g ms (reference, 10 bare X round trips (XSync): %.3g ms, ratio %.2f)\n", idle,
              roundTrips, roundTrips != 0 ? idle / roundTrips : 0.0);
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
