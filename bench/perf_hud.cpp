// The performance figures measured from outside the HUD program, as a tracker
// sees it: the real program over ten plain X tables, driven through the
// tracker link, each figure beside a reference taken in the same run.
//
//   receive rate   text changes to existing items applied per second, beside
//                  the same records sent to ids that apply nothing
//   full frame     from every text of every table changed to every cover
//                  pushed (bench_perf_render has the render alone)
//   ping           round trip idle, and while ten tables redraw 5 and 30 times
//                  a second (with the ticks drawn, counted from the X
//                  server's damage events on the covers, and whether a
//                  backlog builds), beside a bare futex ping-pong
//   memory         resident memory after a few items with ids around
//                  1,000,000, beside the empty table
//
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/bench/bench_perf_hud [SECONDS]
// SECONDS: how long each redraw rate runs (default 4).

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include "cover_windows.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

double Quantile(std::vector<double> values, double q) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>(q * static_cast<double>(values.size() - 1))];
}

void Figure(const char* what, double value, const char* unit, const char* reference, double referenceValue) {
  std::printf("%s: %.3g %s (reference, %s: %.3g %s, ratio %.2f)\n", what, value, unit, reference, referenceValue, unit,
              referenceValue != 0 ? value / referenceValue : 0.0);
}

// The least a ping between two parties costs here: two threads handing a
// word back and forth with futex wait and wake. Round trips in microseconds.
std::vector<double> FutexPingPong(int rounds) {
  std::atomic<int> word{0};
  auto wait = [&](int expected) {
    while (word.load(std::memory_order_acquire) == expected)
      syscall(SYS_futex, reinterpret_cast<int*>(&word), FUTEX_WAIT_PRIVATE, expected, nullptr, nullptr, 0);
  };
  auto wake = [&](int value) {
    word.store(value, std::memory_order_release);
    syscall(SYS_futex, reinterpret_cast<int*>(&word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
  };
  std::thread answerer([&] {
    for (int i = 0; i < rounds; ++i) {
      wait(0);
      wake(0);
    }
  });
  std::vector<double> times;
  times.reserve(static_cast<size_t>(rounds));
  for (int i = 0; i < rounds; ++i) {
    const auto start = Clock::now();
    wake(1);
    wait(1);
    times.push_back(Micros(Clock::now() - start));
  }
  answerer.join();
  return times;
}

// The covers' pushes, counted from the X server's damage events on our
// own connection. A report arrives once per push (the damage is taken away
// at once); reports of one cover closer than a few milliseconds are one tick.
class DrawCounter {
 public:
  bool Start(const std::vector<Window>& covers) {
    display_ = XOpenDisplay(nullptr);
    int error = 0;
    if (!display_ || !XDamageQueryExtension(display_, &event_base_, &error)) return false;
    for (Window w : covers) damages_.push_back(XDamageCreate(display_, w, XDamageReportNonEmpty));
    last_.assign(covers.size(), Clock::time_point{});
    ticks_ = std::vector<std::atomic<long>>(covers.size());
    XSync(display_, False);
    thread_ = std::thread([this] { Run(); });
    return true;
  }
  ~DrawCounter() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (display_) XCloseDisplay(display_);
  }
  // True when every cover drew more ticks than in `before`.
  bool AllDrewSince(const std::vector<long>& before) const {
    for (size_t i = 0; i < ticks_.size(); ++i)
      if (ticks_[i].load() <= before[i]) return false;
    return true;
  }
  std::vector<long> PerCover() const {
    std::vector<long> counts;
    for (const auto& t : ticks_) counts.push_back(t.load());
    return counts;
  }
  // Ticks drawn so far, summed over the covers.
  long Total() const {
    long total = 0;
    for (const auto& t : ticks_) total += t.load();
    return total;
  }

 private:
  void Run() {
    pollfd fd{ConnectionNumber(display_), POLLIN, 0};
    while (!stop_) {
      if (!XPending(display_)) {
        poll(&fd, 1, 20);
        continue;
      }
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type != event_base_ + XDamageNotify) continue;
      const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
      XDamageSubtract(display_, notify.damage, None, None);
      XFlush(display_);
      for (size_t i = 0; i < damages_.size(); ++i) {
        if (damages_[i] != notify.damage) continue;
        const auto now = Clock::now();
        if (now - last_[i] > 4ms) ticks_[i].fetch_add(1);
        last_[i] = now;
      }
    }
  }

  Display* display_ = nullptr;
  int event_base_ = 0;
  std::vector<Damage> damages_;
  std::vector<Clock::time_point> last_;
  std::vector<std::atomic<long>> ticks_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

class Bench {
 public:
  explicit Bench(TrackerLink& link) : link_(link) {}

  // Sends every command, waiting while the channel is full.
  void SendAll(const std::vector<HudCommand>& commands) { bench::SendAll(link_, commands); }
  // A ping that must be answered: everything sent before it has been applied.
  std::optional<double> Sync(std::chrono::seconds timeout = 30s) {
    auto reply = link_.Ping(static_cast<double>(++token_), "perf", "", timeout);
    if (!reply) return std::nullopt;
    return Micros(reply->round_trip);
  }
  std::vector<double> Pings(int count) {
    std::vector<double> times;
    for (int i = 0; i < count; ++i)
      if (auto t = Sync()) times.push_back(*t);
    return times;
  }
  // Records applied per second: `commands` sent, then a ping answered.
  double Rate(const std::vector<HudCommand>& commands) {
    const auto start = Clock::now();
    SendAll(commands);
    if (!Sync()) return 0;
    return static_cast<double>(commands.size()) / std::chrono::duration<double>(Clock::now() - start).count();
  }

  // From sending every text of every table changed to the last cover's
  // push, in milliseconds; the tick's interval and the receive path are in it.
  std::optional<double> FrameSeenFromOutside(DrawCounter& draws, long& tick) {
    std::vector<HudCommand> batch;
    ++tick;
    for (int t = 0; t < perf::kTables; ++t) perf::AppendChanges(batch, t, tick);
    const std::vector<long> before = draws.PerCover();
    const auto start = Clock::now();
    SendAll(batch);
    while (!draws.AllDrewSince(before)) {
      if (Clock::now() - start > 10s) return std::nullopt;
      std::this_thread::sleep_for(200us);
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::this_thread::sleep_for(50ms);  // the pushes of that tick settle
    return ms;
  }

  struct Load {
    std::vector<double> pings;  // us
    double changesPerSecond = 0;
    double ticksPerSecond = 0;  // per cover
    double lastSecondP99 = 0;
    long unanswered = 0;         // pings without a reply within 10 s
    std::vector<double> sendMs;  // the time to send each change batch
  };
  // Every text of every table changed `rate` times a second for `seconds`,
  // pings in between, as one tracker thread would.
  Load Redraw(double rate, double seconds, DrawCounter& draws, long& tick) {
    Load load;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
    const long ticksBefore = draws.Total();
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    auto next = start;
    long batches = 0;
    std::vector<std::pair<Clock::time_point, double>> timed;
    std::vector<HudCommand> batch;
    while (Clock::now() < end) {
      if (Clock::now() >= next) {
        batch.clear();
        ++tick;
        for (int t = 0; t < perf::kTables; ++t) perf::AppendChanges(batch, t, tick);
        const auto sending = Clock::now();
        SendAll(batch);
        load.sendMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sending).count());
        ++batches;
        // A tracker late for a change sends the newest values, not every missed one.
        next += period;
        if (next < Clock::now()) next = Clock::now() + period;
      }
      // A ping every two milliseconds, as a tracker that keeps watch does;
      // a flood would weight the quiet moments between redraws.
      if (auto t = Sync(10s))
        timed.emplace_back(Clock::now(), *t);
      else
        ++load.unanswered;
      std::this_thread::sleep_until(std::min(next, Clock::now() + 2ms));
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    load.ticksPerSecond = static_cast<double>(draws.Total() - ticksBefore) / perf::kTables / elapsed;
    load.changesPerSecond = static_cast<double>(batches) / elapsed;
    std::vector<double> last;
    for (auto& [at, us] : timed) {
      load.pings.push_back(us);
      if (at > end - 1s) last.push_back(us);
    }
    load.lastSecondP99 = Quantile(last, 0.99);
    return load;
  }

 private:
  TrackerLink& link_;
  long token_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 4.0;
  Display* display = std::getenv("DISPLAY") ? XOpenDisplay(nullptr) : nullptr;
  if (!display) {
    std::printf("perf_hud: no X display; run it under xvfb-run\n");
    return 0;
  }
  const fs::path sandbox = bench::MakeSandbox("perf_hud");

  // Ten plain tables, overlapping as on a crowded screen.
  std::vector<Window> tables;
  for (int t = 0; t < perf::kTables; ++t) {
    Window w = XCreateSimpleWindow(display, DefaultRootWindow(display), 20 + 70 * t, 20 + 40 * t, perf::kTableWidth,
                                   perf::kTableHeight, 0, 0, 0x2E7D32);
    XStoreName(display, w, ("table " + std::to_string(t + 1)).c_str());
    XMapWindow(display, w);
    tables.push_back(w);
  }
  XSync(display, False);

  TrackerLink link;
  const std::optional<TrackerLinkConfig> config = bench::CreateChannels(link);
  if (!config) return 1;
  std::optional<platform::ChildProcess> child = bench::StartHud(*config, sandbox);
  if (!child) return 1;
  Bench bench(link);
  if (!bench.Sync()) {
    std::fprintf(stderr, "the HUD did not answer a ping\n");
    return 1;
  }

  // Memory: a few items with large ids, beside the empty table (and beside
  // the same items with small ids, so the items' own cost is not counted).
  bench.Pings(200);
  const long empty = bench::ResidentOf(child->pid()).total;
  for (uint32_t id = 1; id <= 5; ++id) bench.SendAll({CreateText{.id = id, .text = "VPIP 23"}});
  bench.Sync();
  const long small = bench::ResidentOf(child->pid()).total;
  for (uint32_t id = 1000000; id < 1000005; ++id) bench.SendAll({CreateText{.id = id, .text = "VPIP 23"}});
  bench.Sync();
  const long large = bench::ResidentOf(child->pid()).total;
  for (uint32_t id : {1u, 2u, 3u, 4u, 5u, 1000000u, 1000001u, 1000002u, 1000003u, 1000004u})
    bench.SendAll({ItemCommand(id, ITEM_CMD_EMPTY)});

  // The scene, and its covers on the screen.
  for (int t = 0; t < perf::kTables; ++t) bench.SendAll(perf::SceneCommands(t, static_cast<uint32_t>(tables[t])));
  bench.Sync();
  std::vector<Window> covers;
  for (auto until = Clock::now() + 20s; Clock::now() < until; std::this_thread::sleep_for(50ms))
    if ((covers = bench::CoverWindows(display)).size() == perf::kTables) break;
  if (covers.size() != perf::kTables) {
    std::fprintf(stderr, "%zu covers of %d appeared\n", covers.size(), perf::kTables);
    return 1;
  }
  DrawCounter draws;
  if (!draws.Start(covers)) {
    std::fprintf(stderr, "the X server has no DAMAGE extension\n");
    return 1;
  }

  // Receive rate: text changes to the scene's texts, and the same records
  // to ids without an item; several rounds, alternating, medians kept.
  std::vector<HudCommand> changes, unused;
  constexpr int kRounds = 60;  // of 1,500 records each
  for (int round = 0; round < kRounds; ++round)
    for (int t = 0; t < perf::kTables; ++t)
      for (int g = 0; g < perf::kGroups; ++g)
        for (int i = 0; i < perf::kTexts; ++i) {
          changes.push_back(ItemCommand(perf::TextId(t, g, i), ITEM_CMD_TEXT, perf::StatText(i, round)));
          unused.push_back(ItemCommand(perf::UnusedId(t, g, i), ITEM_CMD_TEXT, perf::StatText(i, round)));
        }
  std::vector<double> applied, ignored;
  for (int repetition = 0; repetition < 5; ++repetition) {
    applied.push_back(bench.Rate(changes));
    ignored.push_back(bench.Rate(unused));
  }

  // Pings idle, then under load.
  bench.Pings(200);
  const std::vector<double> idle = bench.Pings(3000);
  const std::vector<double> futex = FutexPingPong(20000);
  long tick = 1000;
  std::vector<double> frames;
  for (int i = 0; i < 25; ++i)
    if (auto ms = bench.FrameSeenFromOutside(draws, tick)) frames.push_back(*ms);
  const Bench::Load slow = bench.Redraw(5, seconds, draws, tick);
  const Bench::Load fast = bench.Redraw(30, seconds, draws, tick);

  link.SendStop();
  const std::optional<int> status = child->WaitFor(10s);
  fs::remove_all(sandbox);

  std::printf("\n== figures from outside the HUD program (%d tables x %d groups x %d texts) ==\n", perf::kTables,
              perf::kGroups, perf::kTexts);
  std::printf("(each record rate: median of %zu runs of %zu records; pings: %zu idle)\n", applied.size(),
              changes.size(), idle.size());
  Figure("item commands applied on the receive thread", Quantile(applied, 0.5) / 1000, "k/s",
         "same records to ids that apply nothing", Quantile(ignored, 0.5) / 1000);
  std::printf(
      "full redraw seen from outside (every text changed to every cover pushed): median %.1f ms, max %.1f ms "
      "(%zu frames; bench_perf_render gives the render alone)\n",
      Quantile(frames, 0.5), Quantile(frames, 1.0), frames.size());
  Figure("idle ping round trip, median", Quantile(idle, 0.5), "us", "futex ping-pong between two threads, median",
         Quantile(futex, 0.5));
  for (const Bench::Load* load : {&slow, &fast}) {
    const double rate = load == &slow ? 5 : 30;
    char what[160];
    std::snprintf(what, sizeof what, "ping round trip while 10 tables redraw %.0f/s, p50", rate);
    Figure(what, Quantile(load->pings, 0.5), "us", "idle ping median", Quantile(idle, 0.5));
    std::snprintf(what, sizeof what, "ping round trip while 10 tables redraw %.0f/s, p99", rate);
    Figure(what, Quantile(load->pings, 0.99) / 1000, "ms", "idle ping p99", Quantile(idle, 0.99) / 1000);
    std::printf("ping round trip while 10 tables redraw %.0f/s, max: %.3g ms (%zu pings, %ld unanswered in 10 s)\n",
                rate, Quantile(load->pings, 1.0) / 1000, load->pings.size(), load->unanswered);
    std::printf(
        "ticks drawn per cover while the tracker changes every text %.0f/s: %.1f ticks/s (reference, changes "
        "sent: %.1f/s, ratio %.2f)\n",
        rate, load->ticksPerSecond, load->changesPerSecond,
        load->changesPerSecond > 0 ? load->ticksPerSecond / load->changesPerSecond : 0.0);
    // A backlog shows as pings that get slower towards the end, and as
    // changes the tracker could not send on time while a ping waited.
    std::printf(
        "backlog at %.0f/s: last second's ping p99 %.3g ms (reference, whole run's p99: %.3g ms); changes sent "
        "%.1f/s of %.0f/s due\n",
        rate, load->lastSecondP99 / 1000, Quantile(load->pings, 0.99) / 1000, load->changesPerSecond, rate);
    std::printf("sending one change batch (%d records) at %.0f/s: median %.2f ms, max %.1f ms\n",
                perf::kTables * (perf::kGroups * perf::kTexts + 1), rate, Quantile(load->sendMs, 0.5),
                Quantile(load->sendMs, 1.0));
  }
  std::printf(
      "resident memory after 5 items with ids around 1,000,000: +%.1f MB (reference: empty table %.1f MB; "
      "the same 5 items with ids 1-5: +%.1f MB)\n",
      (large - small) / 1024.0, empty / 1024.0, (small - empty) / 1024.0);
  if (status != 0) std::fprintf(stderr, "the HUD ended with status %d\n", status.value_or(-1));
  return status == 0 ? 0 : 1;
}
