// Covers on a real desktop, measured from outside: the HUD program on a
// private Xvfb under openbox, driven by the tracker stand-in over a
// hud-testtable window.
//  - raise blink: from the moment the window manager raises the table's frame
//    (wmctrl -a, watched in the stacking order with XQueryTree) until the
//    cover is above the frame again;
//  - drag trail: the table moved at about 300 px/s in XMoveWindow steps; the
//    cover's distance from the client area just before each step;
//  - beside them, the HUD's render tick measured in the same run: the
//    intervals between screen changes of a text changed every 2 ms.
// Needs Xvfb, openbox and wmctrl (./run setup installs them).

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/hud_codes.h"
#include "core/hud_command.h"
#include "hud_process.h"
#include "tracker/command_builder.h"
#include "tracker/tracker_link.h"
// Last: Xlib defines Bool, which the command arguments use as a name.
#include "support/window_manager.h"
#include "test_table_screen.h"

using namespace std::chrono_literals;
using e2e::Area;
using e2e::MsSince;

namespace {

using e2e::kTableH;
using e2e::kTableW;
using e2e::kTableX;
using e2e::kTableY;
constexpr uint32_t kKey = 1;
constexpr uint32_t kPanelColour = 0x203040;

struct Figures {
  double median = 0, max = 0;
  size_t count = 0;
};

Figures Summarise(std::vector<double> values) {
  Figures f;
  f.count = values.size();
  if (values.empty()) return f;
  std::sort(values.begin(), values.end());
  f.median = values[values.size() / 2];
  f.max = values.back();
  return f;
}

// The root's child that holds `window` (its frame under a reparenting window manager).
Window TopLevelOf(Display* display, Window window) {
  for (;;) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    if (parent == root) return window;
    window = parent;
  }
}

// The cover: the root's child named as the HUD names covers.
Window FindCover(Display* display) {
  Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (XQueryTree(display, root, &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count && !found; ++i) {
      char* name = nullptr;
      if (XFetchName(display, children[i], &name) && name) {
        if (std::string(name) == "avTableCover") found = children[i];
        XFree(name);
      }
    }
    if (children) XFree(children);
  }
  return found;
}

// Positions of the three windows among the root's children, bottom first; -1 when absent.
struct Stacking {
  int table = -1, cover = -1, other = -1;
};

Stacking ReadStacking(Display* display, Window tableFrame, Window cover, Window otherFrame) {
  Stacking s;
  Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, root, &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count; ++i) {
      if (children[i] == tableFrame) s.table = static_cast<int>(i);
      if (children[i] == cover) s.cover = static_cast<int>(i);
      if (children[i] == otherFrame) s.other = static_cast<int>(i);
    }
    if (children) XFree(children);
  }
  return s;
}

