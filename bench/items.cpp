// Item costs: SetText of a 1 KB markup text; measuring and drawing 10 player
// groups of 15 texts each into a 1000 x 700 premultiplied ARGB32 surface,
// cold (new, never measured items) and warm (measured before); one draw of a
// short text beside a text of 30,000 combining marks. The drawing
// benchmarks need an X display for the GUI library (run under xvfb-run).

#include "display/items/gui_delete_queue.h"
#include "display/items/item_table.h"
#include "display/items/table_item_hud_group.h"
#include "display/items/table_item_hud_text.h"
#include "display/paint/cover_canvas.h"
#include "display/paint/gc_painter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

#include <wx/init.h>

namespace {

bool WxReady() {
  static wxInitializer* init = std::getenv("DISPLAY") ? new wxInitializer : nullptr;
  return init && init->IsOk();
}

wxString MarkupText(size_t bytes) {
  wxString t = "{HANDNO:123456}";
  int i = 0;
  while (t.length() < bytes) {
    t += wxString::Format("{CLR:%02X80C0}VPIP %d/{X:%d}%d ", i % 256, i, i, i * 3);
    ++i;
  }
  return t + "{TO:42}";
}

// SetText of `text` on one plain text item; `result` reads what it parsed.
template <typename Result>
void RunSetText(benchmark::State& state, const wxString& text, Result result) {
  FontSpec font;
  font.pointSize = 10;
  auto item = MakeItem<TableItemHudText>(1, TextItemSettings{.textColour = 0xFFFFFFFF, .font = font, .name = "t"});
  for (auto _ : state) {
    item->SetText(text);
    benchmark::DoNotOptimize(result(*item));
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t(text.length()));
}

void BM_SetTextMarkup1K(benchmark::State& state) {
  RunSetText(state, MarkupText(1024), [](TableItemHudText& item) { return item.GetText().length(); });
}
BENCHMARK(BM_SetTextMarkup1K);

// An image text with click regions: about 1 KB of callback tags.
void BM_SetTextCallbacks1K(benchmark::State& state) {
  wxString text = "{IMG:Icons/score.png|dpi=1.5}";
  for (int i = 0; text.length() < 1024; ++i) text += wxString::Format(" {CALLBACK:area%d:%d,0,10,10}", i, i * 10);
  RunSetText(state, text, [](TableItemHudText& item) { return item.GetCallbackAreas().size(); });
}
BENCHMARK(BM_SetTextCallbacks1K);

std::vector<ItemRef> MakeGroups() {
  std::vector<ItemRef> groups;
  FontSpec font;
  font.pointSize = 9;
  font.face = "DejaVu Sans";
  for (int g = 0; g < 10; ++g) {
    ItemList members;
    for (int t = 0; t < 15; ++t) {
      auto text = MakeItem<TableItemHudText>(-1, TextItemSettings{.textColour = 0xFFFFFFFF,
                                                                  .backgroundColour = 0xFF000000,
                                                                  .drawBackground = t % 3 == 0,
                                                                  .font = font,
                                                                  .prefixColour = 0xFFFFCC00,
                                                                  .columnSpan = 1 + t % 2,
                                                                  .name = "stat",
                                                                  .prefix = "P ",
                                                                  .suffix = "%"});
      text->SetText(wxString::Format("{CLR:%02X%02XFF}%d.%d{TO:%d}", g * 20, t * 15, g * 10 + t, t, g));
      members.push_back(text);
      if (t % 5 == 4) members.push_back(MakeItem<TableItemHud>(-1, kItemNewLine, "NewLine", 0));
    }
    groups.push_back(
        MakeItem<TableItemHudGroup>(-1, GroupItemSettings{.name = "grp",
                                                          .layout = 1 + g % 3,
                                                          .spacing = 2,
                                                          .opacity = 0.8,
                                                          .backgroundColour = 0xC0202020,
                                                          .separatorText = "|",
                                                          .separatorColour = 0xFFFFFFFF,
                                                          .groupFlags = g % 2 ? kGroupFadeWhenNotHovered : 0u,
                                                          .members = members}));
  }
  return groups;
}

// One render as the cover does it: a new picture, every group measured and drawn.
void DrawGroups(const std::vector<ItemRef>& groups) {
  CoverCanvas canvas(1000, 700);
  GcPainter painter(canvas.Context());
  ItemTableLock lock(ItemTableMutex());
  for (size_t i = 0; i < groups.size(); ++i) {
    groups[i]->Measure(painter, {});
    painter.PushState();
    painter.Translate(double(i % 5) * 200, double(i / 5) * 350);
    groups[i]->Draw(painter, kDrawFromCover);
    painter.PopState();
  }
  benchmark::DoNotOptimize(canvas.Finish());
}

void BM_GroupsMeasureDrawCold(benchmark::State& state) {
  if (!WxReady()) {
    state.SkipWithError("no X display");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<ItemRef> groups = MakeGroups();
    state.ResumeTiming();
    DrawGroups(groups);
    state.PauseTiming();
    groups.clear();
    DeleteQueuedItems();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_GroupsMeasureDrawCold)->Unit(benchmark::kMillisecond);

void BM_GroupsMeasureDrawWarm(benchmark::State& state) {
  if (!WxReady()) {
    state.SkipWithError("no X display");
    return;
  }
  const std::vector<ItemRef> groups = MakeGroups();
  DrawGroups(groups);
  for (auto _ : state) DrawGroups(groups);
}
BENCHMARK(BM_GroupsMeasureDrawWarm)->Unit(benchmark::kMillisecond);

// One draw of a text item that was measured before: a short statistic (the
// reference) beside a tracker text of 30,000 combining marks on one letter,
// which the item cuts to what it shapes at most.
void RunDrawText(benchmark::State& state, const wxString& text) {
  if (!WxReady()) {
    state.SkipWithError("no X display");
    return;
  }
  FontSpec font;
  font.pointSize = 10;
  font.face = "DejaVu Sans";
  auto item = MakeItem<TableItemHudText>(1, TextItemSettings{.textColour = 0xFFFFFFFF, .font = font, .name = "t"});
  item->SetText(text);
  CoverCanvas canvas(400, 100);
  GcPainter painter(canvas.Context());
  item->Measure(painter, {});
  for (auto _ : state) item->Draw(painter, kDrawFromCover);
  benchmark::DoNotOptimize(canvas.Finish());
}

void BM_DrawTextStatistic(benchmark::State& state) { RunDrawText(state, "VPIP 23.5"); }
BENCHMARK(BM_DrawTextStatistic)->Unit(benchmark::kMicrosecond);

void BM_DrawTextCombiningMarks30K(benchmark::State& state) {
  RunDrawText(state, "a" + wxString(wxUniChar(0x0301), 30000));
}
BENCHMARK(BM_DrawTextCombiningMarks30K)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
