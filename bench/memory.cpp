// Resident memory of the HUD program with ten populated tables (the scene of
// the performance figures, every cover drawn, then 80 frames of every text
// changed to statistics drawn at random), beside a minimal wxWidgets
// program for GTK started the same way on the same X server in the same run.
// The minimal program is measured twice: as the toolkit starts by default,
// and with GTK's OpenGL support switched off as the HUD switches it off (on a
// server without GLX extensions both are the same). The ratio is taken to the
// smaller one.
//
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/bench/bench_memory
// The HUD runs with the user's home, as a tracker starts it: what GTK finds
// there decides whether it probes OpenGL (it did here, unless told not to).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "hud_child.h"
#include "perf_scene.h"
#include "platform/child_process.h"
#include "tracker/tracker_link.h"
// Last: Xlib defines Bool, which the command arguments use as a name.
#include <X11/Xlib.h>
#include "cover_windows.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;
constexpr long kFrames = 80;
using namespace std::chrono_literals;

using bench::Resident;
using bench::ResidentOf;

// Whether the process has mapped a library whose path holds `part`.
bool Maps(int pid, const char* part) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find(part) != std::string::npos) return true;
  return false;
}

double MiB(long kib) { return static_cast<double>(kib) / 1024.0; }

// The minimal program's memory once it has settled, or nothing.
std::optional<Resident> MinimalWx(const std::vector<std::string>& env, bool* glLoaded) {
  const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "bench_minimal_wx_app";
  const fs::path out = fs::temp_directory_path() / ("minimal_wx_" + std::to_string(getpid()) + ".out");
  std::string error;
  std::optional<platform::ChildProcess> child = platform::ChildProcess::Start(program.string(), {}, env, &error, out);
  if (!child) {
    std::fprintf(stderr, "cannot start %s: %s\n", program.c_str(), error.c_str());
    return std::nullopt;
  }
  std::optional<Resident> resident;
  for (auto until = Clock::now() + 20s; Clock::now() < until; std::this_thread::sleep_for(50ms)) {
    std::ifstream said(out);
    std::string word;
    if (said >> word && word == "ready") {
      std::this_thread::sleep_for(1500ms);  // the first timer ticks and idle handling
      resident = ResidentOf(child->pid());
      *glLoaded = Maps(child->pid(), "libGL");
      break;
    }
  }
  child->Stop(2s);
  fs::remove(out);
  if (!resident) std::fprintf(stderr, "the minimal wx program did not start\n");
  return resident;
}

}  // namespace

int main() {
  Display* display = std::getenv("DISPLAY") ? XOpenDisplay(nullptr) : nullptr;
  if (!display) {
    std::printf("memory: no X display; run it under xvfb-run\n");
    return 0;
  }
  // The toolkit settings the HUD makes for itself, given to the minimal
  // program so both talk to the server the same way.
  const std::vector<std::string> toolkit = {"GDK_BACKEND=x11", "GDK_SCALE=1"};
  std::vector<std::string> toolkitNoGl = toolkit;
  toolkitNoGl.push_back("GDK_GL=disable");
  bool minimalGl = false, minimalNoGlGl = false;
  const std::optional<Resident> minimal = MinimalWx(toolkit, &minimalGl);
  const std::optional<Resident> minimalNoGl = MinimalWx(toolkitNoGl, &minimalNoGlGl);
  if (!minimal || !minimalNoGl) return 1;

  std::vector<Window> tables;
  for (int t = 0; t < perf::kTables; ++t) {
    Window w = XCreateSimpleWindow(display, DefaultRootWindow(display), 20 + 70 * t, 20 + 40 * t, perf::kTableWidth,
                                   perf::kTableHeight, 0, 0, 0x2E7D32);
    XMapWindow(display, w);
    tables.push_back(w);
  }
  XSync(display, False);

  const fs::path sandbox = bench::MakeSandbox("memory");
  TrackerLink link;
  const std::optional<TrackerLinkConfig> config = bench::CreateChannels(link);
  if (!config) return 1;
  std::optional<platform::ChildProcess> hud = bench::StartHud(*config, sandbox, /*sandboxHome=*/false);
  if (!hud || !link.Ping(1, "memory", "", 30s)) {
    std::fprintf(stderr, "the HUD did not answer a ping\n");
    return 1;
  }
  const Resident empty = ResidentOf(hud->pid());
  for (int t = 0; t < perf::kTables; ++t)
    bench::SendAll(link, perf::SceneCommands(t, static_cast<uint32_t>(tables[t])));
  for (auto until = Clock::now() + 20s; Clock::now() < until && bench::CoverWindows(display).size() < perf::kTables;)
    std::this_thread::sleep_for(50ms);
  // Use: 80 frames of every text changed to statistics drawn at random, so
  // the covers' pictures and the text caches reach the size they keep.
  for (long tick = 1; tick <= kFrames; ++tick) {
    std::vector<HudCommand> batch;
    for (int t = 0; t < perf::kTables; ++t) perf::AppendChanges(batch, t, tick, perf::RandomStatText);
    bench::SendAll(link, batch);
    std::this_thread::sleep_for(50ms);
  }
  link.Ping(2, "memory", "", 30s);
  std::this_thread::sleep_for(500ms);
  const Resident populated = ResidentOf(hud->pid());
  const bool hudGl = Maps(hud->pid(), "libGL");
  const size_t covers = bench::CoverWindows(display).size();
  link.SendStop();
  const std::optional<int> status = hud->WaitFor(10s);
  fs::remove_all(sandbox);

  const long reference = std::min(minimal->total, minimalNoGl->total);
  std::printf("\n== resident memory (%d tables x %d groups x %d texts, %zu covers shown) ==\n", perf::kTables,
              perf::kGroups, perf::kTexts, covers);
  std::printf("minimal wx program: %.1f MB (GL libraries %s); with GTK's GL off: %.1f MB (GL libraries %s)\n",
              MiB(minimal->total), minimalGl ? "loaded" : "not loaded", MiB(minimalNoGl->total),
              minimalNoGlGl ? "loaded" : "not loaded");
  std::printf("HUD, no table yet: %.1f MB (ratio %.2f to the minimal program)\n", MiB(empty.total),
              static_cast<double>(empty.total) / static_cast<double>(reference));
  std::printf(
      "HUD, 10 populated tables after %ld frames of random statistics: %.1f MB, of it shared memory %.1f MB; GL "
      "libraries %s (reference, minimal wx program: %.1f MB, ratio %.2f)\n",
      kFrames, MiB(populated.total), MiB(populated.shmem), hudGl ? "loaded" : "not loaded", MiB(reference),
      static_cast<double>(populated.total) / static_cast<double>(reference));
  if (status != 0) std::fprintf(stderr, "the HUD ended with status %d\n", status.value_or(-1));
  return status == 0 && covers == perf::kTables ? 0 : 1;
}