class Bench {
 public:
  bool Start(std::string* error) {
    if (!xtest::Server::Get().error().empty()) {
      *error = xtest::Server::Get().error();
      return false;
    }
    wm_ = std::make_unique<e2e::WindowManager>(e2e::WmKind::kOpenbox);
    if (!wm_->error().empty()) {
      *error = wm_->error();
      return false;
    }
    display_ = grabber_.display();
    if (!link_.Create(TrackerLinkConfig::ForHostMode(false, sandbox_.ChannelPrefix()), error)) return false;
    hud_ = std::make_unique<e2e::HudProcess>(sandbox_, "ArdentviewHud");
    link_.Send(OptionCommand("DataDirectory", sandbox_.Path("data").string()));
    link_.Send(MakeHudCommand(HUD_CMD_PING, 1.0, std::string("attach"), std::string()));
    if (!link_.WaitForCode(HUD_CMD_PING_REPLY, 20s)) {
      *error = "the HUD did not answer: " + hud_->Stderr();
      return false;
    }
    table_ = e2e::StartTestTable(0x2E7D32);
    if (table_->id() == 0) {
      *error = "no test table";
      return false;
    }
    link_.Send(CreateUpdater{.key = kKey,
                             .tableWindow = table_->id(),
                             .baseWidth = kTableW,
                             .baseHeight = kTableH,
                             .flags = kCoverFitWidth | kCoverFitHeight});
    link_.Send(CreateText{.id = 10, .textColour = 0xFFFFFFFF, .pointSize = 28, .text = "0"});
    link_.Send(CreateGroup{.id = 20, .backgroundColour = 0xFF000000 | kPanelColour, .members = {10}});
    link_.Send(ItemCommand(20, ITEM_CMD_POSITION, 0.0, 0.0));
    link_.Send(UpdaterCommand(kKey, HCMD_WUP_ADDITEM, 20u));
    link_.Send(UpdaterCommand(kKey, HCMD_WUP_SHOWITEM, 20u));
    link_.Send(UpdaterCommand(kKey, HCMD_WUP_REDRAW));
    if (!xtest::PumpUntil([&] { return (cover_ = FindCover(display_)) != 0; }, 10000)) {
      *error = "no cover";
      return false;
    }
    const Area client = Client();
    auto statistics = [&] { return e2e::StatisticsVisible(grabber_.Grab(Panel(client)), kPanelColour); };
    if (!xtest::PumpUntil(statistics, 10000)) {
      *error = "no statistics on the table";
      return false;
    }
    // Another window, over the table and active; then the table up again.
    other_ = e2e::StartTestTable(0x8E24AA);
    if (other_->id() == 0 || !e2e::ActivateWindow(table_->id()) || !xtest::PumpUntil(statistics, 10000)) {
      *error = "the table did not come back over the other window";
      return false;
    }
    tableFrame_ = TopLevelOf(display_, table_->id());
    otherFrame_ = TopLevelOf(display_, other_->id());
    return true;
  }

  ~Bench() {
    if (hud_) {
      link_.SendStop();
      hud_->WaitForExit(10s);
    }
  }

  // The render tick: a text changed every 2 ms reaches the screen once per tick.
  Figures Tick() {
    const Area panel = Panel(Client());
    std::vector<double> intervals;
    e2e::Shot last = grabber_.Grab(panel);
    auto lastChange = std::chrono::steady_clock::now();
    bool seenChange = false;
    auto nextText = std::chrono::steady_clock::now();
    int counter = 0;
    const auto start = std::chrono::steady_clock::now();
    while (MsSince(start) < 2000) {
      if (std::chrono::steady_clock::now() >= nextText) {
        link_.Send(ItemCommand(10, ITEM_CMD_TEXT, std::to_string(++counter % 10)));
        link_.Send(UpdaterCommand(kKey, HCMD_WUP_REDRAW));
        nextText += 2ms;
      }
      e2e::Shot shot = grabber_.Grab(panel);
      if (SamePixels(shot, last)) continue;
      const auto now = std::chrono::steady_clock::now();
      if (seenChange) intervals.push_back(std::chrono::duration<double, std::milli>(now - lastChange).count());
      seenChange = true;
      lastChange = now;
      last = std::move(shot);
    }
    return Summarise(intervals);
  }

  // Raise blink: the table raised by the window manager (wmctrl -a) while the
  // other window was active; time until the cover is above the frame again,
  // in the stacking order and on the screen (the table's colour showing
  // until the statistics show too).
  std::pair<Figures, Figures> RaiseBlink(int raises) {
    std::vector<double> stacked, seen;
    const Area client = Client();
    const int row = client.y + client.height / 2;
    const Area strip{client.x + 5, row, client.width / 2, 1};
    for (int i = 0; i < raises; ++i) {
      if (!e2e::ActivateWindow(other_->id())) continue;
      if (!xtest::PumpUntil([&] { return OtherOnTop(ReadStacking(display_, tableFrame_, cover_, otherFrame_)); }, 5000))
        continue;
      xtest::Pump(80);
      e2e::ChildProgram activate = e2e::WmctrlAsync({"-i", "-a", e2e::WindowArg(table_->id())});
      std::optional<std::chrono::steady_clock::time_point> raised, shown;
      bool stackDone = false, screenDone = false;
      const auto start = std::chrono::steady_clock::now();
      while (MsSince(start) < 1000 && !(stackDone && screenDone)) {
        const Stacking s = ReadStacking(display_, tableFrame_, cover_, otherFrame_);
        if (!raised && s.table > s.other) raised = std::chrono::steady_clock::now();
        if (raised && !stackDone && s.cover > s.table) {
          stacked.push_back(MsSince(*raised));
          stackDone = true;
        }
        const e2e::Shot shot = grabber_.Grab(strip);
        if (!shown && shot.At(strip.x, row) == 0x2E7D32) shown = std::chrono::steady_clock::now();
        if (shown && !screenDone && shot.Count(kPanelColour) >= 3) {
          seen.push_back(MsSince(*shown));
          screenDone = true;
        }
      }
      activate.Wait();
    }
    return {Summarise(stacked), Summarise(seen)};
  }

