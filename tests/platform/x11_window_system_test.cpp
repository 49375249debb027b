// The X11 window layer on a real (private Xvfb) server, next to hud-testtable.

#include "platform/x11_window_system.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <signal.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/x11_errors.h"
#include "support/x_test_server.h"
// The private server's compositor and program helpers; after the X headers.
#include "support/window_manager.h"

namespace {

using platform::PointerEvent;
using platform::ScreenRect;

class RecordingListener : public platform::OwnWindowListener {
 public:
  void OnPointer(const PointerEvent& event) override { events.push_back(event); }
  void OnTimer(int timerId) override { timers.push_back(timerId); }
  void OnExposed(std::span<const ScreenRect> areas) override {
    exposures.insert(exposures.end(), areas.begin(), areas.end());
    if (answer) answer(areas);
  }
  std::vector<PointerEvent> events;
  std::vector<int> timers;
  std::vector<ScreenRect> exposures;
  // Pushes the lost parts again, as the HUD's windows do.
  std::function<void(std::span<const ScreenRect>)> answer;
};

std::unique_ptr<platform::WindowSystem> MakeSystem() {
  std::string error;
  auto system = platform::CreateX11WindowSystem(&error);
  EXPECT_NE(system, nullptr) << error;
  return system;
}

// A picture of `width` x `height` whose left half is opaque `argb`, right half transparent.
std::vector<uint32_t> HalfPicture(int width, int height, uint32_t argb) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width / 2; ++x) pixels[static_cast<size_t>(y * width + x)] = argb;
  return pixels;
}

TEST(X11Tables, FollowsATableWindow) {
  XTEST_REQUIRE_SERVER();
  xtest::TestTable table({"--geometry", "400x300+120+80"});
  ASSERT_NE(table.id(), 0u);
  auto system = MakeSystem();
  system->FollowTable(table.id());

  EXPECT_TRUE(system->TableExists(table.id()));
  EXPECT_FALSE(system->TableMinimised(table.id()));
  EXPECT_EQ(system->TableTitle(table.id()), "Tisch Zürich ♠ Nr. 1");
  EXPECT_EQ(system->TableClientRect(table.id()), (ScreenRect{120, 80, 400, 300}));
  // No window manager: the table is its own frame.
  EXPECT_EQ(system->TableFrame(table.id()), table.id());
  EXPECT_EQ(system->TableWindowRect(table.id()), (ScreenRect{120, 80, 400, 300}));

  ASSERT_TRUE(table.Command("move 200 150"));
  ASSERT_TRUE(table.Command("resize 500 320"));
  EXPECT_EQ(system->TableClientRect(table.id()), (ScreenRect{200, 150, 500, 320}));

  ASSERT_TRUE(table.Command("minimise"));
  EXPECT_TRUE(system->TableMinimised(table.id()));
  ASSERT_TRUE(table.Command("restore"));
  EXPECT_FALSE(system->TableMinimised(table.id()));

  ASSERT_TRUE(table.Command("close"));
  // DestroyNotify arrives through the GDK filter; after it the table is
  // known closed without asking the server.
  EXPECT_TRUE(xtest::PumpUntil([&] { return !system->TableExists(table.id()); }));
  EXPECT_FALSE(system->TableClientRect(table.id()).has_value());
  EXPECT_EQ(system->TableFrame(table.id()), 0u);
  EXPECT_EQ(system->TableTitle(table.id()), "");
}

// The shown window right above a table in the stacking order, our own
// windows left out, and its class.
TEST(X11Tables, FindsTheWindowAboveATableAndItsClass) {
  XTEST_REQUIRE_SERVER();
  xtest::TestTable table({"--geometry", "400x300+120+80"});
  ASSERT_NE(table.id(), 0u);
  auto system = MakeSystem();
  EXPECT_EQ(system->WindowAboveTable(table.id()), 0u);  // nothing above it yet

  xtest::TestTable toolbar({"--geometry", "100x40+130+90"});
  ASSERT_NE(toolbar.id(), 0u);
  RecordingListener listener;
  auto own = system->CreateOwnWindow({"avTableCover", "avTableCoverClass", "", {120, 80, 50, 50}}, &listener);
  ASSERT_TRUE(own);
  own->Show();
  ASSERT_TRUE(table.Command("raise"));
  ASSERT_TRUE(toolbar.Command("raise"));
  // Bottom to top: table, our window, toolbar. Our window is left out.
  own->RestackAbove(table.id());
  EXPECT_EQ(system->WindowAboveTable(table.id()), toolbar.id());
  EXPECT_EQ(system->WindowClassName(toolbar.id()), "HudTestTable");
  ASSERT_TRUE(toolbar.Command("minimise"));  // an unmapped window is not above anything
  EXPECT_EQ(system->WindowAboveTable(table.id()), 0u);
  EXPECT_EQ(system->WindowClassName(0), "");
}

TEST(X11Tables, UnknownWindowIsNotATable) {
  XTEST_REQUIRE_SERVER();
  auto system = MakeSystem();
  const uint32_t bogus = 0x1FFFFFF;  // never a client's window id on a fresh server
  system->FollowTable(bogus);
  EXPECT_FALSE(system->TableExists(bogus));
  EXPECT_FALSE(system->TableMinimised(bogus));
  EXPECT_FALSE(system->TableWindowRect(bogus).has_value());
}

