// The X11 window layer on a real (private Xvfb) server, next to hud-testtable.

#include "platform/x11_window_system.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>
#include <vector>

#include "platform/x11_errors.h"
#include "support/x_test_server.h"

namespace {

using platform::PointerEvent;
using platform::ScreenRect;

class RecordingListener : public platform::OwnWindowListener {
 public:
  void OnPointer(const PointerEvent& event) override { events.push_back(event); }
  void OnTimer(int timerId) override { timers.push_back(timerId); }
  std::vector<PointerEvent> events;
  std::vector<int> timers;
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
  ASSERT_TRUE(window->Push(reinterpret_cast<const uint8_t*>(pixels.data()), 200, 100, 200 * 4));
  window->Show();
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

}  // namespace