  // Drag trail: the table moved by `step` pixels every `stepMs` ms (about
  // 300 px/s), back and forth; the cover's distance from the client area just
  // before each step, in pixels.
  Figures DragTrail(int steps, int step, int stepMs) {
    std::vector<double> offsets;
    Area client = Client();
    int dx = step;
    int x = kTableX;
    auto next = std::chrono::steady_clock::now();
    for (int i = 0; i < steps; ++i) {
      if (i % 100 == 0 && i) dx = -dx;
      x += dx;
      XMoveWindow(display_, table_->id(), x, kTableY);
      XSync(display_, False);
      next += std::chrono::milliseconds(stepMs);
      std::this_thread::sleep_until(next);
      client = Client();
      Window child;
      int coverX = 0, coverY = 0;
      XTranslateCoordinates(display_, cover_, DefaultRootWindow(display_), 0, 0, &coverX, &coverY, &child);
      offsets.push_back(std::hypot(coverX - client.x, coverY - client.y));
    }
    return Summarise(offsets);
  }

 private:
  Area Client() {
    auto area = e2e::ClientArea(display_, table_->id());
    return area ? *area : Area{};
  }
  static Area Panel(const Area& client) {
    return {client.x + client.width / 2 - 30, client.y + client.height / 2 - 15, 60, 30};
  }
  static bool OtherOnTop(const Stacking& s) { return s.table >= 0 && s.other > s.table; }
  static bool SamePixels(const e2e::Shot& a, const e2e::Shot& b) {
    const Area& area = a.area();
    for (int y = area.y; y < area.y + area.height; ++y)
      for (int x = area.x; x < area.x + area.width; ++x)
        if (a.At(x, y) != b.At(x, y)) return false;
    return true;
  }

  e2e::Sandbox sandbox_;
  std::unique_ptr<e2e::WindowManager> wm_;
  e2e::ScreenGrabber grabber_;
  Display* display_ = nullptr;
  TrackerLink link_;
  std::unique_ptr<e2e::HudProcess> hud_;
  std::unique_ptr<xtest::TestTable> table_, other_;
  Window cover_ = 0, tableFrame_ = 0, otherFrame_ = 0;
};

void Print(const char* name, const Figures& f, const char* unit, const Figures& tick) {
  std::printf("%-34s median %7.1f %-2s  max %7.1f %-2s  (n=%zu)   | tick median %5.1f ms, max %5.1f ms (n=%zu)\n", name,
              f.median, unit, f.max, unit, f.count, tick.median, tick.max, tick.count);
}

}  // namespace

int main() {
  // The private server first: everything below connects to it.
  if (!xtest::Server::Get().error().empty()) {
    std::fprintf(stderr, "bench_desktop: %s\n", xtest::Server::Get().error().c_str());
    return 1;
  }
  Bench bench;
  std::string error;
  if (!bench.Start(&error)) {
    std::fprintf(stderr, "bench_desktop: %s\n", error.c_str());
    return 1;
  }
  const Figures tick = bench.Tick();
  const auto [stacked, seen] = bench.RaiseBlink(40);
  // 3 px every 10 ms: 300 px/s.
  const Figures trail = bench.DragTrail(400, 3, 10);
  std::printf("Covers under openbox (Xvfb); reference: the HUD's render tick in the same run\n");
  Print("raise blink, stacking order", stacked, "ms", tick);
  Print("raise blink, on the screen", seen, "ms", tick);
  Print("drag trail at 300 px/s", trail, "px", tick);
  return 0;
}