TEST(X11OwnWindows, NamedOverrideRedirectAndNeverFocused) {
  XTEST_REQUIRE_SERVER();
  auto system = MakeSystem();
  RecordingListener listener;
  auto window = system->CreateOwnWindow({"avTableCover", "avTableCoverClass", "", {10, 20, 0, 99999}}, &listener);
  ASSERT_NE(window, nullptr);

  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  char* name = nullptr;
  ASSERT_TRUE(XFetchName(display, window->Id(), &name));
  EXPECT_STREQ(name, "avTableCover");
  XFree(name);
  XClassHint hint{};
  ASSERT_TRUE(XGetClassHint(display, window->Id(), &hint));
  EXPECT_STREQ(hint.res_class, "avTableCoverClass");
  XFree(hint.res_name);
  XFree(hint.res_class);
  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(display, window->Id(), &attributes));
  EXPECT_TRUE(attributes.override_redirect);
  EXPECT_EQ(attributes.depth, 32);
  // Sizes clamp to 1..16384.
  EXPECT_EQ(attributes.width, 1);
  EXPECT_EQ(attributes.height, 16384);
  XWMHints* hints = XGetWMHints(display, window->Id());
  ASSERT_NE(hints, nullptr);
  EXPECT_TRUE(hints->flags & InputHint);
  EXPECT_FALSE(hints->input);
  XFree(hints);
  XCloseDisplay(display);
}

TEST(X11OwnWindows, ShowsPixelsAndPassesClicksThroughTransparentOnes) {
  XTEST_REQUIRE_SERVER();
  xtest::TestTable table({"--geometry", "400x300+100+100", "--colour", "2E7D32"});
  ASSERT_NE(table.id(), 0u);
  auto system = MakeSystem();
  RecordingListener listener;
  auto window = system->CreateOwnWindow({"avTableCover", "avTableCoverClass", "", {100, 100, 200, 100}}, &listener);
  ASSERT_NE(window, nullptr);
  const auto pixels = HalfPicture(200, 100, 0xFFC02010u);
  window->Show();
  ASSERT_TRUE(window->Push(reinterpret_cast<const uint8_t*>(pixels.data()), 200, 100, 200 * 4));
  window->RestackAbove(table.id());
  xtest::Pump(100);

  EXPECT_EQ(xtest::WaitForPixel(150, 150, 0xC02010u), 0xC02010u);  // opaque half
  EXPECT_EQ(xtest::WaitForPixel(250, 150, 0x2E7D32u), 0x2E7D32u);  // transparent half shows the table

  ASSERT_TRUE(xtest::Click(250, 150));
  auto click = table.WaitFor("click ", 10000);
  ASSERT_TRUE(click.has_value());
  EXPECT_EQ(*click, "click 1 150 50");

  ASSERT_TRUE(xtest::Click(120, 130));
  ASSERT_TRUE(xtest::PumpUntil(
      [&] { return listener.events.size() >= 2 && listener.events.back().action == PointerEvent::Action::Release; }));
  const PointerEvent& press = listener.events[listener.events.size() - 2];
  EXPECT_EQ(press.action, PointerEvent::Action::Press);
  EXPECT_EQ(press.button, 1);
  EXPECT_EQ(press.x, 20);
  EXPECT_EQ(press.y, 30);
  EXPECT_EQ(press.rootX, 120);
  EXPECT_FALSE(press.control);
  EXPECT_LE(press.timeMs, listener.events.back().timeMs);
  table.Drain(200);
  EXPECT_TRUE(table.seen().empty()) << "the opaque click reached the table too";
}

TEST(X11OwnWindows, TimersFireOnceUnlessStopped) {
  XTEST_REQUIRE_SERVER();
  auto system = MakeSystem();
  RecordingListener listener;
  auto window = system->CreateOwnWindow({"t", "c", "", {0, 0, 10, 10}}, &listener);
  ASSERT_NE(window, nullptr);
  window->StartTimer(7, 20);
  window->StartTimer(8, 20);
  window->StopTimer(8);
  EXPECT_TRUE(xtest::PumpUntil([&] { return !listener.timers.empty(); }));
  xtest::Pump(80);
  EXPECT_EQ(listener.timers, std::vector<int>{7});
  // A timer still running when its window goes must not fire afterwards.
  window->StartTimer(9, 10);
  window.reset();
  xtest::Pump(60);
  EXPECT_EQ(listener.timers, std::vector<int>{7});
}

std::vector<std::string> g_xProblems;
void NoteXProblem(const std::string& text) { g_xProblems.push_back(text); }

