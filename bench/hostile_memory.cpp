// What a hostile tracker can make the HUD and the X server hold, measured
// from outside: the resident memory of the HUD program and of its private
// Xvfb, read from /proc, each beside the same process's figure before the
// flood in the same run (the reference).
//  - image popups: 32 image popups (sub-command 19) of one 4,000 x 6,000 px
//    one-colour PNG over each of one table (`popups`) or twelve tables
//    (`popups12`); the X server's and the HUD's memory, and beside them the
//    same with a 40 x 30 px image;
//  - hand history: 40 updaters on windows that do not exist, 24 MiB of hand
//    records of 60,000 bytes each; the HUD's memory;
//  - covers: an 8,000 x 8,000 table with its updater, then both gone; a
//    16,000 x 100 and a 100 x 16,000 table with covers at once; the HUD's
//    memory (its shared memory apart) and address space.
// Needs Xvfb, and DISPLAY set (a private server is started):
//   xvfb-run -a build/bench/bench_hostile_memory [popups|popups12|hands|covers]...
// Each of several parts runs in a process of its own, with a server of its
// own: a server keeps the memory a part freed, which the next part's
// figures would hide.

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/hud_codes.h"
#include "hud_process.h"
#include "support/data_images.h"
#include "tracker/command_builder.h"
#include "tracker/tracker_link.h"
// Last: Xlib defines Bool, which the command arguments use as a name.
#include "test_table_screen.h"

using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

// A process's memory in MiB, from /proc/PID/status.
struct Memory {
  double resident = -1;  // VmRSS
  double shared = 0;     // RssShmem, part of VmRSS
  double address = 0;    // VmSize
};

Memory MemoryOf(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  Memory m;
  std::string line;
  const auto field = [&](const char* name, double* out) {
    if (line.rfind(name, 0) == 0) *out = std::atof(line.c_str() + std::string(name).size()) / 1024.0;
  };
  while (std::getline(status, line)) {
    field("VmRSS:", &m.resident);
    field("RssShmem:", &m.shared);
    field("VmSize:", &m.address);
  }
  return m;
}

// Polls `condition` while the GUI library's events run, up to `timeout`.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  return xtest::PumpUntil(condition, static_cast<int>(timeout.count()));
}

// Mapped windows of one title.
int MappedCount(const std::string& title) {
  int count = 0;
  for (const e2e::TopWindow& w : e2e::WindowsNamed(title)) count += w.mapped;
  return count;
}

// Waits until `value` has not changed for `quiet`, at most `timeout`; its last value.
int Settled(const std::function<int()>& value, std::chrono::milliseconds quiet, std::chrono::milliseconds timeout) {
  int last = value();
  auto changed = Clock::now();
  for (const auto end = Clock::now() + timeout; Clock::now() < end && Clock::now() - changed < quiet;) {
    xtest::Pump(50);
    if (const int now = value(); now != last) {
      last = now;
      changed = Clock::now();
    }
  }
  return last;
}

std::unique_ptr<xtest::TestTable> Table(int width, int height, int x = 0, int y = 0) {
  auto table = std::make_unique<xtest::TestTable>(std::vector<std::string>{
      "--geometry",
      std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(x) + "+" + std::to_string(y),
      "--colour", "2E7D32"});
  if (table->id() == 0) table.reset();
  return table;
}

class Bench {
 public:
  bool Start(std::string* error) {
    if (!link_.Create(TrackerLinkConfig::ForHostMode(false, sandbox_.ChannelPrefix()), error)) return false;
    hud_ = std::make_unique<e2e::HudProcess>(sandbox_, "ArdentviewHud");
    WriteSolidImage(sandbox_.Path("data") / "Images" / "Popups" / "huge.png", 4000, 6000, 0x2E7D32);
    WriteSolidImage(sandbox_.Path("data") / "Images" / "Popups" / "small.png", 40, 30, 0x2E7D32);
    link_.Send(OptionCommand("DataDirectory", sandbox_.Path("data").string()));
    if (!Ping(20s)) {
      *error = "the HUD did not answer: " + hud_->Stderr();
      return false;
    }
    return true;
  }

