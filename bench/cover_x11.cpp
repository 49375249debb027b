// Cost of showing a cover picture (the input shape from alpha alone, and a
// whole push of pixels, background and shapes to a real X window) and of one
// cover's table tracking per render tick, idle and while the table moves.
// The X figures need a display (run under xvfb-run).

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "display/windows/table_window_classes.h"
#include "display/windows/window_cover.h"
#include "platform/input_shape.h"
#include "platform/x11_window_system.h"

namespace {

// A 1024 x 768 cover with ten opaque 180 x 90 panels, as a table with ten players shows.
std::vector<uint32_t> HudPicture(int width, int height) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  for (int panel = 0; panel < 10; ++panel) {
    const int left = 40 + (panel % 5) * 195;
    const int top = 100 + (panel / 5) * 400;
    for (int y = top; y < top + 90; ++y)
      for (int x = left; x < left + 180; ++x) pixels[static_cast<size_t>(y * width + x)] = 0xE0202020u;
  }
  return pixels;
}

void BM_InputShapeFromAlpha(benchmark::State& state) {
  const int w = 1024, h = 768;
  const auto pixels = HudPicture(w, h);
  for (auto _ : state) {
    auto rects = platform::InputShapeFromAlpha(reinterpret_cast<const uint8_t*>(pixels.data()), w, h, w * 4);
    benchmark::DoNotOptimize(rects);
  }
}
BENCHMARK(BM_InputShapeFromAlpha)->Unit(benchmark::kMicrosecond);

struct NoListener : platform::OwnWindowListener {
  void OnPointer(const platform::PointerEvent&) override {}
  void OnTimer(int) override {}
};

void BM_X11Push(benchmark::State& state) {
  static const bool gtk = gtk_init_check(nullptr, nullptr);
  std::unique_ptr<platform::WindowSystem> system = gtk ? platform::CreateX11WindowSystem(nullptr) : nullptr;
  if (!system) {
    state.SkipWithError("no X display");
    return;
  }
  const int w = 1024, h = 768;
  const auto pixels = HudPicture(w, h);
  NoListener listener;
  auto window = system->CreateOwnWindow({"bench", "bench", "", {0, 0, w, h}}, &listener);
  window->Show();
  for (auto _ : state) {
    window->Push(reinterpret_cast<const uint8_t*>(pixels.data()), w, h, w * 4);
    // Wait for the server, so the figure includes its work.
    window->RestackAbove(0);
    gdk_display_sync(gdk_display_get_default());
  }
}
BENCHMARK(BM_X11Push)->Unit(benchmark::kMicrosecond);

// A plain mapped top-level window on GDK's display, standing in for a table.
Window MakeTable(Display* display) {
  Window table = XCreateSimpleWindow(display, DefaultRootWindow(display), 100, 100, 800, 600, 0, 0, 0x2E7D32);
  XMapWindow(display, table);
  XSync(display, False);
  return table;
}

void BM_X11TrackTable(benchmark::State& state) {
  static const bool gtk = gtk_init_check(nullptr, nullptr);
  if (!gtk || !RegisterTableWindowClasses(platform::CreateX11WindowSystem)) {
    state.SkipWithError("no X display");
    return;
  }
  const bool moving = state.range(0) != 0;
  Display* display = gdk_x11_get_default_xdisplay();
  const Window table = MakeTable(display);
  {
    WindowCover cover(nullptr, static_cast<uint32_t>(table), 800, 600, 0x3, CoverSettings{});
    cover.Create();
    cover.TrackTable();
    int step = 0;
    for (auto _ : state) {
      if (moving) {
        XMoveWindow(display, table, 100 + (++step % 50), 100);
        XSync(display, False);
      }
      benchmark::DoNotOptimize(cover.TrackTable());
    }
  }
  XDestroyWindow(display, table);
  XSync(display, False);
}
BENCHMARK(BM_X11TrackTable)->Arg(0)->Arg(1)->ArgName("moving")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