// A window destroyed under us (as a refused pixmap would) makes X errors:
// the picture is refused, errors no trap catches are reported, and the
// program goes on instead of being ended by the toolkit's handler.
TEST(X11Errors, RefusedPicturesAndUntrappedErrorsDoNotEndTheProgram) {
  XTEST_REQUIRE_SERVER();
  ASSERT_TRUE(platform::InstallXErrorHandlers(NoteXProblem));
  auto system = MakeSystem();
  RecordingListener listener;
  auto window = system->CreateOwnWindow({"t", "c", "", {0, 0, 40, 20}}, &listener);
  ASSERT_NE(window, nullptr);
  std::vector<uint32_t> small = HalfPicture(40, 20, 0xFF336699);
  std::vector<uint32_t> large = HalfPicture(60, 30, 0xFF336699);
  auto bytes = [](const std::vector<uint32_t>& pixels) { return reinterpret_cast<const uint8_t*>(pixels.data()); };
  ASSERT_TRUE(window->Push(bytes(small), 40, 20, 160));

  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  XDestroyWindow(other, window->Id());
  XSync(other, False);
  XCloseDisplay(other);

  EXPECT_FALSE(window->Push(bytes(large), 60, 30, 240));  // a new pixmap for a window that is gone
  EXPECT_FALSE(window->Push(bytes(small), 40, 20, 160));
  EXPECT_TRUE(g_xProblems.empty()) << "trapped errors reached the process handler";
  // The window's errors are not the shared memory's: the next window still uses it.
  EXPECT_TRUE(platform::X11PushesThroughSharedMemory(*system));

  window->Show();  // not trapped: reported
  EXPECT_TRUE(xtest::PumpUntil([] { return !g_xProblems.empty(); }));
  ASSERT_FALSE(g_xProblems.empty());
  // Only the untrapped call's error: those of the refused pictures' clean-up
  // (not waited for) may arrive now too, and are let pass.
  EXPECT_EQ(g_xProblems.size(), 1u) << g_xProblems.back();
  EXPECT_EQ(g_xProblems[0].rfind("X error: BadWindow", 0), 0u) << g_xProblems[0];
  window.reset();
  xtest::Pump(50);
  EXPECT_GT(platform::XErrorCount(), 0u);
}

// A damage push goes out without waiting for the server: its answer comes at
// the window's next TakePictureAnswer, also when another trap's round trip
// read the errors first, and no handler sees the errors of a refused push,
// nor of one whose window went before its answer came.
TEST(X11Errors, DamagePushesAreAnsweredLaterAndTheirErrorsReachNoHandler) {
  XTEST_REQUIRE_SERVER();
  ASSERT_TRUE(platform::InstallXErrorHandlers(NoteXProblem));
  g_xProblems.clear();
  auto system = MakeSystem();
  RecordingListener listener;
  using Answer = platform::OwnWindow::PictureAnswer;
  std::vector<uint32_t> before = HalfPicture(40, 20, 0xFF336699);
  std::vector<uint32_t> after = HalfPicture(40, 20, 0xFF993366);
  auto bytes = [](const std::vector<uint32_t>& pixels) { return reinterpret_cast<const uint8_t*>(pixels.data()); };
  const std::vector<ScreenRect> damage{{0, 0, 10, 10}};
  auto window = system->CreateOwnWindow({"t", "c", "", {0, 0, 40, 20}}, &listener);
  auto gone = system->CreateOwnWindow({"t", "c", "", {0, 0, 40, 20}}, &listener);
  ASSERT_NE(window, nullptr);
  ASSERT_NE(gone, nullptr);
  ASSERT_TRUE(window->Push(bytes(before), 40, 20, 160));
  ASSERT_TRUE(gone->Push(bytes(before), 40, 20, 160));
  EXPECT_EQ(window->TakePictureAnswer(), Answer::kNone) << "a whole push is answered at once";

  ASSERT_TRUE(window->PushDamage(bytes(after), 40, 20, 160, damage));
  EXPECT_EQ(window->TakePictureAnswer(), Answer::kTaken);

  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  XDestroyWindow(other, window->Id());
  XDestroyWindow(other, gone->Id());
  XSync(other, False);
  XCloseDisplay(other);
  EXPECT_TRUE(window->PushDamage(bytes(before), 40, 20, 160, damage)) << "sent without waiting";
  EXPECT_TRUE(gone->PushDamage(bytes(before), 40, 20, 160, damage));
  gone.reset();
  EXPECT_EQ(system->TableTitle(window->Id()), "") << "a trapped round trip that reads the errors";
  EXPECT_EQ(window->TakePictureAnswer(), Answer::kRefused);
  EXPECT_EQ(window->TakePictureAnswer(), Answer::kNone) << "said once";
  xtest::Pump(50);
  EXPECT_TRUE(g_xProblems.empty()) << g_xProblems.front();
}

// The screen's pixels (RGB) of a rectangle, row by row.
std::vector<unsigned long> ScreenPixels(const ScreenRect& r) {
  std::vector<unsigned long> pixels;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return pixels;
  XImage* image = XGetImage(display, DefaultRootWindow(display), r.x, r.y, static_cast<unsigned>(r.width),
                            static_cast<unsigned>(r.height), AllPlanes, ZPixmap);
  if (image) {
    for (int y = 0; y < r.height; ++y)
      for (int x = 0; x < r.width; ++x) pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
    XDestroyImage(image);
  }
  XCloseDisplay(display);
  return pixels;
}

// A solid top-level window standing in for a table, on its own connection.
class PlainTable {
 public:
  PlainTable(const ScreenRect& r, unsigned long rgb) : display_(XOpenDisplay(nullptr)) {
    if (!display_) return;
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), r.x, r.y, static_cast<unsigned>(r.width),
                                  static_cast<unsigned>(r.height), 0, 0, rgb);
    XMapWindow(display_, window_);
    XSync(display_, False);
  }
  ~PlainTable() {
    if (display_) XCloseDisplay(display_);
  }
  uint32_t id() const { return static_cast<uint32_t>(window_); }
  void Paint(unsigned long rgb) {
    XSetWindowBackground(display_, window_, rgb);
    XClearWindow(display_, window_);
    XSync(display_, False);
  }

 private:
  Display* display_;
  Window window_ = 0;
};