  ~Bench() {
    if (hud_) {
      link_.SendStop();
      hud_->WaitForExit(20s);
    }
  }

  // 32 image popups of `image` over each of `count` tables of their own;
  // the X server's and the HUD's memory before and with them, and how many
  // opened.
  void Popups(const char* image, int count, uint32_t firstKey) {
    std::vector<std::unique_ptr<xtest::TestTable>> tables;
    for (int t = 0; t < count; ++t) {
      tables.push_back(Table(600, 400, 40 * t, 30 * t));
      if (!tables.back() || !Cover(firstKey + uint32_t(t), tables.back()->id(), 600, 400)) return;
    }
    xtest::Pump(500);
    const Memory server = MemoryOf(xtest::Server::Get().pid()), hud = MemoryOf(hud_->Pid());
    for (int t = 0; t < count; ++t) {
      for (int i = 0; i < 32; ++i) {
        const std::string at = std::to_string(20 + 10 * i) + "," + std::to_string(20 + 10 * i);
        link_.Send(UpdaterCommand(firstKey + uint32_t(t), HCMD_WUP_POPUPIMG, at, std::string(image)));
      }
    }
    Ping(60s);
    const int open = Settled([] { return MappedCount("Ardentview4TablePopup"); }, 1500ms, 60s);
    const Memory serverWith = MemoryOf(xtest::Server::Get().pid()), hudWith = MemoryOf(hud_->Pid());
    std::printf(
        "32 image popups of %-18s over %2d tables: X server %8.1f MiB, before them %6.1f MiB (+%.1f MiB); "
        "HUD %6.1f MiB, before them %6.1f MiB (+%.1f MiB); %d popups open\n",
        image, count, serverWith.resident, server.resident, serverWith.resident - server.resident, hudWith.resident,
        hud.resident, hudWith.resident - hud.resident, open);
    for (int t = 0; t < count; ++t) link_.Send(UpdaterCommand(firstKey + uint32_t(t), HCMD_WUP_DESTROY));
    Ping(20s);
    WaitFor([] { return MappedCount("Ardentview4TablePopup") == 0; }, 20s);
  }

  // 40 updaters on windows that do not exist, each sent `mib` MiB of hands.
  void Hands(int updaters, int mib) {
    const Memory before = MemoryOf(hud_->Pid());
    const std::string record = "<AV3Hand>" + std::string(60000 - 20, 'x') + "</AV3Hand>";
    const int perUpdater = mib * 1024 * 1024 / static_cast<int>(record.size()) + 1;
    for (int u = 0; u < updaters; ++u) {
      const uint32_t key = 100 + static_cast<uint32_t>(u);
      link_.Send(CreateUpdater{.key = key, .tableWindow = 0x7F000001u + static_cast<uint32_t>(u)});
      for (int h = 0; h < perUpdater; ++h) {
        const HudCommand hand = UpdaterCommand(key, HCMD_WUP_LASTHAND, std::to_string(h), "", "AhKd", "Al:1", record);
        while (!link_.Send(hand)) std::this_thread::sleep_for(200us);
      }
    }
    Ping(120s);
    std::this_thread::sleep_for(1s);
    const Memory after = MemoryOf(hud_->Pid());
    std::printf("%d updaters with %d MiB of hands each: HUD %8.1f MiB, before them %6.1f MiB (+%.1f MiB)\n", updaters,
                mib, after.resident, before.resident, after.resident - before.resident);
    for (int u = 0; u < updaters; ++u) link_.Send(UpdaterCommand(100 + static_cast<uint32_t>(u), HCMD_WUP_DESTROY));
    Ping(20s);
  }

