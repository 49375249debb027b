// Writing one log line (composed, written and flushed), and caching one
// before the log file is named.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include <unistd.h>

#include "core/log.h"

namespace {

void BM_LogLineToFile(benchmark::State& state) {
  char path[] = "/tmp/hud-bench-log-XXXXXX";
  const int fd = mkstemp(path);
  // mkstemp only reserves a unique name; its descriptor is closed here, as logging is given the
  // path instead.
  if (fd >= 0) close(fd);
  ResetLoggingForTests();
  SetLoggingEnabled(true);
  StartLogging(path, "");
  int i = 0;
  // The pre-incremented counter makes each logged line differ.
  for (auto _ : state) LogFormatted("WindowUpdaterHud", "HIGH Command: %d Time: %s", ++i, "12ms");
  state.SetItemsProcessed(state.iterations());
  ResetLoggingForTests();
  std::remove(path);
}
BENCHMARK(BM_LogLineToFile);

void BM_LogLineCached(benchmark::State& state) {
  for (auto _ : state) {
    // The reset and re-enable are paused out of timing, so each iteration measures only the 1000
    // Log calls.
    state.PauseTiming();
    ResetLoggingForTests();
    SetLoggingEnabled(true);
    state.ResumeTiming();
    for (int i = 0; i < 1000; ++i) Log("HudIpcClient", "cached line");
  }
  // Items count single calls: iterations times the inner loop's 1000.
  state.SetItemsProcessed(state.iterations() * 1000);
  ResetLoggingForTests();
}
BENCHMARK(BM_LogLineCached);

}  // namespace

BENCHMARK_MAIN();
