// Cost of showing hands: reading the tournament fixture and writing its HTML
// page (per hand, with the settings read from a real INI file as the panel
// does), beside the reader alone; and opening a hand history viewer over
// 2,000 and 20,000 hands, and adding a hand to one open over 20,000, each
// beside the same over a single hand. The viewer figures need a display (run
// under xvfb-run).

#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <wx/app.h>
#include <wx/log.h>

#include "core/tracker_options.h"
#include "dialogs/hands/hand_record_reader.h"
#include "dialogs/hands/hand_summary_formatter.h"
#include "dialogs/hands/hand_viewer.h"
#include "dialogs/hands/html_hand_formatter.h"
#include "support/wx_start.h"

namespace {

wxString TournamentHand() {
  const std::filesystem::path path =
      std::filesystem::path(__FILE__).parent_path() / "../tests/data/hands/tournament_antes.xml";
  std::ifstream in(path, std::ios::binary);
  // The path is relative to the build folder the compiler ran in.
  if (!in) fprintf(stderr, "%s not found: run the bench from build/bench\n", path.c_str());
  return wxString::FromUTF8(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

// A configuration file like a user's: other sections and the hand settings.
struct ConfigFile {
  ConfigFile() {
    path = (std::filesystem::temp_directory_path() / "bench_hand_viewer.ini").string();
    std::ofstream out(path);
    out << "[HudMenu]\nShowIcons=Y\n[HandFormatting]\nDisplayChipsInBB=Y\nDisplaySmallCards=Y\nDisplayRake=N\n"
           "[HandHistoryViewer]\nSize=700,560\n";
    SetConfigFile(wxString::FromUTF8(path));
  }
  ~ConfigFile() {
    SetConfigFile("");
    std::filesystem::remove(path);
  }
  std::string path;
};

void BM_ReadTournamentHand(benchmark::State& state) {
  ConfigFile config;
  const wxString record = TournamentHand();
  for (auto _ : state) avHandFormatter::Format(record, MakeShared<HandSummaryFormatter>());  // writes nothing
  state.SetLabel("reference: reader alone");
}
BENCHMARK(BM_ReadTournamentHand)->Unit(benchmark::kMicrosecond);

void BM_FormatTournamentHandAsHtml(benchmark::State& state) {
  ConfigFile config;
  const wxString record = TournamentHand();
  size_t bytes = 0;
  for (auto _ : state) {
    auto html = MakeShared<HtmlHandFormatter>();
    avHandFormatter::Format(record, html);
    bytes = html->GetResult().length();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["page_chars"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FormatTournamentHandAsHtml)->Unit(benchmark::kMicrosecond);

// The list entries of 2,000 hands: the text part of opening a viewer.
void BM_HandEntries2000(benchmark::State& state) {
  const wxString record = TournamentHand();
  for (auto _ : state)
    for (int i = 0; i < 2000; ++i) benchmark::DoNotOptimize(HandEntryText(record));
}
BENCHMARK(BM_HandEntries2000)->Unit(benchmark::kMillisecond);

bool StartGui() {
  static const bool started = [] {
    if (!getenv("DISPLAY") || !wxtest::StartGuiApp()) return false;
    delete wxLog::SetActiveTarget(new wxLogStderr);
    return true;
  }();
  return started;
}

// Hands of the benchmark's own, kept whole (the table's and the process's
// budgets would keep fewer).
HandHistory UnboundedHistory() {
  static HandRecordPool* pool = new HandRecordPool(size_t{1} << 40);
  return HandHistory(wxString(), size_t{1} << 40, size_t{1} << 40, *pool);
}

// A viewer's request with `hands` copies of the tournament hand.
HandViewerRequest ViewerRequest(int64_t hands) {
  HandViewerRequest request;
  request.handRecords = UnboundedHistory();
  const wxString record = TournamentHand();
  for (int64_t i = 0; i < hands; ++i) request.handRecords.push_back(record);
  request.tableRect = {0, 0, 800, 600};
  return request;
}

void CloseViewer(wdShowHand* viewer) {
  viewer->Destroy();
  wxTheApp->ProcessIdle();  // deletes the destroyed dialog
}

// What a viewer figure needs: the GUI, a configuration file and a request
// over state.range(0) hands. Not ready (and the figure skipped) without a display.
struct ViewerSetUp {
  explicit ViewerSetUp(benchmark::State& state) : ready(StartGui()) {
    if (!ready) {
      state.SkipWithError("no X display");
      return;
    }
    request = ViewerRequest(state.range(0));
    state.SetLabel(state.range(0) == 1 ? "reference: one hand" : "");
  }
  bool ready;
  ConfigFile config;
  HandViewerRequest request;
  platform::FakeDialogStacking stacking;
};

// Opens and closes a viewer over `hands` hands.
void BM_OpenViewer(benchmark::State& state) {
  ViewerSetUp setUp(state);
  if (!setUp.ready) return;
  for (auto _ : state) {
    wdShowHand* viewer = ShowHandViewer(setUp.request, setUp.stacking);
    state.PauseTiming();
    CloseViewer(viewer);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenViewer)->Arg(1)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(20);

// A new hand reaching a viewer open over `hands` hands, with Auto Load on:
// the list gains a row and the panel shows the new hand.
void BM_AddHandToOpenViewer(benchmark::State& state) {
  ViewerSetUp setUp(state);
  if (!setUp.ready) return;
  wdShowHand* viewer = ShowHandViewer(setUp.request, setUp.stacking);
  const wxString record = TournamentHand();
  HandHistory table = UnboundedHistory();
  for (auto _ : state) viewer->AppendHand(table.push_back(record));
  CloseViewer(viewer);
}
BENCHMARK(BM_AddHandToOpenViewer)->Arg(1)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

BENCHMARK_MAIN();
