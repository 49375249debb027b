// The render tick of ten tables: idle (nothing to draw), and redrawing ten
// statistics groups each; how long a cover takes to follow a table move; and
// a burst of creates and destroys for one table key.
// Uses the fake window system, so the figures are the HUD's own work without
// the X server's, beside a reference copy of the same number of pictures.
// Needs a display for fonts (run under xvfb-run).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <wx/app.h>

#include "core/fake_gui_executor.h"
#include "display/items/item_table.h"
#include "display/items/table_item_hud_group.h"
#include "display/items/table_item_hud_text.h"
#include "display/updater/window_updater_hud.h"
#include "display/windows/table_window_classes.h"
#include "display/windows/window_cover.h"
#include "platform/fake_windows.h"
#include "support/wx_start.h"
#include "tracker/command_builder.h"

namespace {

constexpr int kTables = 10;
constexpr int kGroupsPerTable = 10;

// Ten tables with covers, each with ten groups of three statistics texts;
// all 800 x 600, or each of a size of its own.
class Tables {
 public:
  explicit Tables(bool sizesOfTheirOwn = false) {
    previous_ = SetTableWindowSystem(&windows_);
    InitItemTable();
    for (int t = 0; t < kTables; ++t) {
      const uint32_t table = 0x600000 + t;
      platform::FakeWindowSystem::Table record;
      const int grow = sizesOfTheirOwn ? t : 0;
      record.client = {t * 20, t * 10, 800 + 16 * grow, 600 + 12 * grow};
      record.window = {t * 20 - 5, t * 10 - 30, 810 + 16 * grow, 635 + 12 * grow};
      windows_.tables[table] = record;
      auto u = WindowUpdaterHud::Create(t + 1, table, "Default", SharedArray<wxString>(), wxSize(800, 600), 0, 3);
      for (int g = 0; g < kGroupsPerTable; ++g) AddGroup(*u, t * 100 + g * 10, g);
      updaters_.push_back(u);
    }
    gui_.RunAll();  // the covers' windows
    WindowUpdaterHud::UpdateAll();
  }
  ~Tables() {
    updaters_.clear();
    ClearWindowUpdaters();
    WindowUpdaterHud::UpdateAll();
    ClearItemTable();
    SetTableWindowSystem(previous_);
  }
  void RedrawAll() {
    for (auto& u : updaters_) u->RequestRedraw();
  }
  // Item commands that give the first `groups` groups of every table new
  // texts (all three statistics of each), as the tracker sends after a hand.
  void ChangeTexts(int groups, int step) {
    for (int t = 0; t < kTables; ++t)
      for (int g = 0; g < groups; ++g)
        for (int i = 0; i < 3; ++i) {
          const uint32_t id = static_cast<uint32_t>(t * 100 + g * 10 + i + 1);
          TableItemHud::command(ItemCommand(id, ITEM_CMD_TEXT, "VPIP " + std::to_string((step + i) % 100)));
        }
  }
  platform::FakeWindowSystem& windows() { return windows_; }
  WindowUpdaterHud& first() { return *updaters_[0]; }

 private:
  void AddGroup(WindowUpdaterHud& u, uint32_t firstId, int index) {
    FontSpec font;
    font.pointSize = 9;
    font.face = "DejaVu Sans";
    ItemList members;
    const char* texts[] = {"VPIP 23", "PFR 18", "3B 7.5"};
    for (int i = 0; i < 3; ++i) {
      auto text =
          MakeItem<TableItemHudText>(static_cast<int>(firstId + i + 1), TextItemSettings{.textColour = 0xFFFFFFFF,
                                                                                         .backgroundColour = 0xFF202020,
                                                                                         .font = font,
                                                                                         .name = "stat",
                                                                                         .text = texts[i]});
      StoreItemRef(firstId + i + 1, text);
      members.push_back(text);
    }
    auto group =
        MakeItem<TableItemHudGroup>(static_cast<int>(firstId), GroupItemSettings{.name = "grp",
                                                                                 .layout = kGroupLayoutRows,
                                                                                 .spacing = 1,
                                                                                 .backgroundColour = 0xC0202020,
                                                                                 .separatorColour = 0xFFFFFFFF,
                                                                                 .members = members});
    StoreItemRef(firstId, group);
    group->SetPosition(-0.8 + 0.16 * index, (index % 2) ? 0.5 : -0.5);
    u.AddItem(group);
    u.ShowItem(group);
  }

