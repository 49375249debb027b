// A real cover window over a hud-testtable window on a private Xvfb.

#include <gtest/gtest.h>

#include <cairo.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "display/render/picture_push.h"
#include "display/windows/table_window_classes.h"
#include "display/windows/window_cover.h"
#include "platform/x11_window_system.h"
#include "support/x_test_server.h"

namespace {

// Each test gets table window classes registered against the X11 window system before it and
// unregistered after it, so a WindowCover can be created; a missing private server stops the test
// before registration.
class CoverOnX11 : public testing::Test {
 protected:
  void SetUp() override {
    XTEST_REQUIRE_SERVER();
    std::string error;
    ASSERT_TRUE(RegisterTableWindowClasses(platform::CreateX11WindowSystem, &error)) << error;
  }
  void TearDown() override { UnregisterTableWindowClasses(); }
};

// Paints an opaque block at (x, y, w, h) of the cover's picture; the rest stays transparent.
void PushBlock(WindowCover& cover, int x, int y, int w, int h, double r, double g, double b) {
  // The surface takes the cover's layout size, so the block's coordinates are the cover's own
  // pixels rather than screen pixels.
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cover.layout().width, cover.layout().height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, r, g, b);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
  cairo_destroy(cr);
  PictureRefusals refusals;
  // The surface is released only after PushSurface returns, and any refusals it records are
  // dropped here.
  EXPECT_TRUE(PushSurface(cover.window(), surface, refusals));
  cairo_surface_destroy(surface);
}

TEST_F(CoverOnX11, ShowsPixelsPassesTransparentClicksAndRecordsOpaqueOnes) {
  xtest::TestTable table({"--geometry", "400x300+100+100", "--colour", "2E7D32"});
  ASSERT_NE(table.id(), 0u);
  WindowCover cover(table.id(), 400, 300, 0x3, CoverSettings{});
  ASSERT_TRUE(cover.Create());
  // Without a window manager the table sits exactly where its geometry asked, so the cover starts
  // on 100,100 400x300 before any tracking.
  EXPECT_EQ(cover.coverRect(), (platform::ScreenRect{100, 100, 400, 300}));
  cover.TrackTable();
  PushBlock(cover, 20, 20, 60, 40, 1.0, 0.0, 0.0);
  xtest::Pump(100);

  // The block at 20,20 60x40 spans screen 120..180 by 120..160 once offset by the table's 100,100,
  // so 140,140 lies inside it and 300,250 outside.
  EXPECT_EQ(xtest::WaitForPixel(140, 140, 0xFF0000u), 0xFF0000u) << "the cover's opaque block";
  EXPECT_EQ(xtest::WaitForPixel(300, 250, 0x2E7D32u), 0x2E7D32u) << "the table through transparent pixels";

  ASSERT_TRUE(xtest::Click(300, 250));
  auto click = table.WaitFor("click ", 10000);
  ASSERT_TRUE(click.has_value()) << "a click on a transparent pixel must reach the table";
  // Screen 300,250 minus the table's origin 100,100 gives the table-relative 200,150 it reports
  // for button 1.
  EXPECT_EQ(*click, "click 1 200 150");

  // xdotool's press and release come within 200 ms: a quick click, which the
  // click timer hands over 200 ms later.
  ASSERT_TRUE(xtest::Click(130, 150));
  std::vector<MouseEventRecord> events;
  // Batches are gathered across pumps because TakeMouseEvents hands over only what has arrived so
  // far; the wait ends once the delayed click record has come.
  ASSERT_TRUE(xtest::PumpUntil([&] {
    std::vector<MouseEventRecord> batch;
    cover.TakeMouseEvents(batch);
    events.insert(events.end(), batch.begin(), batch.end());
    return !events.empty() && events.back().kind == kMouseClick;
  }));
  std::vector<MouseEventRecord> buttons;
  for (const auto& e : events)
    if (e.kind != kMouseMove) buttons.push_back(e);
  // Moves are dropped since their number depends on the pointer's path; 130,150 minus the cover's
  // origin 100,100 gives 30,50 for each record.
  EXPECT_EQ(buttons, (std::vector<MouseEventRecord>{
                         {kMouseLeftPress, 30, 50, 0}, {kMouseLeftRelease, 30, 50, 0}, {kMouseClick, 30, 50, 0}}));
  table.Drain(200);
  EXPECT_TRUE(table.seen().empty()) << "the opaque click reached the table too";
}