// A picture with opaque and translucent blocks on a transparent ground.
std::vector<uint32_t> BlockPicture(int width, int height, uint32_t seed) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint32_t block = static_cast<uint32_t>((x / 16) * 7 + (y / 12) * 13) + seed;
      if (block % 3 == 0) continue;
      const uint32_t alpha = block % 3 == 1 ? 0xFFu : 0x80u;
      const uint32_t c = (block * 2654435761u) >> 8 & 0x7F7F7Fu;  // premultiplied: at most alpha
      pixels[static_cast<size_t>(y * width + x)] = alpha << 24 | (alpha == 0xFF ? c | 0x808080u : c);
    }
  return pixels;
}

const uint8_t* Bytes(const std::vector<uint32_t>& pixels) { return reinterpret_cast<const uint8_t*>(pixels.data()); }

// A window keeps no copy of its picture: what it loses (a picture pushed
// while it was hidden, a window shown again) it asks for, once, and shows
// when its listener pushes it; what a push painted after the loss is not
// asked for (shown and then pushed, or resized by a larger picture).
TEST(X11OwnWindows, AsksAgainForWhatItLost) {
  XTEST_REQUIRE_SERVER();
  PlainTable table({100, 500, 300, 200}, 0x2E7D32);
  auto system = MakeSystem();
  RecordingListener listener;
  auto window = system->CreateOwnWindow({"c", "c", "", {100, 500, 200, 100}}, &listener);
  ASSERT_NE(window, nullptr);
  auto pixels = HalfPicture(200, 100, 0xFFC02010u);
  int width = 200;
  listener.answer = [&](std::span<const ScreenRect> areas) {
    window->PushDamage(Bytes(pixels), width, 100, width * 4, areas);
  };
  // Without a compositing manager only the visible half is on the screen.
  const std::vector<ScreenRect> visible{{0, 0, 100, 100}};

  ASSERT_TRUE(window->Push(Bytes(pixels), 200, 100, 200 * 4));
  xtest::Pump(50);
  EXPECT_TRUE(listener.exposures.empty()) << "a hidden window loses nothing it showed";
  window->Show();
  EXPECT_TRUE(xtest::PumpUntil([&] { return !listener.exposures.empty(); }));
  EXPECT_EQ(listener.exposures, visible) << "the picture pushed while hidden";
  EXPECT_EQ(xtest::WaitForPixel(150, 550, 0xC02010u), 0xC02010u);
  EXPECT_EQ(xtest::WaitForPixel(250, 550, 0x2E7D32u), 0x2E7D32u);

  listener.exposures.clear();
  window->Hide();
  window->Show();
  EXPECT_TRUE(xtest::PumpUntil([&] { return !listener.exposures.empty(); }));
  EXPECT_EQ(listener.exposures, visible) << "shown again";
  EXPECT_EQ(xtest::WaitForPixel(150, 550, 0xC02010u), 0xC02010u);

  listener.exposures.clear();
  window->Hide();
  window->Show();
  pixels = HalfPicture(240, 100, 0xFF1020C0u);
  width = 240;
  ASSERT_TRUE(window->Push(Bytes(pixels), 240, 100, 240 * 4));
  EXPECT_EQ(xtest::WaitForPixel(150, 550, 0x1020C0u), 0x1020C0u);
  xtest::Pump(100);
  EXPECT_TRUE(listener.exposures.empty()) << "painted after it was shown and resized";

  // A damage push whose new pixels grow the cut in many pieces, in two
  // rectangles apart: the server tells what the cut uncovered by its
  // bounding box, which the push painted too.
  const std::vector<ScreenRect> damage{{130, 0, 40, 100}, {190, 0, 40, 100}};
  for (const ScreenRect& d : damage)
    for (int y = d.y; y < d.y + d.height; ++y)
      for (int x = d.x; x < d.x + d.width; ++x)
        if ((x / 2 + y / 2) % 2 == 0) pixels[static_cast<size_t>(y * 240 + x)] = 0xFF1020C0u;
  ASSERT_TRUE(window->PushDamage(Bytes(pixels), 240, 100, 240 * 4, damage));
  EXPECT_EQ(xtest::WaitForPixel(100 + 192, 500, 0x1020C0u), 0x1020C0u);
  xtest::Pump(100);
  EXPECT_TRUE(listener.exposures.empty()) << "what the push's own cut uncovered";
}

class X11Pushes : public testing::TestWithParam<bool> {};

