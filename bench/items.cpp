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
#include "support/wx_start.h"

#include <benchmark/benchmark.h>

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdlib>

namespace {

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
// Every other call sends it with a space more: a text sent unchanged is not
// parsed again.
template <typename Result>
void RunSetText(benchmark::State& state, const wxString& text, Result result) {
  FontSpec font;
  font.pointSize = 10;
  auto item = MakeItem<TableItemHudText>(1, TextItemSettings{.textColour = 0xFFFFFFFF, .font = font, .name = "t"});
  const wxString texts[2] = {text, text + " "};
  std::size_t i = 0;
  for (auto _ : state) {
    item->SetText(texts[i++ & 1]);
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

// SetText as the tracker sends statistics: a short coloured text that
// changes on every call, beside the same text sent again unchanged.
void RunSetTextShort(benchmark::State& state, bool changing) {
  FontSpec font;
  font.pointSize = 10;
  auto item = MakeItem<TableItemHudText>(1, TextItemSettings{.textColour = 0xFFFFFFFF, .font = font, .name = "t"});
  const wxString texts[2] = {"{CLR:40FF40}VPIP 23.5{TO:4}", "{CLR:40FF40}VPIP 23.6{TO:4}"};
  std::size_t i = 0;
  for (auto _ : state) {
    item->SetText(texts[changing ? i++ & 1 : 0]);
    benchmark::DoNotOptimize(item->VisibleRuns().size());
  }
}

void BM_SetTextShortChanged(benchmark::State& state) { RunSetTextShort(state, true); }
BENCHMARK(BM_SetTextShortChanged);
void BM_SetTextShortUnchanged(benchmark::State& state) { RunSetTextShort(state, false); }
BENCHMARK(BM_SetTextShortUnchanged);

std::vector<ItemRef> MakeGroups(int count = 10) {
  std::vector<ItemRef> groups;
  FontSpec font;
  font.pointSize = 9;
  font.face = "DejaVu Sans";
  for (int g = 0; g < count; ++g) {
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
  if (!wxtest::StartWxLibraryOnDisplay()) {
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
  if (!wxtest::StartWxLibraryOnDisplay()) {
    state.SkipWithError("no X display");
    return;
  }
  const std::vector<ItemRef> groups = MakeGroups();
  DrawGroups(groups);
  for (auto _ : state) DrawGroups(groups);
}
BENCHMARK(BM_GroupsMeasureDrawWarm)->Unit(benchmark::kMillisecond);

// The texts of the groups given new values, as a tracker's update does:
// round `round` gives every text a value no earlier round gave it.
void ChangeAllTexts(const std::vector<ItemRef>& groups, int round) {
  ItemTableLock lock(ItemTableMutex());
  for (size_t g = 0; g < groups.size(); ++g) {
    int t = 0;
    for (const ItemRef& member : static_cast<TableItemHudGroup&>(*groups[g]).GetMembers()) {
      auto* text = dynamic_cast<TableItemHudText*>(member.get());
      if (!text) continue;
      text->SetText(wxString::Format("{CLR:%02X%02XFF}%d.%d{TO:%d}", int(g) * 20, t * 15, round % 1000, t, int(g)));
      ++t;
    }
  }
}

// What the drawn texts of the groups look like once their markup is gone, one
// string per text item (prefix, text, suffix, bracket), for the bare reference.
std::vector<std::string> VisibleTexts(const std::vector<ItemRef>& groups) {
  std::vector<std::string> out;
  ItemTableLock lock(ItemTableMutex());
  for (const ItemRef& group : groups)
    for (const ItemRef& member : static_cast<TableItemHudGroup&>(*group).GetMembers())
      if (auto* text = dynamic_cast<TableItemHudText*>(member.get())) {
        wxString all;
        for (const TextRun& run : text->VisibleRuns()) all += run.text;
        out.push_back(all.utf8_string());
      }
  return out;
}

// Every text of the groups (the argument: how many) changed, then the whole render: new picture,
// every group measured and drawn. "layouts/text" counts the texts the
// painter laid out per changed text (separators included).
void BM_GroupsAllTextsChanged(benchmark::State& state) {
  if (!wxtest::StartWxLibraryOnDisplay()) {
    state.SkipWithError("no X display");
    return;
  }
  const std::vector<ItemRef> groups = MakeGroups(int(state.range(0)));
  DrawGroups(groups);
  const size_t texts = VisibleTexts(groups).size();
  int round = 1;
  const std::uint64_t before = GcPainter::LayoutsMade();
  for (auto _ : state) {
    state.PauseTiming();
    ChangeAllTexts(groups, round++);
    state.ResumeTiming();
    DrawGroups(groups);
  }
  const double layouts = double(GcPainter::LayoutsMade() - before) / double(state.iterations());
  state.counters["layouts/frame"] = layouts;
  state.counters["layouts/text"] = layouts / double(texts);
}
BENCHMARK(BM_GroupsAllTextsChanged)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// The reference for the one above, in the same run: the same visible texts,
// one pango layout each, drawn straight with pango and cairo into a new
// picture of the same size, with backgrounds as boxes.
void BM_GroupsBarePangoReference(benchmark::State& state) {
  if (!wxtest::StartWxLibraryOnDisplay()) {
    state.SkipWithError("no X display");
    return;
  }
  const std::vector<ItemRef> groups = MakeGroups(int(state.range(0)));
  const std::vector<std::string> texts = VisibleTexts(groups);
  PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans 9");
  for (auto _ : state) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1000, 700);
    cairo_t* cr = cairo_create(surface);
    for (size_t i = 0; i < texts.size(); ++i) {
      const double x = double(i / 15 % 5) * 200 + double(i % 3) * 60;
      const double y = double(i / 75) * 350 + double(i % 15 / 3) * 16;
      cairo_set_source_rgba(cr, 0, 0, 0, 0.8);
      cairo_rectangle(cr, x, y, 58, 15);
      cairo_fill(cr);
      PangoLayout* layout = pango_cairo_create_layout(cr);
      pango_layout_set_font_description(layout, font);
      pango_layout_set_text(layout, texts[i].c_str(), int(texts[i].size()));
      int w = 0, h = 0;
      pango_layout_get_pixel_size(layout, &w, &h);
      benchmark::DoNotOptimize(w + h);
      cairo_set_source_rgba(cr, 1, 1, 1, 1);
      cairo_move_to(cr, x + 1, y + 1);
      pango_cairo_show_layout(cr, layout);
      g_object_unref(layout);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    cairo_surface_destroy(surface);
  }
  pango_font_description_free(font);
}
BENCHMARK(BM_GroupsBarePangoReference)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// One draw of a text item that was measured before: a short statistic (the
// reference) beside a tracker text of 30,000 combining marks on one letter,
// which the item cuts to what it shapes at most.
void RunDrawText(benchmark::State& state, const wxString& text) {
  if (!wxtest::StartWxLibraryOnDisplay()) {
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
