// The render figures of the HUD's real classes on a real X server, each
// beside a reference measured in the same run:
//
//   full redraw    ten tables x ten groups x fifteen texts, every text
//                  changed (the tracker's own commands, applied as the receive
//                  thread applies them), one render tick plus the server's
//                  work; beside the same drawing done directly with pango and
//                  cairo (one PangoLayout per text) and one whole XPutImage
//                  per cover
//                  The same with random realistic values (percentages and
//                  factors, bench/perf_scene.h), and the hand end on one
//                  table (its texts changed) beside that table drawn directly.
//   idle tick      the render tick of the same ten tables with nothing
//                  changed; beside ten bare X round trips (XSync)
//
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/bench/bench_perf_render [FRAMES]
// FRAMES: redraws measured per repetition (default 10; three repetitions).

#include <gtk/gtk.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "core/fake_gui_executor.h"
#include "core/hud_command_handlers.h"
#include "display/items/item_table.h"
#include "display/paint/shaped_texts.h"
#include "display/updater/display_command_handlers.h"
#include "display/updater/window_updater_hud.h"
#include "display/windows/table_window_classes.h"
#include "perf_scene.h"
#include "platform/x11_window_system.h"
#include "support/wx_start.h"
// Last: Xlib defines Bool, which the command arguments use as a name.
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// The median time of `body` in milliseconds: `repetitions` medians of
// `runs` runs each, after a warm-up, and the median of those.
double MedianMs(int repetitions, int runs, const std::function<void()>& prepare, const std::function<void()>& body) {
  for (int i = 0; i < 2; ++i) {
    prepare();
    body();
  }
  std::vector<double> medians;
  for (int r = 0; r < repetitions; ++r) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
      prepare();
      const auto start = Clock::now();
      body();
      times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    medians.push_back(Median(times));
  }
  return Median(medians);
}

void Figure(const char* what, double value, const char* unit, const char* reference, double referenceValue) {
  std::printf("%s: %.3g %s (reference, %s: %.3g %s, ratio %.2f)\n", what, value, unit, reference, referenceValue, unit,
              referenceValue != 0 ? value / referenceValue : 0.0);
}

// What the program's main loop does between ticks (X events included), kept
// out of the timed part as the ticks' own work is what is measured.
void PumpEvents() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

void Apply(std::vector<HudCommand>& commands) {
  for (HudCommand& c : commands)
    if (HudCommandHandler handler = GetHudCommandHandler(c.Code())) handler(c);
}

Window MakeWindow(Display* display, int index, unsigned long colour) {
  Window w = XCreateSimpleWindow(display, DefaultRootWindow(display), 20 + 70 * index, 20 + 40 * index,
                                 perf::kTableWidth, perf::kTableHeight, 0, 0, colour);
  XMapWindow(display, w);
  return w;
}