// A picture pushed as damage over an older one looks on screen (pixels and
// the transparent parts cut out) exactly like the same picture pushed
// whole, and only the damage travels: pixels outside it are not read.
TEST_P(X11Pushes, DamagedPushLooksLikeAWholePush) {
  XTEST_REQUIRE_SERVER();
  const bool sharedMemory = GetParam();
  std::string error;
  auto system = platform::CreateX11WindowSystemWithOptions({.sharedMemory = sharedMemory}, &error);
  ASSERT_NE(system, nullptr) << error;
  ASSERT_EQ(platform::X11PushesThroughSharedMemory(*system), sharedMemory) << "Xvfb offers MIT-SHM";

  const int w = 200, h = 120;
  const ScreenRect damagedAt{40, 600, w, h};
  const ScreenRect wholeAt{300, 600, w, h};
  PlainTable table({0, 560, 600, 200}, 0x2E7D32);
  RecordingListener listener;
  auto damaged = system->CreateOwnWindow({"d", "c", "", damagedAt}, &listener);
  auto whole = system->CreateOwnWindow({"w", "c", "", wholeAt}, &listener);
  ASSERT_TRUE(damaged && whole);

  const std::vector<ScreenRect> damage{{-10, -10, 40, 30}, {50, 40, 70, 33}, {100, 60, 60, 20}, {190, 100, 50, 50}};
  const auto before = BlockPicture(w, h, 1);
  std::vector<uint32_t> after = before;
  const auto changed = BlockPicture(w, h, 2);
  for (const ScreenRect& d : damage)
    for (int y = std::max(d.y, 0); y < std::min(d.y + d.height, h); ++y)
      for (int x = std::max(d.x, 0); x < std::min(d.x + d.width, w); ++x)
        after[static_cast<size_t>(y * w + x)] = changed[static_cast<size_t>(y * w + x)];
  // What the damaged window is handed: right inside the damage, garbage outside.
  std::vector<uint32_t> handed(after.size(), 0xFFFF00FFu);
  for (const ScreenRect& d : damage)
    for (int y = std::max(d.y, 0); y < std::min(d.y + d.height, h); ++y)
      for (int x = std::max(d.x, 0); x < std::min(d.x + d.width, w); ++x)
        handed[static_cast<size_t>(y * w + x)] = after[static_cast<size_t>(y * w + x)];

  damaged->Show();
  ASSERT_TRUE(damaged->Push(Bytes(before), w, h, w * 4));
  ASSERT_TRUE(damaged->PushDamage(Bytes(handed), w, h, w * 4, damage));
  whole->Show();
  ASSERT_TRUE(whole->Push(Bytes(after), w, h, w * 4));
  xtest::Pump(100);
  ASSERT_EQ(platform::X11PushesThroughSharedMemory(*system), sharedMemory) << "the server refused our memory";

  const auto expected = ScreenPixels(wholeAt);
  ASSERT_EQ(expected.size(), static_cast<size_t>(w * h));
  EXPECT_GT(std::count(expected.begin(), expected.end(), 0x2E7D32u), w * h / 10) << "transparent parts show the table";
  const auto seen = ScreenPixels(damagedAt);
  ASSERT_EQ(seen.size(), expected.size());
  size_t differ = 0;
  for (size_t i = 0; i < seen.size(); ++i) differ += seen[i] != expected[i];
  EXPECT_EQ(differ, 0u) << "first at "
                        << (std::mismatch(seen.begin(), seen.end(), expected.begin()).first - seen.begin());

  // A whole picture of the same size with other transparent parts.
  ASSERT_TRUE(damaged->Push(Bytes(changed), w, h, w * 4));
  ASSERT_TRUE(whole->Push(Bytes(changed), w, h, w * 4));
  xtest::Pump(100);
  EXPECT_EQ(ScreenPixels(damagedAt), ScreenPixels(wholeAt));

  // A picture of another size is taken whole whatever the damage says.
  const auto larger = BlockPicture(w + 10, h, 3);
  ASSERT_TRUE(damaged->PushDamage(Bytes(larger), w + 10, h, (w + 10) * 4, std::vector<ScreenRect>{{0, 0, 1, 1}}));
  ASSERT_TRUE(whole->Push(Bytes(larger), w + 10, h, (w + 10) * 4));
  xtest::Pump(100);
  EXPECT_EQ(ScreenPixels({damagedAt.x, damagedAt.y, w + 10, h}), ScreenPixels({wholeAt.x, wholeAt.y, w + 10, h}));
}

// Many windows push through one segment that follows the biggest push, not
// the number of windows; the segment wraps many times and no window's
// picture is torn by a later push of another.
TEST(X11Pushes, WindowsShareOneSegmentSizedToThePushes) {
  XTEST_REQUIRE_SERVER();
  std::string error;
  auto shared = platform::CreateX11WindowSystemWithOptions({.sharedMemory = true}, &error);
  auto plain = platform::CreateX11WindowSystemWithOptions({.sharedMemory = false}, &error);
  ASSERT_TRUE(shared && plain) << error;
  ASSERT_TRUE(platform::X11PushesThroughSharedMemory(*shared)) << "Xvfb offers MIT-SHM";

  const int w = 200, h = 120, windows = 8;
  PlainTable table({0, 0, 1600, 2 * h + 20}, 0x2E7D32);
  RecordingListener listener;
  std::vector<std::unique_ptr<platform::OwnWindow>> viaSegment, viaConnection;
  std::vector<std::vector<uint32_t>> pictures;
  for (int i = 0; i < windows; ++i) {
    pictures.push_back(BlockPicture(w, h, static_cast<uint32_t>(i * 5 + 1)));
    viaSegment.push_back(shared->CreateOwnWindow({"s", "c", "", {i * w, 0, w, h}}, &listener));
    viaConnection.push_back(plain->CreateOwnWindow({"p", "c", "", {i * w, h + 10, w, h}}, &listener));
    ASSERT_TRUE(viaSegment.back() && viaConnection.back());
  }
  // Each window twice: a whole picture, then a damage of a third of it.
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < windows; ++i) {
      const std::vector<ScreenRect> third{{0, 0, w, h / 3}};
      const auto& p = pictures[static_cast<size_t>(i)];
      if (round == 0) {
        viaSegment[static_cast<size_t>(i)]->Show();
        viaConnection[static_cast<size_t>(i)]->Show();
        ASSERT_TRUE(viaSegment[static_cast<size_t>(i)]->Push(Bytes(p), w, h, w * 4));
        ASSERT_TRUE(viaConnection[static_cast<size_t>(i)]->Push(Bytes(p), w, h, w * 4));
      } else {
        ASSERT_TRUE(viaSegment[static_cast<size_t>(i)]->PushDamage(Bytes(p), w, h, w * 4, third));
        ASSERT_TRUE(viaConnection[static_cast<size_t>(i)]->PushDamage(Bytes(p), w, h, w * 4, third));
      }
    }
  xtest::Pump(150);
  const size_t onePicture = static_cast<size_t>(w) * h * 4;
  EXPECT_GT(platform::X11SharedPictureBytes(*shared), 0u);
  EXPECT_LT(platform::X11SharedPictureBytes(*shared), windows * onePicture / 2)
      << "one segment for all windows, not one picture's worth per window";
  for (int i = 0; i < windows; ++i)
    EXPECT_EQ(ScreenPixels({i * w, 0, w, h}), ScreenPixels({i * w, h + 10, w, h})) << "window " << i;
}

