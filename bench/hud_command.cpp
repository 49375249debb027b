// Serialising and deserialising typical HUD commands (records per second).

#include <benchmark/benchmark.h>

#include <vector>

#include "core/hud_command.h"
#include "core/hud_command_batch.h"
#include "tracker/command_builder.h"

namespace {

// The create of a text item as the tracker sends it for one statistic.
HudCommand ItemText() { return CreateText{.id = 1234, .text = "{CLR:FFD54F}VPIP{TO:} 23 / PFR 18 / 3B 7.5"}; }

// The table action the tracker sends when the menu icon of table 77 moves, with its two
// coordinates.
HudCommand MenuIconMoved() { return TableAction(77, TABLE_ACTION_MENU_ICON_MOVED, 0.25, -0.5); }

void BM_SerializeItemText(benchmark::State& state) {
  const HudCommand c = ItemText();
  // Sized once from Size(), so each iteration serialises into the same buffer without allocating.
  std::vector<uint8_t> buffer(c.Size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(c.Serialize(buffer.data()));
    // Forces the written bytes to count as used, so the serialisation cannot be dropped.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * c.Size());
}
BENCHMARK(BM_SerializeItemText);

void BM_BuildAndSerializeTableAction(benchmark::State& state) {
  // The table action must fit in these 64 bytes; the buffer is never grown.
  std::vector<uint8_t> buffer(64);
  for (auto _ : state) {
    // Built inside the loop so that construction is timed along with serialisation.
    HudCommand c = MenuIconMoved();
    benchmark::DoNotOptimize(c.Serialize(buffer.data()));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BuildAndSerializeTableAction);

void BM_DeserializeBatch(benchmark::State& state) {
  std::vector<uint8_t> batch;
  // 100 pairs give 200 records, the count used for items processed below.
  for (int i = 0; i < 100; ++i) {
    ItemText().AppendTo(batch);
    MenuIconMoved().AppendTo(batch);
  }
  size_t handled = 0;
  for (auto _ : state) {
    HudBatchResult r =
        DecodeHudCommands(batch.data(), batch.data() + batch.size(), [&](HudCommand& c) { handled += c.ArgCount(); });
    benchmark::DoNotOptimize(r);
  }
  benchmark::DoNotOptimize(handled);
  state.SetItemsProcessed(state.iterations() * 200);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(batch.size()));
}
BENCHMARK(BM_DeserializeBatch);

}  // namespace

BENCHMARK_MAIN();
