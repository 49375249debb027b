#pragma once
#include "support/wx_pump.h"
// The GUI library started once per test program on the private X server,
// with the GUI-thread hand-off connected, and helpers to run the event loop,
// read screen pixels and write solid-colour card images.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include "core/gui_thread_executor.h"
#include "hand_test_support.h"
#include "support/x_test_server.h"

namespace hands_test {

// Starts the GUI library once; false when there is no X server.
inline bool StartGui() {
  if (!::xtest::Server::Get().error().empty()) return false;
  static const bool started = [] {
    setenv("GDK_BACKEND", "x11", 1);
    static int argc = 1;
    static char name[] = "dialogs_tests";
    static char* argv[] = {name, nullptr};
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) return false;
    wxInitAllImageHandlers();
    delete wxLog::SetActiveTarget(new wxLogStderr);  // never a modal message box
    static wxEvtHandler executorHandler;
    executorHandler.Bind(HUD_EVT_EXECUTE, RunGuiExecutorEvent);
    static Connection queue = ConnectGuiExecutorQueue(&executorHandler);
    return true;
  }();
  return started;
}

// Runs the GUI events until `done` holds or `ms` pass.
inline bool PumpGui(const std::function<bool()>& done, int ms) {
  return wxtest::PumpUntil(done, std::chrono::milliseconds(ms));
}
inline void PumpGuiFor(int ms) {
  PumpGui([] { return false; }, ms);
}

// How many pixels of each RGB colour a screen rectangle shows.
inline std::map<unsigned long, int> ScreenColours(const wxRect& rect) {
  std::map<unsigned long, int> counts;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return counts;
  XImage* image = XGetImage(display, DefaultRootWindow(display), rect.x, rect.y, static_cast<unsigned>(rect.width),
                            static_cast<unsigned>(rect.height), AllPlanes, ZPixmap);
  if (image) {
    for (int y = 0; y < rect.height; ++y)
      for (int x = 0; x < rect.width; ++x) ++counts[XGetPixel(image, x, y) & 0xFFFFFF];
    XDestroyImage(image);
  }
  XCloseDisplay(display);
  return counts;
}

// A card image of one colour.
inline void WriteCardImage(const std::string& path, unsigned long rgb) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  wxImage image(14, 20);
  image.SetRGB(wxRect(0, 0, 14, 20), (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
  image.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
}

class GuiHandTest : public HandSettingsTest {
 protected:
  void SetUp() override {
    if (!StartGui()) GTEST_SKIP() << "no X server";
    HandSettingsTest::SetUp();
  }
};

}  // namespace hands_test
