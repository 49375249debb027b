// Opening and closing popup windows: the time of one open-and-close, and of
// 3,000 image popup requests from a stuck tracker, beside the time of one
// redraw of an open popup (the reference), and the process's
// resident memory after 100, 1,000 and 5,000 open-and-close cycles, which
// must stay flat. Uses the fake window system, so the figures are the HUD's
// own work without the X server's. Needs a display for fonts (xvfb-run).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>

#include <unistd.h>

#include <wx/app.h>

#include "display/items/item_host.h"
#include "display/items/item_table.h"
#include "display/items/table_item_hud_group.h"
#include "display/items/table_item_hud_popup.h"
#include "display/items/table_item_hud_text.h"
#include "display/windows/screen_fit.h"
#include "display/windows/window_cover.h"
#include "display/windows/window_popup.h"
#include "platform/fake_windows.h"
#include "support/wx_start.h"

namespace {

constexpr uint32_t kTable = 0x600001;

class Host : public ItemHost {
 public:
  uint32_t HostKey() const override { return 1; }
  wxPoint PointerScreenPosition() const override { return {0, 0}; }
};

// A cover over a fake table and the two pages of a statistics popup.
class Scene {
 public:
  Scene() {
    SetDisplayRectsSource([] { return std::vector<wxRect>{wxRect(0, 0, 1920, 1080)}; });
    platform::FakeWindowSystem::Table table;
    table.client = table.window = {100, 100, 800, 600};
    system_.tables[kTable] = table;
    cover_ = std::make_unique<WindowCover>(kTable, 800, 600, 0x3, CoverSettings{}, &system_);
    cover_->Create();
    for (const char* name : {"Stats", "Hands"}) pages_.push_back(Page(name));
  }
  ~Scene() {
    cover_.reset();
    SetDisplayRectsSource(nullptr);
  }

  WindowPopup& Open() {
    auto popup = WindowPopup::Open(*cover_, host_, lock_, MakeItem<TableItemHudPopup>(wxPoint(300, 200), pages_),
                                   PopupPixelBudget::Kind::kStatistics);
    WindowPopup& ref = *popup;
    cover_->AddPopup(std::move(popup));
    return ref;
  }
  // A click the popup's page declines closes it; the next tick frees it.
  void OpenAndClose() {
    WindowPopup& popup = Open();
    const wxRect origin = popup.Item()->GetPageOrigins()[0];
    popup.OnLeftUp(wxPoint(origin.x + 2, origin.y + 2));
    cover_->FreeClosedPopups();
  }
  // What a stuck tracker's image popup requests do to the cover, followed by
  // the tick that restacks and frees: each at a place of its own, or all at
  // one place (they stack there).
  void Flood(int requests, bool onePlace) {
    for (int i = 0; i < requests; ++i) {
      const wxPoint point = onePlace ? wxPoint(300, 200) : wxPoint(i % 1000, i / 1000);
      cover_->OpenPopup([&] {
        return WindowPopup::Open(*cover_, host_, lock_, MakeItem<TableItemHudPopup>(point, pages_),
                                 PopupPixelBudget::Kind::kImage);
      });
    }
    cover_->FreeClosedPopups();
    cover_->RestackAddedPopups();
  }
  WindowCover& cover() { return *cover_; }

 private:
  static ItemRef Page(const char* name) {
    TextItemSettings text;
    text.textColour = 0xFFFFFFFF;
    text.backgroundColour = 0xFF202020;
    text.font.pointSize = 9;
    text.font.face = "DejaVu Sans";
    text.name = "stat";
    GroupItemSettings group;
    group.name = name;
    group.spacing = 1;
    group.backgroundColour = 0xE0202020;
    group.separatorColour = 0xFFFFFFFF;
    for (const char* line : {"VPIP 23", "PFR 18", "3B 7.5", "Hands 1,204"}) {
      text.text = line;
      group.members.push_back(MakeItem<TableItemHudText>(0, text));
    }
    return MakeItem<TableItemHudGroup>(0, group);
  }

  platform::FakeWindowSystem system_;
  std::unique_ptr<WindowCover> cover_;
  Host host_;
  std::recursive_mutex lock_;
  ItemList pages_;
};

long ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void BM_PopupOpenAndClose(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) scene.OpenAndClose();
  if (!scene.cover().popups().empty()) state.SkipWithError("a popup stayed open");
}
BENCHMARK(BM_PopupOpenAndClose)->Unit(benchmark::kMicrosecond);

// 3,000 image popup requests and the tick after them, each at its own place
// or all at one place: the cover keeps its limit and refuses the rest.
void BM_ImagePopupFlood(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    scene.Flood(3000, state.range(0) != 0);
    state.PauseTiming();
    scene.cover().DestroyAllPopups();
    scene.cover().FreeClosedPopups();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ImagePopupFlood)->ArgName("onePlace")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Reference: one redraw of an open popup, as the render tick does it.
void BM_OpenPopupRedraw(benchmark::State& state) {
  Scene scene;
  WindowPopup& popup = scene.Open();
  for (auto _ : state) popup.Draw();
}
BENCHMARK(BM_OpenPopupRedraw)->Unit(benchmark::kMicrosecond);

void PrintMemoryFigures() {
  Scene scene;
  int done = 0;
  const auto runTo = [&](int cycles) {
    for (; done < cycles; ++done) scene.OpenAndClose();
    return ResidentKiB();
  };
  const long at100 = runTo(100);
  const long at1000 = runTo(1000);
  const long at5000 = runTo(5000);
  std::printf(
      "resident memory after 100 / 1,000 / 5,000 popups opened and closed: %ld / %ld / %ld KiB "
      "(growth 100 -> 5,000: %ld KiB)\n",
      at100, at1000, at5000, at5000 - at100);
}

}  // namespace

int main(int argc, char** argv) {
  // A GUI application, so that GTK opens the display: the tabs use its font.
  if (!wxtest::StartGuiApp()) {
    fprintf(stderr, "bench_popups: no display (run under xvfb-run)\n");
    return 1;
  }
  InitItemTable();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintMemoryFigures();
  ClearItemTable();
  wxtest::StopGuiApp();
  return 0;
}