// The segment follows the largest picture of a live window: when that window
// goes or its picture shrinks, the segment goes with it, and the next push
// makes it of the size that push needs. A smaller window going changes nothing.
TEST(X11Pushes, TheSegmentShrinksWhenTheLargestPictureGoes) {
  XTEST_REQUIRE_SERVER();
  std::string error;
  auto system = platform::CreateX11WindowSystemWithOptions({.sharedMemory = true}, &error);
  ASSERT_TRUE(system) << error;
  ASSERT_TRUE(platform::X11PushesThroughSharedMemory(*system)) << "Xvfb offers MIT-SHM";
  const int largeW = 1200, largeH = 800, smallW = 200, smallH = 100;
  const auto large = BlockPicture(largeW, largeH, 1);
  const auto small = BlockPicture(smallW, smallH, 2);
  const auto smallAgain = BlockPicture(smallW, smallH, 3);
  const size_t ringForLarge = 4u << 20;    // 3,840,000 bytes, rounded up
  const size_t ringForSmall = 256u << 10;  // the least ring
  enum class Step { kLargeGoes, kLargeShrinks, kSmallGoes };
  const struct {
    const char* what;
    Step step;
    size_t ring;  // after the step and a push of the small window
  } cases[] = {
      {"the largest window goes", Step::kLargeGoes, ringForSmall},
      {"the largest picture shrinks", Step::kLargeShrinks, ringForSmall},
      {"a smaller window goes", Step::kSmallGoes, ringForLarge},
  };
  PlainTable table({0, 0, 1300, 1000}, 0x2E7D32);
  RecordingListener listener;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto largeWindow = system->CreateOwnWindow({"l", "c", "", {0, 0, largeW, largeH}}, &listener);
    auto smallWindow = system->CreateOwnWindow({"s", "c", "", {0, largeH + 10, smallW, smallH}}, &listener);
    auto otherSmall = system->CreateOwnWindow({"o", "c", "", {smallW + 10, largeH + 10, smallW, smallH}}, &listener);
    ASSERT_TRUE(largeWindow && smallWindow && otherSmall);
    smallWindow->Show();
    ASSERT_TRUE(largeWindow->Push(Bytes(large), largeW, largeH, largeW * 4));
    ASSERT_TRUE(smallWindow->Push(Bytes(small), smallW, smallH, smallW * 4));
    ASSERT_TRUE(otherSmall->Push(Bytes(small), smallW, smallH, smallW * 4));
    ASSERT_EQ(platform::X11SharedPictureBytes(*system), ringForLarge);
    if (c.step == Step::kLargeGoes) largeWindow.reset();
    if (c.step == Step::kLargeShrinks) {
      ASSERT_TRUE(largeWindow->Push(Bytes(small), smallW, smallH, smallW * 4));
    }
    if (c.step == Step::kSmallGoes) otherSmall.reset();
    ASSERT_TRUE(smallWindow->Push(Bytes(smallAgain), smallW, smallH, smallW * 4));
    EXPECT_EQ(platform::X11SharedPictureBytes(*system), c.ring);
    // The picture arrived whole, as it does for a window given it by the connection.
    auto plain = platform::CreateX11WindowSystemWithOptions({.sharedMemory = false}, &error);
    ASSERT_TRUE(plain) << error;
    auto reference = plain->CreateOwnWindow({"r", "c", "", {2 * smallW + 20, largeH + 10, smallW, smallH}}, &listener);
    ASSERT_TRUE(reference);
    reference->Show();
    ASSERT_TRUE(reference->Push(Bytes(smallAgain), smallW, smallH, smallW * 4));
    xtest::Pump(100);
    EXPECT_TRUE(platform::X11PushesThroughSharedMemory(*system));
    EXPECT_EQ(ScreenPixels({0, largeH + 10, smallW, smallH}),
              ScreenPixels({2 * smallW + 20, largeH + 10, smallW, smallH}));
  }
}

