// Emitting a signal with one connected slot.

#include <benchmark/benchmark.h>

#include "core/hud_command.h"
#include "core/signal.h"

namespace {

void BM_EmitOneSlot(benchmark::State& state) {
  Signal<const HudCommand&> sig;
  uint64_t seen = 0;
  Connection c = sig.connect([&](const HudCommand& command) { seen += command.ArgCount(); });
  const HudCommand command(HUD_CMD_TABLE_ACTION, TABLE_ACTION_SAVE_LAYOUT, 1);
  // Each iteration times one emit to the single slot, and DoNotOptimize keeps emit's result from
  // being thrown away.
  for (auto _ : state) benchmark::DoNotOptimize(sig.emit(command));
  // Reading seen after the loop makes the slot's summing observable, so that work is kept in the
  // timing.
  benchmark::DoNotOptimize(seen);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EmitOneSlot);

// Each iteration times one connect followed by one release on the same signal.
void BM_ConnectAndRelease(benchmark::State& state) {
  Signal<int> sig;
  for (auto _ : state) {
    Connection c = sig.connect([](int) {});
    c.release();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConnectAndRelease);

}  // namespace

BENCHMARK_MAIN();