  // A huge table's cover, then the table and its updater gone; two covers of
  // long thin shapes at once.
  void Covers() {
    const Memory before = MemoryOf(hud_->Pid());
    Line("before any large cover", before, before);
    {
      std::unique_ptr<xtest::TestTable> table = Table(8000, 8000);
      if (!table || !Cover(1, table->id(), 8000, 8000)) return;
      xtest::Pump(500);
      Line("an 8,000 x 8,000 cover", MemoryOf(hud_->Pid()), before);
      link_.Send(UpdaterCommand(1, HCMD_WUP_DESTROY));
      Ping(20s);
    }
    WaitFor([] { return MappedCount("avTableCover") == 0; }, 20s);
    xtest::Pump(1000);  // a few ticks
    Line("after it and its updater went", MemoryOf(hud_->Pid()), before);
    std::unique_ptr<xtest::TestTable> wide = Table(16000, 100);
    std::unique_ptr<xtest::TestTable> tall = Table(100, 16000);
    if (!wide || !tall || !Cover(2, wide->id(), 16000, 100) || !Cover(3, tall->id(), 100, 16000)) return;
    xtest::Pump(500);
    Line("16,000 x 100 and 100 x 16,000 covers", MemoryOf(hud_->Pid()), before);
    link_.Send(UpdaterCommand(2, HCMD_WUP_DESTROY));
    link_.Send(UpdaterCommand(3, HCMD_WUP_DESTROY));
    Ping(20s);
  }

 private:
  bool Ping(std::chrono::seconds timeout) {
    link_.Send(MakeHudCommand(HUD_CMD_PING, 1.0, std::string("bench"), std::string()));
    return link_.WaitForCode(HUD_CMD_PING_REPLY, timeout).has_value();
  }

  // An updater over `table` with one panel shown, and its cover mapped.
  bool Cover(uint32_t key, uint32_t table, int width, int height) {
    const int covers = MappedCount("avTableCover");
    link_.Send(CreateUpdater{.key = key,
                             .tableWindow = table,
                             .baseWidth = width,
                             .baseHeight = height,
                             .flags = kCoverFitWidth | kCoverFitHeight});
    link_.Send(CreateText{.id = 10, .pointSize = 20, .text = "VPIP 23"});
    link_.Send(UpdaterCommand(key, HCMD_WUP_ADDITEM, 10u));
    link_.Send(UpdaterCommand(key, HCMD_WUP_SHOWITEM, 10u));
    link_.Send(UpdaterCommand(key, HCMD_WUP_REDRAW));
    if (WaitFor([&] { return MappedCount("avTableCover") > covers; }, 20s)) return true;
    std::fprintf(stderr, "no cover over the %d x %d table\n", width, height);
    return false;
  }

  static void Line(const char* what, const Memory& m, const Memory& before) {
    std::printf("%-38s HUD %8.1f MiB (shared %6.1f), address space %8.1f MiB; before: %.1f MiB, %.1f MiB\n", what,
                m.resident, m.shared, m.address, before.resident, before.address);
  }

  e2e::Sandbox sandbox_;
  TrackerLink link_;
  std::unique_ptr<e2e::HudProcess> hud_;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> parts(argv + 1, argv + argc);
  if (parts.empty()) parts = {"popups", "popups12", "hands", "covers"};
  if (parts.size() > 1) {
    int status = 0;
    for (const std::string& part : parts) {
      std::fflush(stdout);
      const pid_t child = fork();
      if (child == 0) {
        execl("/proc/self/exe", argv[0], part.c_str(), static_cast<char*>(nullptr));
        _exit(127);
      }
      int childStatus = 1;
      if (child < 0 || waitpid(child, &childStatus, 0) != child || childStatus != 0) status = 1;
    }
    return status;
  }
  // The private server first: everything below connects to it.
  if (!xtest::Server::Get().error().empty()) {
    std::fprintf(stderr, "bench_hostile_memory: %s\n", xtest::Server::Get().error().c_str());
    return 1;
  }
  const std::string& part = parts.front();
  Bench bench;
  std::string error;
  if (!bench.Start(&error)) {
    std::fprintf(stderr, "bench_hostile_memory: %s\n", error.c_str());
    return 1;
  }
  if (part == "popups" || part == "popups12") {
    const int tables = part == "popups" ? 1 : 12;
    bench.Popups("Popups/small.png", tables, 1);
    bench.Popups("Popups/huge.png", tables, 101);
  } else if (part == "hands") {
    bench.Hands(40, 24);
  } else if (part == "covers") {
    bench.Covers();
  } else {
    std::fprintf(stderr, "bench_hostile_memory: no part %s\n", part.c_str());
    return 1;
  }
  return 0;
}