// A picture in the display's picture memory is read in place: it needs no
// ring (a window's picture that went through one no longer keeps it), it
// shows as the same picture pushed from the program's own memory does, and
// once WaitForReads has returned the memory may be drawn over without
// changing what the window shows. Memory that outlives its window system
// stays plain memory.
TEST(X11Pushes, PicturesInPictureMemoryAreReadInPlace) {
  XTEST_REQUIRE_SERVER();
  std::string error;
  auto system = platform::CreateX11WindowSystemWithOptions({.sharedMemory = true}, &error);
  auto plain = platform::CreateX11WindowSystemWithOptions({.sharedMemory = false}, &error);
  ASSERT_TRUE(system && plain) << error;
  const int w = 200, h = 120;
  const size_t bytes = static_cast<size_t>(w) * h * 4;
  PlainTable table({0, 0, 2 * w + 10, h}, 0x2E7D32);
  RecordingListener listener;
  auto inPlace = system->CreateOwnWindow({"m", "c", "", {0, 0, w, h}}, &listener);
  auto reference = plain->CreateOwnWindow({"r", "c", "", {w + 10, 0, w, h}}, &listener);
  ASSERT_TRUE(inPlace && reference);
  std::unique_ptr<platform::PictureMemory> memory = inPlace->NewPictureMemory(bytes);
  ASSERT_NE(memory, nullptr) << "Xvfb offers MIT-SHM";
  ASSERT_GE(memory->bytes(), bytes);
  EXPECT_EQ(std::count(memory->data(), memory->data() + bytes, 0), static_cast<std::ptrdiff_t>(bytes)) << "zeroed";

  const std::vector<ScreenRect> damage{{10, 10, 60, 40}, {120, 70, 70, 40}};
  const auto before = BlockPicture(w, h, 1);
  const auto after = BlockPicture(w, h, 2);
  inPlace->Show();
  ASSERT_TRUE(inPlace->Push(Bytes(after), w, h, w * 4));
  EXPECT_GT(platform::X11SharedPictureBytes(*system), 0u) << "through the ring";
  std::memcpy(memory->data(), before.data(), bytes);
  ASSERT_TRUE(inPlace->Push(memory->data(), w, h, w * 4));
  EXPECT_EQ(platform::X11SharedPictureBytes(*system), 0u) << "read in place: the ring went";
  memory->WaitForReads();
  std::memcpy(memory->data(), after.data(), bytes);
  ASSERT_TRUE(inPlace->PushDamage(memory->data(), w, h, w * 4, damage));
  memory->WaitForReads();
  std::fill_n(reinterpret_cast<uint32_t*>(memory->data()), bytes / 4, 0xFFFF00FFu);
  EXPECT_EQ(inPlace->TakePictureAnswer(), platform::OwnWindow::PictureAnswer::kTaken);

  std::vector<uint32_t> expected = before;
  for (const ScreenRect& d : damage)
    for (int y = d.y; y < d.y + d.height; ++y)
      for (int x = d.x; x < d.x + d.width; ++x)
        expected[static_cast<size_t>(y * w + x)] = after[static_cast<size_t>(y * w + x)];
  reference->Show();
  ASSERT_TRUE(reference->Push(Bytes(expected), w, h, w * 4));
  xtest::Pump(100);
  EXPECT_EQ(ScreenPixels({0, 0, w, h}), ScreenPixels({w + 10, 0, w, h}));

  inPlace.reset();
  system.reset();
  memory->data()[0] = 1;
  memory.reset();
}

INSTANTIATE_TEST_SUITE_P(Paths, X11Pushes, testing::Values(true, false), [](const testing::TestParamInfo<bool>& info) {
  return std::string(info.param ? "SharedMemory" : "PutImage");
});

// Someone owns the compositing selection.
bool CompositorRunning() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  const bool owned = e2e::SelectionOwner(display, "_NET_WM_CM_S0") != None;
  XCloseDisplay(display);
  return owned;
}

bool BoundingShaped(uint32_t window) {
  Display* display = XOpenDisplay(nullptr);
  int bounding = False, clip = False;  // Bool, which the helpers above undefine
  int bx, by, cx, cy;
  unsigned bw, bh, cw, ch;
  XShapeQueryExtents(display, window, &bounding, &bx, &by, &bw, &bh, &clip, &cx, &cy, &cw, &ch);
  XCloseDisplay(display);
  return bounding;
}