  platform::FakeWindowSystem windows_;
  platform::WindowSystem* previous_ = nullptr;
  FakeGuiExecutor gui_;
  std::vector<WindowUpdaterHud::Ref> updaters_;
};

// The reference of the run: copying ten cover-sized pictures (800 x 600
// ARGB), the least that pushing ten redrawn covers moves. It does not depend
// on the HUD's code, so it tells a slower machine from a slower tick.
void BM_ReferenceCopyTenPictures(benchmark::State& state) {
  const std::vector<uint32_t> from(800 * 600, 0x80202020u);
  std::vector<uint32_t> to(from.size());
  for (auto _ : state) {
    for (int t = 0; t < kTables; ++t) {
      std::memcpy(to.data(), from.data(), from.size() * sizeof(uint32_t));
      benchmark::ClobberMemory();
    }
  }
}
BENCHMARK(BM_ReferenceCopyTenPictures)->Unit(benchmark::kMillisecond);

void BM_TickTenTablesIdle(benchmark::State& state) {
  Tables tables;
  for (auto _ : state) WindowUpdaterHud::UpdateAll();
}
BENCHMARK(BM_TickTenTablesIdle)->Unit(benchmark::kMicrosecond);

void BM_TickTenTablesRedrawingTenGroups(benchmark::State& state) {
  Tables tables;
  for (auto _ : state) {
    tables.RedrawAll();
    WindowUpdaterHud::UpdateAll();
  }
}
BENCHMARK(BM_TickTenTablesRedrawingTenGroups)->Unit(benchmark::kMillisecond);

// Every statistic of every table changed, then one tick: the full redraw.
void BM_TickTenTablesAllTextsChanged(benchmark::State& state) {
  Tables tables;
  int step = 0;
  for (auto _ : state) {
    tables.ChangeTexts(kGroupsPerTable, ++step);
    tables.RedrawAll();
    WindowUpdaterHud::UpdateAll();
  }
}
BENCHMARK(BM_TickTenTablesAllTextsChanged)->Unit(benchmark::kMillisecond);

// One player's statistics changed per table (a typical hand's end), on
// tables of one size or of ten sizes (the covers' shared picture then takes
// each cover's shape in turn).
void BM_TickTenTablesOneGroupChanged(benchmark::State& state) {
  Tables tables(state.range(0) != 0);
  int step = 0;
  for (auto _ : state) {
    tables.ChangeTexts(1, ++step);
    tables.RedrawAll();
    WindowUpdaterHud::UpdateAll();
  }
}
BENCHMARK(BM_TickTenTablesOneGroupChanged)->ArgName("tenSizes")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The receive thread's round (find an updater, a sub-command to it, an item
// command to one of its texts) while the GUI thread redraws ten tables with
// every text changed, beside the same round with no tick running (reference,
// same run). Percentiles in microseconds; a tick that held the registry,
// updater or item-table lock while drawing shows as rounds of a whole tick.
void BM_ReceiveRoundDuringRedraw(benchmark::State& state) {
  Tables tables;
  auto round = [](int i) {
    const auto start = std::chrono::steady_clock::now();
    const uint32_t key = static_cast<uint32_t>(1 + i % kTables);
    if (WindowUpdaterHud::Find(key)) WindowUpdaterHud::command(UpdaterCommand(key, HCMD_WUP_MENUPOS, 0.0, -0.95));
    TableItemHud::command(ItemCommand(static_cast<uint32_t>((i % kTables) * 100 + 1), ITEM_CMD_POSITION, 0.0, 0.0));
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  };
  auto percentiles = [](std::vector<double> v, const char* prefix, benchmark::State& st) {
    if (v.empty()) return;
    std::sort(v.begin(), v.end());
    st.counters[std::string(prefix) + "p50_us"] = v[v.size() / 2];
    st.counters[std::string(prefix) + "p99_us"] = v[v.size() * 99 / 100];
    st.counters[std::string(prefix) + "max_us"] = v.back();
  };
  std::vector<double> idle;
  for (int i = 0; i < 2000; ++i) idle.push_back(round(i));
  percentiles(idle, "idle_", state);

  std::atomic<bool> stop{false};
  std::vector<double> busy;
  busy.reserve(1 << 20);
  std::thread receive([&] {
    for (int i = 0; !stop; ++i) {
      busy.push_back(round(i));
      // A tracker sends in bursts, not in a spin: leave the locks to the tick.
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  int step = 0;
  for (auto _ : state) {
    tables.ChangeTexts(kGroupsPerTable, ++step);
    tables.RedrawAll();
    WindowUpdaterHud::UpdateAll();
  }
  stop = true;
  receive.join();
  percentiles(busy, "", state);
}
BENCHMARK(BM_ReceiveRoundDuringRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();

// One table moves; the tick that follows puts its cover at the new place.
void BM_CoverFollowsTableMove(benchmark::State& state) {
  Tables tables;
  auto& table = tables.windows().tables[0x600000];
  int step = 0;
  for (auto _ : state) {
    const int dx = (++step % 2) ? 7 : -7;
    table.client.x += dx;
    table.window.x += dx;
    WindowUpdaterHud::UpdateAll();
  }
  if (tables.first().Cover()->layout().x != table.client.x) state.SkipWithError("cover did not follow");
}
BENCHMARK(BM_CoverFollowsTableMove)->Unit(benchmark::kMicrosecond);

// A burst of creates and destroys for one key within one tick: the creators
// wait on the GUI thread, then run, then the tick drains the destroy queue.
// The time per create stays the same from 1,000 to 4,000 (no quadratic
// queue); "windows" is what is left on screen (one, for the last create).
void BM_BurstOfCreatesForOneKey(benchmark::State& state) {
  platform::FakeWindowSystem windows;
  platform::WindowSystem* previous = SetTableWindowSystem(&windows);
  InitItemTable();
  constexpr uint32_t kTable = 0x700000;
  platform::FakeWindowSystem::Table record;
  record.client = {0, 0, 800, 600};
  record.window = {-5, -30, 810, 635};
  windows.tables[kTable] = record;
  FakeGuiExecutor gui;
  const int creates = static_cast<int>(state.range(0));
  auto create = [] {
    WindowUpdaterHud::Create(1, kTable, "Default", SharedArray<wxString>(), wxSize(800, 600), 0,
                             kCoverFitWidth | kCoverFitHeight);
  };
  for (auto _ : state) {
    for (int i = 0; i < creates; ++i) {
      create();
      WindowUpdaterHud::QueueDestroy(1);
    }
    create();
    gui.RunAll();
    WindowUpdaterHud::UpdateAll();
  }
  state.SetItemsProcessed(state.iterations() * creates);
  state.counters["windows"] = static_cast<double>(windows.windows().size());
  ClearWindowUpdaters();
  WindowUpdaterHud::UpdateAll();
  ClearItemTable();
  SetTableWindowSystem(previous);
}
BENCHMARK(BM_BurstOfCreatesForOneKey)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Fonts need the GUI library; the fake window system needs no X windows.
  if (!wxtest::StartWxLibraryOnDisplay()) {
    fprintf(stderr, "bench_window_updater: no display (run under xvfb-run)\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
