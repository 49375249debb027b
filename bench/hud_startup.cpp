// Start-up and stop of the HUD program: from exec to the answer of the first
// ping, and from the stop command to the program's exit. Prints the figures
// of several runs. Needs an X display (run under xvfb-run without one).
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "hud_child.h"
#include "platform/child_process.h"
#include "tracker/tracker_link.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Print(const char* what, std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::printf("%-34s min %7.1f ms  median %7.1f ms  max %7.1f ms  (%zu runs)\n", what, values.front(),
              values[values.size() / 2], values.back(), values.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("DISPLAY")) {
    std::printf("hud_startup: no DISPLAY; run it under xvfb-run\n");
    return 0;
  }
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  const fs::path sandbox = bench::MakeSandbox("hud_startup");

  std::vector<double> startup, stop;
  for (int run = 0; run < runs; ++run) {
    TrackerLink link;
    const std::optional<TrackerLinkConfig> config = bench::CreateChannels(link);
    if (!config) return 1;

    const Clock::time_point started = Clock::now();
    std::optional<platform::ChildProcess> child = bench::StartHud(*config, sandbox);
    if (!child) return 1;
    if (!link.Ping(1.0, "startup", "", std::chrono::seconds(30))) {
      std::fprintf(stderr, "no ping reply\n");
      return 1;  // the child is stopped as it goes out of scope
    }
    startup.push_back(Ms(Clock::now() - started));

    const Clock::time_point stopSent = Clock::now();
    link.SendStop();
    const std::optional<int> status = child->WaitFor(std::chrono::seconds(30));
    stop.push_back(Ms(Clock::now() - stopSent));
    if (status != 0) std::fprintf(stderr, "run %d: status %d\n", run, status.value_or(-1));
  }
  fs::remove_all(sandbox);
  Print("start-up (exec to first ping reply)", startup);
  Print("stop (stop command to exit)", stop);
  return 0;
}