// A compositing manager that stops or starts while a window of ours is
// shown: without one the transparent pixels must be cut out at once (not at
// the next picture), or they turn black; with one the window is whole again,
// and asks for the parts the cut kept away (they hold no picture), which
// then show the table as it is now.
TEST(X11Compositor, ShapesFollowACompositorThatStopsAndStarts) {
  XTEST_REQUIRE_SERVER();
  ASSERT_FALSE(CompositorRunning());
  auto system = MakeSystem();
  PlainTable table({500, 100, 300, 200}, 0x2E7D32);
  RecordingListener listener, popupListener;
  auto window = system->CreateOwnWindow({"c", "c", "", {500, 100, 300, 200}}, &listener);
  auto popup = system->CreateOwnWindow({"p", "c", "", {520, 120, 100, 50}}, &popupListener);
  ASSERT_TRUE(window && popup);
  const auto pixels = HalfPicture(300, 200, 0xFFC02010u);
  const auto popupPixels = HalfPicture(100, 50, 0xFF1020C0u);
  listener.answer = [&](std::span<const ScreenRect> areas) {
    window->PushDamage(Bytes(pixels), 300, 200, 300 * 4, areas);
  };
  popupListener.answer = [&](std::span<const ScreenRect> areas) {
    popup->PushDamage(Bytes(popupPixels), 100, 50, 100 * 4, areas);
  };
  window->Show();
  popup->Show();
  ASSERT_TRUE(window->Push(Bytes(pixels), 300, 200, 300 * 4));
  ASSERT_TRUE(popup->Push(Bytes(popupPixels), 100, 50, 100 * 4));
  EXPECT_EQ(xtest::WaitForPixel(700, 200, 0x2E7D32u), 0x2E7D32u);
  EXPECT_TRUE(BoundingShaped(window->Id()));
  const unsigned long kRepainted = 0x6A1B9A;
  table.Paint(kRepainted);
  xtest::Pump(50);
  EXPECT_TRUE(listener.exposures.empty()) << "what a push painted is not asked for";

  for (int round = 0; round < 2; ++round) {
    e2e::Compositor compositor;
    if (!compositor.Start()) GTEST_SKIP() << "xcompmgr does not run";
    EXPECT_TRUE(xtest::PumpUntil([&] { return !BoundingShaped(window->Id()) && !BoundingShaped(popup->Id()); }))
        << "a compositor that starts shows the windows whole";
    EXPECT_TRUE(xtest::PumpUntil([&] { return !listener.exposures.empty(); })) << "the cut parts asked for";
    for (const ScreenRect& e : listener.exposures) EXPECT_GE(e.x, 150) << "the cut kept away the transparent half only";
    listener.exposures.clear();
    EXPECT_EQ(xtest::WaitForPixel(700, 200, kRepainted), kRepainted) << "blended by the compositor";
    EXPECT_EQ(xtest::WaitForPixel(550, 200, 0xC02010u), 0xC02010u);

    ASSERT_TRUE(compositor.Stop(SIGKILL));  // as a crash ends it
    // No new picture: the windows must be cut by themselves.
    EXPECT_EQ(xtest::WaitForPixel(700, 200, kRepainted), kRepainted) << "the table behind the transparent half";
    EXPECT_EQ(xtest::WaitForPixel(600, 150, 0xC02010u), 0xC02010u) << "the cover behind the popup's transparent half";
    EXPECT_EQ(xtest::WaitForPixel(540, 150, 0x1020C0u), 0x1020C0u);
    EXPECT_EQ(xtest::WaitForPixel(550, 200, 0xC02010u), 0xC02010u);
    EXPECT_TRUE(BoundingShaped(window->Id()));
  }
}

// Compositing managers with shadows on, as users run them: none may draw a
// shadow round a window of ours or darken the table under it.
class X11Shadows : public testing::TestWithParam<std::vector<std::string>> {};

TEST_P(X11Shadows, NoShadowOnOurWindows) {
  XTEST_REQUIRE_SERVER();
  ASSERT_FALSE(CompositorRunning());
  auto system = MakeSystem();
  PlainTable table({100, 100, 600, 400}, 0x2E7D32);
  RecordingListener listener;
  auto window = system->CreateOwnWindow({"s", "c", "", {250, 250, 200, 100}}, &listener);
  ASSERT_TRUE(window);
  const auto pixels = HalfPicture(200, 100, 0xFFC02010u);
  listener.answer = [&](std::span<const ScreenRect> areas) {
    window->PushDamage(Bytes(pixels), 200, 100, 200 * 4, areas);
  };
  window->Show();
  ASSERT_TRUE(window->Push(Bytes(pixels), 200, 100, 200 * 4));

  e2e::ChildProgram compositor(GetParam());
  if (!xtest::PumpUntil(CompositorRunning)) GTEST_SKIP() << GetParam()[0] << " does not run";
  EXPECT_TRUE(xtest::PumpUntil([&] { return !BoundingShaped(window->Id()); }));
  EXPECT_EQ(xtest::WaitForPixel(300, 300, 0xC02010u), 0xC02010u);
  xtest::Pump(300);  // fades and shadows have had their time
  // Round the window (a shadow is offset and blurred by some pixels) and under its transparent half.
  const std::vector<std::pair<int, int>> around{{240, 300}, {245, 245}, {300, 240}, {300, 358}, {460, 300},
                                                {455, 355}, {262, 362}, {400, 300}, {440, 340}};
  for (auto [x, y] : around) EXPECT_EQ(xtest::ScreenPixel(x, y), 0x2E7D32u) << "at " << x << "," << y;
}

std::string CompositorName(const testing::TestParamInfo<std::vector<std::string>>& info) {
  static const char* const kNames[] = {"XcompmgrShadows", "XcompmgrShadowsNoDocks", "PicomShadows"};
  return kNames[info.index];
}

INSTANTIATE_TEST_SUITE_P(Compositors, X11Shadows,
                         testing::Values(std::vector<std::string>{"xcompmgr", "-c"},
                                         std::vector<std::string>{"xcompmgr", "-C", "-c"},
                                         std::vector<std::string>{"picom", "--config", "/dev/null", "--shadow",
                                                                  "--backend", "xrender", "--no-fading-openclose"}),
                         CompositorName);

}  // namespace
