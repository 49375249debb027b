// Serialising and deserialising typical HUD commands (records per second).

#include <benchmark/benchmark.h>

#include <vector>

#include "core/hud_command.h"
#include "core/hud_command_batch.h"

namespace {

// An item text command as the tracker sends it for one statistic.
HudCommand ItemText() {
  HudCommand c(HUD_CMD_ITEM);
  c.AddByteArg(41);
  c.AddUIntArg(1234);
  c.AddStringArg("{B}VPIP{/B} 23 / PFR 18 / 3B 7.5");
  c.AddUIntArg(0xFFFFFFFF);
  c.AddDoubleArg(-0.42);
  c.AddDoubleArg(0.8);
  c.AddBoolArg(true);
  return c;
}

HudCommand TableAction() {
  HudCommand c(HUD_CMD_TABLE_ACTION, TABLE_ACTION_MENU_ICON_MOVED, 77);
  c.AddDoubleArg(0.25);
  c.AddDoubleArg(-0.5);
  return c;
}

void BM_SerializeItemText(benchmark::State& state) {
  const HudCommand c = ItemText();
  std::vector<uint8_t> buffer(c.Size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(c.Serialize(buffer.data()));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * c.Size());
}
BENCHMARK(BM_SerializeItemText);

void BM_BuildAndSerializeTableAction(benchmark::State& state) {
  std::vector<uint8_t> buffer(64);
  for (auto _ : state) {
    HudCommand c = TableAction();
    benchmark::DoNotOptimize(c.Serialize(buffer.data()));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BuildAndSerializeTableAction);

void BM_DeserializeBatch(benchmark::State& state) {
  std::vector<uint8_t> batch;
  for (int i = 0; i < 100; ++i) {
    ItemText().AppendTo(batch);
    TableAction().AppendTo(batch);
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
