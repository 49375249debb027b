#pragma once
// In-process GUI tests: the GUI library started once per test program on the
// private X server with the hand-off to the GUI thread connected, a fixture
// that skips without an X server, the event pump, and reading the screen.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>

#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/log.h>

#include "core/gui_thread_executor.h"
#include "support/wx_pump.h"
#include "support/wx_start.h"
#include "support/x_test_server.h"

namespace wxtest {

// The GUI library alone, on the test process's private X server: for tests
// that draw text or use the GTK theme but open no application windows.
inline bool StartWxLibraryOnTestServer() { return ::xtest::Server::Get().error().empty() && StartWxLibrary(); }

// A GUI application started once per program on the private X server, with
// the image handlers, log lines on stderr (never a modal message box) and the
// GUI-thread hand-off connected as the program's main frame connects it.
// False when there is no X server. A hand-off connected later (a test's
// main frame, a FakeGuiExecutor) takes the executors while it lives.
inline bool StartGui() {
  if (!::xtest::Server::Get().error().empty()) return false;
  static const bool started = [] {
    if (!StartGuiApp()) return false;
    wxInitAllImageHandlers();
    delete wxLog::SetActiveTarget(new wxLogStderr);
    static wxEvtHandler executorHandler;
    executorHandler.Bind(HUD_EVT_EXECUTE, RunGuiExecutorEvent);
    static Connection queue = ConnectGuiExecutorQueue(&executorHandler);
    return true;
  }();
  return started;
}

// Starts the GUI (or skips the test) at the top of a test body or SetUp.
#define WXTEST_REQUIRE_GUI()                                                                      \
  do {                                                                                            \
    if (!::wxtest::StartGui()) GTEST_SKIP() << "no X server: " << ::xtest::Server::Get().error(); \
  } while (0)

// Runs the GUI events until `done` holds or `ms` pass.
inline bool PumpGui(const std::function<bool()>& done, int ms) {
  return PumpUntil(done, std::chrono::milliseconds(ms));
}
inline void PumpGuiFor(int ms) {
  PumpGui([] { return false; }, ms);
}

// How many pixels of each RGB colour a screen rectangle shows.
inline std::map<unsigned long, int> ScreenColours(const wxRect& rect) {
  std::map<unsigned long, int> counts;
  for (unsigned long pixel : ::xtest::ScreenPixels(rect.x, rect.y, rect.width, rect.height)) ++counts[pixel];
  return counts;
}

// A test that runs on the GUI application of StartGui, skipped without an X
// server; `Base`'s own set-up runs after the GUI started.
template <typename Base = testing::Test>
class GuiTestOn : public Base {
 protected:
  void SetUp() override {
    WXTEST_REQUIRE_GUI();
    Base::SetUp();
  }
};
using GuiTest = GuiTestOn<>;

}  // namespace wxtest
