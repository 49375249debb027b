// The tracker link between two processes: ping round trips (the tracker
// pings, the HUD's receive thread answers) and sustained one-way throughput
// of item-sized records from the tracker to the HUD. Prints its figures.
//
//   bench_tracker_link [PINGS] [RECORDS]     (defaults 10000 and 1000000)

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "core/hud_command.h"
#include "core/hud_command_handlers.h"
#include "core/hud_ipc_client.h"
#include "support/wx_start.h"
#include "tracker/command_builder.h"
#include "tracker/tracker_link.h"

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<long> g_items{0};

void CountItem(HudCommand&) { g_items.fetch_add(1, std::memory_order_relaxed); }

// The HUD's side: a client on the channels until the tracker says stop.
int RunHud(const TrackerLinkConfig& config) {
  if (!wxtest::StartWxLibrary()) return 3;
  SetHudCommandHandler(HUD_CMD_ITEM, &CountItem);
  std::atomic<bool> stopped{false};
  HudIpcClient client;
  Connection stop = client.StopSignal().connect([&](gui_signal_e) { stopped = true; });
  if (!client.OpenChannels(config.send_base, config.receive_base)) return 1;
  while (!stopped) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  client.CloseChannels();
  std::printf("the HUD dispatched %ld item records\n", g_items.load());
  std::fflush(stdout);
  return 0;
}

// The create of a typical stat line.
HudCommand ItemRecord(uint32_t id) {
  return CreateText{.id = id, .textColour = 0xFFE0E0E0, .text = "VPIP 23 / PFR 18 / 3B 7.5 (1.2k)"};
}

double Micros(std::chrono::nanoseconds d) { return std::chrono::duration<double, std::micro>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  long pings = argc > 1 ? std::atol(argv[1]) : 10000;
  long records = argc > 2 ? std::atol(argv[2]) : 1000000;

  TrackerLinkConfig config = TrackerLinkConfig::Unique();
  TrackerLink link;
  std::string error;
  if (!link.Create(config, &error)) {
    std::fprintf(stderr, "cannot create channels: %s\n", error.c_str());
    return 1;
  }
  pid_t hud = fork();
  if (hud == 0) _exit(RunHud(config));
  if (!link.WaitForAttach(std::chrono::seconds(10))) {
    std::fprintf(stderr, "the HUD process did not attach\n");
    return 1;
  }

  // Ping round trips.
  std::vector<std::chrono::nanoseconds> times;
  times.reserve(static_cast<size_t>(pings));
  for (long i = 0; i < 100; ++i)  // warm-up
    link.Ping(static_cast<double>(-1 - i), "warm", "", std::chrono::seconds(5));
  for (long i = 0; i < pings; ++i) {
    auto reply = link.Ping(static_cast<double>(i), "bench", "", std::chrono::seconds(5));
    if (!reply) {
      std::fprintf(stderr, "ping %ld went unanswered\n", i);
      return 1;
    }
    times.push_back(reply->round_trip);
  }
  std::sort(times.begin(), times.end());
  auto at = [&](double q) { return Micros(times[static_cast<size_t>(q * (times.size() - 1))]); };
  std::printf("ping round trip over %ld pings: median %.1f us, p99 %.1f us, min %.1f us, max %.1f us\n", pings, at(0.5),
              at(0.99), Micros(times.front()), Micros(times.back()));

  // Sustained one-way throughput: a full area makes the tracker retry, so
  // nothing is lost and the rate is what the HUD's side can take.
  HudCommand item = ItemRecord(1);
  long retries = 0;
  auto start = Clock::now();
  for (long i = 0; i < records; ++i) {
    while (!link.Send(item)) {
      // The area is full: give the HUD's thread time to empty it
      // rather than contend for the mutex.
      ++retries;
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
  }
  // The HUD answers this ping only after it has dispatched every record before it.
  if (!link.Ping(1e9, "end", "", std::chrono::seconds(30))) {
    std::fprintf(stderr, "the final ping went unanswered\n");
    return 1;
  }
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf(
      "one-way throughput, %ld item records of %u bytes: %.0f records/s, %.1f MB/s "
      "(%.3f s, %ld sends found the area full and waited)\n",
      records, item.Size(), records / seconds, records * item.Size() / seconds / 1e6, seconds, retries);

  link.SendStop();
  int status = 0;
  waitpid(hud, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