// The reference drawing: what a cover shows, drawn straight with cairo and
// pango and pushed whole, with none of the HUD's own machinery.
class DirectDrawing {
 public:
  DirectDrawing(Display* display) : display_(display) {
    font_ = pango_font_description_from_string("DejaVu Sans 9");
    for (int t = 0; t < perf::kTables; ++t) {
      windows_.push_back(MakeWindow(display, t, 0x2E7D32));
      surfaces_.push_back(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, perf::kTableWidth, perf::kTableHeight));
    }
    gc_ = XCreateGC(display, windows_[0], 0, nullptr);
    XSync(display, False);
  }
  ~DirectDrawing() {
    for (cairo_surface_t* s : surfaces_) cairo_surface_destroy(s);
    for (Window w : windows_) XDestroyWindow(display_, w);
    XFreeGC(display_, gc_);
    XSync(display_, False);
    pango_font_description_free(font_);
  }

  void Frame(long tick, perf::StatTextFn textOf, int tables = perf::kTables) {
    for (int t = 0; t < tables; ++t) {
      cairo_t* cr = cairo_create(surfaces_[t]);
      cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
      cairo_paint(cr);
      cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
      for (int g = 0; g < perf::kGroups; ++g) {
        const double left = (perf::GroupX(g) + 1) * perf::kTableWidth / 2 - 165;
        const double top = (perf::GroupY(g) + 1) * perf::kTableHeight / 2 - 24;
        cairo_set_source_rgb(cr, 0.125, 0.125, 0.125);
        cairo_rectangle(cr, left, top, 330, 3 * 16);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        for (int r = 0; r < perf::kRows; ++r) {
          double x = left + 2;
          for (int i = 0; i < perf::kTextsPerRow; ++i) {
            if (i > 0) x += Text(cr, " | ", x, top + 16 * r);
            x += Text(cr, textOf(t, g, r * perf::kTextsPerRow + i, tick).c_str(), x, top + 16 * r);
          }
        }
      }
      cairo_destroy(cr);
      Push(t);
    }
    XSync(display_, False);
  }

 private:
  // One layout per text, as a plain program draws it; its width.
  double Text(cairo_t* cr, const char* text, double x, double y) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    pango_layout_set_font_description(layout, font_);
    pango_layout_set_text(layout, text, -1);
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
    return width;
  }

  void Push(int t) {
    cairo_surface_flush(surfaces_[t]);
    XImage image{};
    image.width = perf::kTableWidth;
    image.height = perf::kTableHeight;
    image.format = ZPixmap;
    image.data = reinterpret_cast<char*>(cairo_image_surface_get_data(surfaces_[t]));
    image.byte_order = LSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = LSBFirst;
    image.bitmap_pad = 32;
    image.depth = DefaultDepth(display_, DefaultScreen(display_));
    image.bytes_per_line = cairo_image_surface_get_stride(surfaces_[t]);
    image.bits_per_pixel = 32;
    image.red_mask = 0xFF0000;
    image.green_mask = 0xFF00;
    image.blue_mask = 0xFF;
    XInitImage(&image);
    XPutImage(display_, windows_[t], gc_, &image, 0, 0, 0, 0, perf::kTableWidth, perf::kTableHeight);
  }

  Display* display_;
  PangoFontDescription* font_;
  GC gc_;
  std::vector<Window> windows_;
  std::vector<cairo_surface_t*> surfaces_;
};

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(3, std::atoi(argv[1])) : 10;
  if (!wxtest::StartWxLibraryOnDisplay() || !gtk_init_check(nullptr, nullptr)) {
    std::printf("perf_render: no X display; run it under xvfb-run\n");
    return 0;
  }
  std::string error;
  if (!RegisterTableWindowClasses(platform::CreateX11WindowSystem, &error)) {
    std::fprintf(stderr, "no window system: %s\n", error.c_str());
    return 1;
  }
  Display* display = gdk_x11_get_default_xdisplay();
  InitItemTable();
  RegisterDisplayCommandHandlers();
  FakeGuiExecutor gui;

  std::vector<Window> tables;
  for (int t = 0; t < perf::kTables; ++t) tables.push_back(MakeWindow(display, t, 0x1B5E20));
  XSync(display, False);
  for (int t = 0; t < perf::kTables; ++t) {
    std::vector<HudCommand> scene = perf::SceneCommands(t, static_cast<uint32_t>(tables[t]));
    Apply(scene);
  }
  for (int i = 0; i < 3; ++i) {  // the covers' windows, then their first pictures
    gui.RunAll();
    PumpEvents();
    WindowUpdaterHud::UpdateAll();
  }
  if (!WindowUpdaterHud::Find(perf::UpdaterKey(0))) {
    std::fprintf(stderr, "the scene has no HUD\n");
    return 1;
  }

  long tick = 0;
  std::vector<HudCommand> changes;
  // One render tick after every text of the first `tables` tables changed.
  auto redrawOf = [&](perf::StatTextFn textOf, int tables) {
    return MedianMs(
        3, frames,
        [&, textOf, tables] {
          changes.clear();
          ++tick;
          for (int t = 0; t < tables; ++t) perf::AppendChanges(changes, t, tick, textOf);
          Apply(changes);
          PumpEvents();
        },
        [&] {
          WindowUpdaterHud::UpdateAll();
          gdk_display_sync(gdk_display_get_default());
        });
  };
  const uint64_t hitsBefore = shaped_texts::Hits(), missesBefore = shaped_texts::Misses();
  const double redraw = redrawOf(perf::FixedStatText, perf::kTables);
  const double realistic = redrawOf(perf::RealisticStatText, perf::kTables);
  const uint64_t hits = shaped_texts::Hits() - hitsBefore, misses = shaped_texts::Misses() - missesBefore;
  const double handEnd = redrawOf(perf::RealisticStatText, 1);
  const double idle = MedianMs(5, 50, PumpEvents, [] { WindowUpdaterHud::UpdateAll(); });

  double direct = 0, directRealistic = 0, directHandEnd = 0, roundTrips = 0;
  {
    DirectDrawing reference(display);
    direct = MedianMs(
        3, frames, [&] { ++tick; }, [&] { reference.Frame(tick, perf::FixedStatText); });
    directRealistic = MedianMs(
        3, frames, [&] { ++tick; }, [&] { reference.Frame(tick, perf::RealisticStatText); });
    directHandEnd = MedianMs(
        3, frames, [&] { ++tick; }, [&] { reference.Frame(tick, perf::RealisticStatText, 1); });
    roundTrips = MedianMs(
        5, 50, [] {},
        [&] {
          for (int t = 0; t < perf::kTables; ++t) XSync(display, False);
        });
  }

  std::printf("\n== render figures of the HUD's classes on this X server (%d tables x %d groups x %d texts) ==\n",
              perf::kTables, perf::kGroups, perf::kTexts);
  Figure("full redraw, all texts changed (fixed text set), per frame", redraw, "ms",
         "direct pango/cairo, a layout per text, one XPutImage per cover", direct);
  Figure("full redraw, all texts changed to random realistic values, per frame", realistic, "ms",
         "direct pango/cairo with the same values", directRealistic);
  Figure("hand end on one table (its 150 texts changed to random realistic values)", handEnd, "ms",
         "direct pango/cairo of that table", directHandEnd);
  Figure("idle tick, 10 tables", idle, "ms", "10 bare X round trips (XSync)", roundTrips);
  std::printf(
      "shaped texts found kept during the full redraws: %.1f %% of %llu look-ups; kept now: %zu texts, %.2f MB "
      "estimated (budget %zu texts, %.1f MB)\n",
      hits + misses ? 100.0 * static_cast<double>(hits) / static_cast<double>(hits + misses) : 0.0,
      static_cast<unsigned long long>(hits + misses), shaped_texts::Count(),
      static_cast<double>(shaped_texts::Bytes()) / 1048576.0, shaped_texts::kMaxTexts,
      static_cast<double>(shaped_texts::kMaxBytes) / 1048576.0);

  ClearWindowUpdaters();
  WindowUpdaterHud::UpdateAll();
  gui.RunAll();
  ClearItemTable();
  for (Window w : tables) XDestroyWindow(display, w);
  XSync(display, False);
  UnregisterTableWindowClasses();
  return 0;
}
