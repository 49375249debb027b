// Cost of showing a cover picture (the input shape from alpha alone, and a
// whole push of pixels, background and shapes to a real X window) and of one
// cover's table tracking per render tick, idle and while the table moves.
// The X figures need a display (run under xvfb-run).

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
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
  void OnExposed(std::span<const platform::ScreenRect>) override {}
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

// Ten covers of 800 x 550, as ten tables show them: pushed whole, or with a
// few changed texts (damage), through shared memory or XPutImage; beside
// the bare reference of one XPutImage of each whole picture into a pixmap.
constexpr int kCovers = 10;
constexpr int kCoverWidth = 800;
constexpr int kCoverHeight = 550;

// The rectangles of four changed statistics texts.
const std::vector<platform::ScreenRect> kTextDamage{
    {30, 70, 120, 18}, {200, 90, 90, 18}, {500, 380, 120, 18}, {650, 400, 100, 18}};

// Two pictures of a cover that differ only inside kTextDamage: ten opaque
// panels, and in the damage a text whose pixels alternate.
std::vector<uint32_t> CoverPicture(int variant) {
  std::vector<uint32_t> pixels(static_cast<size_t>(kCoverWidth) * kCoverHeight, 0);
  for (int panel = 0; panel < 10; ++panel) {
    const int left = 20 + (panel % 5) * 155;
    const int top = 60 + (panel / 5) * 300;
    for (int y = top; y < top + 90; ++y)
      for (int x = left; x < left + 140; ++x) pixels[static_cast<size_t>(y * kCoverWidth + x)] = 0xE0202020u;
  }
  for (const platform::ScreenRect& r : kTextDamage)
    for (int y = r.y; y < r.y + r.height; ++y)
      for (int x = r.x; x < r.x + r.width; ++x)
        if ((x / 3 + y + variant) % 4 == 0) pixels[static_cast<size_t>(y * kCoverWidth + x)] = 0xFFFFFFFFu;
  return pixels;
}

void BM_X11PushTenCovers(benchmark::State& state) {
  static const bool gtk = gtk_init_check(nullptr, nullptr);
  const bool sharedMemory = state.range(0) != 0;
  const bool damaged = state.range(1) != 0;
  std::unique_ptr<platform::WindowSystem> system =
      gtk ? platform::CreateX11WindowSystemWithOptions({.sharedMemory = sharedMemory}, nullptr) : nullptr;
  if (!system) {
    state.SkipWithError("no X display");
    return;
  }
  if (sharedMemory && !platform::X11PushesThroughSharedMemory(*system)) {
    state.SkipWithError("the server offers no shared memory");
    return;
  }
  const std::vector<uint32_t> pictures[2] = {CoverPicture(0), CoverPicture(1)};
  NoListener listener;
  std::vector<std::unique_ptr<platform::OwnWindow>> covers;
  for (int i = 0; i < kCovers; ++i) {
    covers.push_back(system->CreateOwnWindow(
        {"bench", "bench", "", {(i % 2) * 810, (i / 2) * 60, kCoverWidth, kCoverHeight}}, &listener));
    covers.back()->Push(reinterpret_cast<const uint8_t*>(pictures[0].data()), kCoverWidth, kCoverHeight,
                        kCoverWidth * 4);
    covers.back()->Show();
  }
  int variant = 0;
  for (auto _ : state) {
    variant ^= 1;
    const auto* pixels = reinterpret_cast<const uint8_t*>(pictures[variant].data());
    for (auto& cover : covers) {
      if (damaged)
        cover->PushDamage(pixels, kCoverWidth, kCoverHeight, kCoverWidth * 4, kTextDamage);
      else
        cover->Push(pixels, kCoverWidth, kCoverHeight, kCoverWidth * 4);
    }
    // Wait for the server, so the figure includes its work.
    gdk_display_sync(gdk_display_get_default());
  }
  state.SetLabel(std::string(sharedMemory ? "MIT-SHM" : "XPutImage") + (damaged ? ", 4 texts damaged" : ", whole"));
}
BENCHMARK(BM_X11PushTenCovers)
    ->ArgsProduct({{1, 0}, {0, 1}})
    ->ArgNames({"shm", "damage"})
    ->Unit(benchmark::kMillisecond);

// Reference: one plain XPutImage of each whole picture into a pixmap, nothing else.
void BM_BareXPutImageTenCovers(benchmark::State& state) {
  static const bool gtk = gtk_init_check(nullptr, nullptr);
  if (!gtk) {
    state.SkipWithError("no X display");
    return;
  }
  Display* display = gdk_x11_get_default_xdisplay();
  XVisualInfo info{};
  if (!XMatchVisualInfo(display, DefaultScreen(display), 32, TrueColor, &info)) {
    state.SkipWithError("no 32-bit visual");
    return;
  }
  auto picture = CoverPicture(0);
  std::vector<Pixmap> pixmaps;
  for (int i = 0; i < kCovers; ++i)
    pixmaps.push_back(XCreatePixmap(display, DefaultRootWindow(display), kCoverWidth, kCoverHeight, 32));
  GC gc = XCreateGC(display, pixmaps[0], 0, nullptr);
  XImage* image = XCreateImage(display, info.visual, 32, ZPixmap, 0, reinterpret_cast<char*>(picture.data()),
                               kCoverWidth, kCoverHeight, 32, kCoverWidth * 4);
  for (auto _ : state) {
    for (Pixmap pixmap : pixmaps) XPutImage(display, pixmap, gc, image, 0, 0, 0, 0, kCoverWidth, kCoverHeight);
    XSync(display, False);
  }
  image->data = nullptr;
  XDestroyImage(image);
  XFreeGC(display, gc);
  for (Pixmap pixmap : pixmaps) XFreePixmap(display, pixmap);
  state.SetLabel("reference");
}
BENCHMARK(BM_BareXPutImageTenCovers)->Unit(benchmark::kMillisecond);

