// Cost of showing hands: reading the tournament fixture and writing its HTML
// page (per hand, with the settings read from a real INI file as the panel
// does), beside the reader alone; and opening a hand history viewer with
// 2,000 hands, beside opening one with a single hand. The viewer figures
// need a display (run under xvfb-run).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <wx/app.h>
#include <wx/log.h>

#include "core/tracker_options.h"
#include "dialogs/hands/hand_record_reader.h"
#include "dialogs/hands/hand_viewer.h"
#include "dialogs/hands/html_hand_formatter.h"
#include "support/wx_start.h"

namespace {

wxString TournamentHand() {
  const std::filesystem::path path =
      std::filesystem::path(__FILE__).parent_path() / "../tests/data/hands/tournament_antes.xml";
  std::ifstream in(path, std::ios::binary);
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

// Takes every call and writes nothing: the reader's own cost.
class NullFormatter : public HandFormatter {
 public:
  wxString GetResult() override { return {}; }
  void OnPlayer(wxString, double, int, int, bool, bool, wxString, wxString, bool) override {}
  void OnAntePost(wxString, double, bool) override {}
  void OnAntesSummary(double, int) override {}
  void OnPostSmallBlind(wxString, double, bool) override {}
  void OnPostBigBlind(wxString, double, bool) override {}
  void OnPostDeadBlind(wxString, double, bool) override {}
  void OnStraddle(wxString, double, bool) override {}
  void OnJackpotContribution(wxString, double) override {}
  void OnPostsDone() override {}
  void OnRaise(wxString, double, bool) override {}
  void OnCall(wxString, double, bool) override {}
  void OnBet(wxString, double, bool) override {}
  void OnFold(wxString) override {}
  void OnCheck(wxString) override {}
  void OnHoleCards(wxString, wxString, double) override {}
  void OnFlop(wxString, double, int, bool) override {}
  void OnTurn(wxString, double, int, bool) override {}
  void OnRiver(wxString, double, int, bool) override {}
  wxString FormatEquityText(double) override { return {}; }
  void OnNote(const wxString&) override {}
  void OnShowdown(wxString, wxString, bool, const DoubleList&, const DoubleList&, const DoubleList&, const DoubleList&,
                  const DoubleList&, int) override {}
  void OnWinner(wxString, double, double) override {}
  void OnMessage(const wxString&, const wxString&) override {}
  void OnMessageText(const wxString&) override {}
  void OnRunItTwice() override {}
};

void BM_ReadTournamentHand(benchmark::State& state) {
  ConfigFile config;
  const wxString record = TournamentHand();
  for (auto _ : state) avHandFormatter::Format(record, MakeShared<NullFormatter>());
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

// Opens and closes a viewer with `hands` copies of the tournament hand.
void BM_OpenViewer(benchmark::State& state) {
  if (!StartGui()) {
    state.SkipWithError("no X display");
    return;
  }
  ConfigFile config;
  HandViewerRequest request;
  const wxString record = TournamentHand();
  for (int64_t i = 0; i < state.range(0); ++i) request.handRecords.push_back(record);
  request.tableRect = {0, 0, 800, 600};
  platform::FakeDialogStacking stacking;
  for (auto _ : state) {
    wdShowHand* viewer = ShowHandViewer(request, stacking);
    state.PauseTiming();
    viewer->Destroy();
    wxTheApp->ProcessIdle();  // deletes the destroyed dialog
    state.ResumeTiming();
  }
  state.SetLabel(state.range(0) == 1 ? "reference: one hand" : "");
}
BENCHMARK(BM_OpenViewer)->Arg(1)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