TEST_F(CoverOnX11, FollowsTheTableAndGoesWithIt) {
  xtest::TestTable table({"--geometry", "400x300+100+100"});
  ASSERT_NE(table.id(), 0u);
  WindowCover cover(table.id(), 400, 300, 0x3, CoverSettings{});
  ASSERT_TRUE(cover.Create());
  cover.TrackTable();
  EXPECT_FALSE(cover.hidden());

  ASSERT_TRUE(table.Command("move 300 200"));
  // A pure move makes TrackTable return false and a resize makes it return true, so its result
  // reports a size change and not a position change.
  EXPECT_FALSE(cover.TrackTable());
  EXPECT_EQ(cover.coverRect(), (platform::ScreenRect{300, 200, 400, 300}));
  ASSERT_TRUE(table.Command("resize 200 150"));
  EXPECT_TRUE(cover.TrackTable());
  EXPECT_EQ(cover.coverRect(), (platform::ScreenRect{300, 200, 200, 150}));

  ASSERT_TRUE(table.Command("minimise"));
  cover.TrackTable();
  EXPECT_TRUE(cover.hidden());
  ASSERT_TRUE(table.Command("restore"));
  cover.TrackTable();
  EXPECT_FALSE(cover.hidden());

  // The id is kept beforehand because the cover no longer has a window once it has tracked the
  // closed table.
  const uint32_t coverId = cover.WindowId();
  ASSERT_TRUE(table.Command("close"));
  xtest::Pump(50);
  cover.TrackTable();
  EXPECT_FALSE(cover.HasWindow());
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  XSync(display, False);
  XWindowAttributes attributes;
  // Asking about a destroyed window raises BadWindow, and Xlib's default handler would end the
  // process; this handler ignores it so the call can simply fail.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  EXPECT_FALSE(XGetWindowAttributes(display, coverId, &attributes)) << "the cover window is gone";
  XCloseDisplay(display);
}

}  // namespace

namespace {

// Runs xcompmgr on the test's display while it lives.
class Compositor {
 public:
  Compositor() {
    // In the child, exec replaces the process; if it fails, _exit(127) leaves without running the
    // test's destructors or static cleanup.
    pid_ = fork();
    if (pid_ == 0) {
      execlp("xcompmgr", "xcompmgr", static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~Compositor() {
    // A failed fork leaves pid_ negative, so nothing is killed; otherwise the child is terminated
    // and reaped.
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  // Waits until the compositing manager owns its selection.
  bool WaitRunning() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    // Under EWMH, a compositing manager on screen 0 owns the _NET_WM_CM_S0 selection.
    const Atom selection = XInternAtom(display, "_NET_WM_CM_S0", False);
    const bool running = xtest::PumpUntil([&] { return XGetSelectionOwner(display, selection) != None; }, 10000);
    XCloseDisplay(display);
    return running;
  }

 private:
  pid_t pid_ = -1;
};

TEST_F(CoverOnX11, BlendsTranslucentPixelsUnderACompositingManager) {
  xtest::TestTable table({"--geometry", "300x200+100+100", "--colour", "00FF00"});
  ASSERT_NE(table.id(), 0u);
  Compositor compositor;
  if (!compositor.WaitRunning()) GTEST_SKIP() << "xcompmgr is not available";
  WindowCover cover(table.id(), 300, 200, 0x3, CoverSettings{});
  ASSERT_TRUE(cover.Create());
  cover.TrackTable();
  // Half-transparent red over the green table.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 300, 200);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgba(cr, 1.0, 0.0, 0.0, 0.5);
  // The 100x100 block covers screen 100..200 each way, so 150,150 falls inside it while 300,250
  // lies in the transparent rest of the 300x200 cover.
  cairo_rectangle(cr, 0, 0, 100, 100);
  cairo_fill(cr);
  cairo_destroy(cr);
  PictureRefusals refusals;
  ASSERT_TRUE(PushSurface(cover.window(), surface, refusals));
  cairo_surface_destroy(surface);

  // The compositing manager paints on its own schedule: wait for each picture.
  unsigned long pixel = 0;
  const bool blended = xtest::PumpUntil(
      [&] {
        pixel = xtest::ScreenPixel(150, 150);
        const unsigned long red = pixel >> 16 & 0xFF, green = pixel >> 8 & 0xFF;
        // Half red over pure green gives each channel about 0x80; the 0x60..0xA0 window allows for
        // rounding in the compositor's blend.
        return red > 0x60 && red < 0xA0 && green > 0x60 && green < 0xA0;
      },
      10000);
  EXPECT_TRUE(blended) << "translucent red over green, got " << std::hex << pixel;
  // The assignment inside the lambda keeps the last pixel read so the failure message can show it.
  const bool tableShows = xtest::PumpUntil([&] { return (pixel = xtest::ScreenPixel(300, 250)) == 0x00FF00u; }, 10000);
  EXPECT_TRUE(tableShows) << "the table where the cover is transparent, got " << std::hex << pixel;
  // With a compositor the window keeps its full size; input still follows alpha.
  ASSERT_TRUE(xtest::Click(300, 250));
  EXPECT_TRUE(table.WaitFor("click ", 10000).has_value()) << "the click on a transparent pixel";
}

}  // namespace