// From the moment a compositing manager dies to the first root picture where
// the table shows again through the transparent part of a cover (the
// windows are cut to their visible pixels without a new picture). Each
// round starts xcompmgr, waits until it composites, and kills it.
void BM_X11CompositorStopToTableShown(benchmark::State& state) {
  static const bool gtk = gtk_init_check(nullptr, nullptr);
  std::unique_ptr<platform::WindowSystem> system = gtk ? platform::CreateX11WindowSystem(nullptr) : nullptr;
  if (!system) {
    state.SkipWithError("no X display");
    return;
  }
  Display* display = gdk_x11_get_default_xdisplay();
  const Atom selection = XInternAtom(display, "_NET_WM_CM_S0", False);
  Window table = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 400, 300, 0, 0, 0x2E7D32);
  XMapWindow(display, table);
  std::vector<uint32_t> pixels(400u * 300u, 0);
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 200; ++x) pixels[static_cast<size_t>(y * 400 + x)] = 0xFFC02010u;
  NoListener listener;
  auto window = system->CreateOwnWindow({"bench", "bench", "", {0, 0, 400, 300}}, &listener);
  window->Push(reinterpret_cast<const uint8_t*>(pixels.data()), 400, 300, 400 * 4);
  window->Show();
  auto pump = [] {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  };
  auto tableShows = [&] {
    XImage* image = XGetImage(display, DefaultRootWindow(display), 300, 150, 1, 1, AllPlanes, ZPixmap);
    const bool shows = image && (XGetPixel(image, 0, 0) & 0xFFFFFF) == 0x2E7D32;
    if (image) XDestroyImage(image);
    return shows;
  };
  auto waitFor = [&](auto done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < end) {
      pump();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done();
  };
  int blackFirst = 0;
  for (auto _ : state) {
    const pid_t compositor = fork();
    if (compositor == 0) {
      execlp("xcompmgr", "xcompmgr", static_cast<char*>(nullptr));
      _exit(127);
    }
    if (!waitFor([&] { return XGetSelectionOwner(display, selection) != None; })) {
      kill(compositor, SIGKILL);
      waitpid(compositor, nullptr, 0);
      state.SkipWithError("xcompmgr does not run");
      break;
    }
    waitFor(tableShows);  // composited
    kill(compositor, SIGKILL);
    waitpid(compositor, nullptr, 0);
    const auto start = std::chrono::steady_clock::now();
    // Once the server has let the selection go it has shown the windows
    // uncomposited; the events that tell us are not handled yet.
    while (XGetSelectionOwner(display, selection) != None) std::this_thread::sleep_for(std::chrono::microseconds(50));
    blackFirst += !tableShows();
    if (!waitFor([&] { return tableShows(); })) {
      state.SkipWithError("the table never showed again");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  window.reset();
  XDestroyWindow(display, table);
  XSync(display, False);
  state.SetLabel("render tick: 33 ms; rounds black before the cut: " + std::to_string(blackFirst));
}
BENCHMARK(BM_X11CompositorStopToTableShown)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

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
    WindowCover cover(static_cast<uint32_t>(table), 800, 600, 0x3, CoverSettings{});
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

// The idle render tick's table tracking for ten tables, each with a cover.
void BM_X11TrackTenTablesIdle(benchmark::State& state) {
  static const bool gtk = gtk_init_check(nullptr, nullptr);
  if (!gtk || !RegisterTableWindowClasses(platform::CreateX11WindowSystem)) {
    state.SkipWithError("no X display");
    return;
  }
  Display* display = gdk_x11_get_default_xdisplay();
  std::vector<Window> tables;
  std::vector<std::unique_ptr<WindowCover>> covers;
  for (int t = 0; t < 10; ++t) {
    tables.push_back(MakeTable(display));
    covers.push_back(
        std::make_unique<WindowCover>(static_cast<uint32_t>(tables.back()), 800, 600, 0x3, CoverSettings{}));
    covers.back()->Create();
    covers.back()->TrackTable();
  }
  for (auto _ : state)
    for (auto& cover : covers) benchmark::DoNotOptimize(cover->TrackTable());
  covers.clear();
  for (Window table : tables) XDestroyWindow(display, table);
  XSync(display, False);
}
BENCHMARK(BM_X11TrackTenTablesIdle)->Unit(benchmark::kMicrosecond);

// The reference of the run: ten bare round trips to the same X server.
void BM_ReferenceTenXSyncs(benchmark::State& state) {
  static const bool gtk = gtk_init_check(nullptr, nullptr);
  if (!gtk) {
    state.SkipWithError("no X display");
    return;
  }
  Display* display = gdk_x11_get_default_xdisplay();
  for (auto _ : state)
    for (int t = 0; t < 10; ++t) XSync(display, False);
}
BENCHMARK(BM_ReferenceTenXSyncs)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
