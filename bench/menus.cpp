// The menus as the user feels them, with the HUD program on the X display:
//   click to menu: from the xdotool click on the menu icon to the table menu
//     mapped on the screen; beside it the same click on a bare window until
//     the window has the press (the cost of xdotool and the X server alone);
//   choice to command: from the Return on "Save Layout" to table action 20
//     in the tracker's channel; beside it a ping round trip of the channel.
// Run under xvfb-run; `bench_menus [RUNS]` (20 by default).
#include <cairo.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/hud_codes.h"
#include "core/make_hud_command.h"
#include "hud_child.h"
#include "platform/child_process.h"
#include "tracker/tracker_link.h"
// Last: Xlib defines Bool, which the command arguments use as a name.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef Bool

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kTableX = 100, kTableY = 100, kTableW = 600, kTableH = 400;
constexpr int kIconX = kTableX + 300, kIconY = kTableY + 100;
constexpr unsigned long kTableColour = 0x2E7D32;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Print(const char* what, std::vector<double> values) {
  if (values.empty()) return;
  std::sort(values.begin(), values.end());
  std::printf("%-46s min %7.2f ms  median %7.2f ms  max %7.2f ms  (%zu runs)\n", what, values.front(),
              values[values.size() / 2], values.back(), values.size());
}

bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

unsigned long Pixel(Display* d, int x, int y) {
  XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
  const unsigned long pixel = image ? XGetPixel(image, 0, 0) & 0xFFFFFF : 0xFFFFFFFF;
  if (image) XDestroyImage(image);
  return pixel;
}

// Mapped override-redirect windows that are not the HUD's own: the open menus.
int MenuWindows(Display* d) {
  int menus = 0;
  Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, root, &root, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable || !a.override_redirect) continue;
    // Covers, popups and tooltips are ours (window class "avTable..."); the
    // rest are the toolkit's menus.
    XClassHint hint{};
    bool ours = false;
    if (XGetClassHint(d, children[i], &hint)) {
      ours = hint.res_class && std::string(hint.res_class).rfind("avTable", 0) == 0;
      if (hint.res_name) XFree(hint.res_name);
      if (hint.res_class) XFree(hint.res_class);
    }
    if (!ours && a.width > 8 && a.height > 8) ++menus;
  }
  if (children) XFree(children);
  return menus;
}

template <class F>
bool PollUntil(F done, Clock::duration timeout) {
  const Clock::time_point end = Clock::now() + timeout;
  while (!done()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(500us);
  }
  return true;
}

void WriteIcon(const fs::path& path) {
  fs::create_directories(path.parent_path());
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 24, 24);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 0.9, 0.8, 0.1);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_write_to_png(s, path.c_str());
  cairo_surface_destroy(s);
}

HudCommand Wup(uint8_t sub) { return MakeHudCommand(HUD_CMD_UPDATER, sub, 1u); }

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("DISPLAY")) {
    std::printf("menus: no DISPLAY; run it under xvfb-run\n");
    return 0;
  }
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 1;
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  // A bare table window.
  const Window table =
      XCreateSimpleWindow(d, DefaultRootWindow(d), kTableX, kTableY, kTableW, kTableH, 0, 0, kTableColour);
  XStoreName(d, table, "Bench table");
  XSelectInput(d, table, ButtonPressMask | StructureNotifyMask);
  XMapWindow(d, table);
  for (XEvent e; XNextEvent(d, &e), e.type != MapNotify;) {
  }
  XSync(d, False);

  const fs::path sandbox = bench::MakeSandbox("bench_menus");
  WriteIcon(sandbox / "data" / "Images" / "Hud" / "hud_main.png");
  TrackerLink link;
  const std::optional<TrackerLinkConfig> config = bench::CreateChannels(link);
  if (!config) return 1;
  std::optional<platform::ChildProcess> child = bench::StartHud(*config, sandbox);
  if (!child) return 1;
  if (!link.Ping(1.0, "bench", "", 30s)) {
    std::fprintf(stderr, "the HUD did not start\n");
    return 1;
  }
  link.Send(MakeHudCommand(HUD_CMD_OPTION, "DataDirectory", (sandbox / "data").string()));
  link.Send(MakeHudCommand(HUD_CMD_UPDATER, uint8_t{0}, 1u, static_cast<uint32_t>(table), "Default", "Default",
                           int32_t{kTableW}, int32_t{kTableH}, 0u, 0x33u));
  link.Send(MakeHudCommand(HUD_CMD_UPDATER, uint8_t{8}, 1u, "Default", 0u));
  link.Send(MakeHudCommand(HUD_CMD_UPDATER, uint8_t{9}, 1u, 0.0, -0.5));
  link.Send(Wup(2));
  if (!PollUntil([&] { return Pixel(d, kIconX, kIconY) != kTableColour; }, 10s)) {
    std::fprintf(stderr, "no menu icon\n");
    return 1;
  }

  std::vector<double> bareClick, clickToMenu, choiceToCommand, ping;
  const std::string click = "xdotool mousemove --sync ";
  for (int run = 0; run < runs; ++run) {
    // Reference: a click on the bare table (no HUD item there) reaching it.
    Run(click + std::to_string(kTableX + 50) + " " + std::to_string(kTableY + 350));
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
    }
    Clock::time_point start = Clock::now();
    Run("xdotool click 1");
    bool pressed = PollUntil(
        [&] {
          for (XEvent e; XPending(d);)
            if (XNextEvent(d, &e), e.type == ButtonPress) return true;
          return false;
        },
        5s);
    if (pressed) bareClick.push_back(Ms(Clock::now() - start));

    // The table menu behind the right half of the icon.
    Run(click + std::to_string(kIconX + 6) + " " + std::to_string(kIconY));
    start = Clock::now();
    Run("xdotool click 1");
    if (!PollUntil([&] { return MenuWindows(d) > 0; }, 5s)) {
      std::fprintf(stderr, "run %d: no menu\n", run);
      continue;
    }
    clickToMenu.push_back(Ms(Clock::now() - start));

    // Down to "Save Layout", then the timed Return.
    Run("xdotool key --delay 20 Down Down Down Down Down");
    std::this_thread::sleep_for(50ms);
    while (link.Next(1ms)) {
    }
    link.ClearInbox();
    start = Clock::now();
    Run("xdotool key Return");
    if (link.WaitForCode(HUD_CMD_TABLE_ACTION, 5s)) choiceToCommand.push_back(Ms(Clock::now() - start));
    PollUntil([&] { return MenuWindows(d) == 0; }, 5s);

    start = Clock::now();
    if (link.Ping(2.0 + run, "bench", "", 5s)) ping.push_back(Ms(Clock::now() - start));
  }
  link.SendStop();
  child->WaitFor(30s);
  fs::remove_all(sandbox);
  XCloseDisplay(d);

  Print("click to table menu on screen", clickToMenu);
  Print("  reference: click to a bare window's press", bareClick);
  Print("choice (Return) to table action in the channel", choiceToCommand);
  Print("  reference: ping round trip of the channel", ping);
  return 0;
}
