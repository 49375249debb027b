// Image popups as the tracker asks for them (sub-command 19), opened through
// the updater's real child windows on the fake window system, with images
// from a data folder. The GUI library needs an X display (ctest runs under
// xvfb-run); skipped without.
#include <string>
#include <vector>

#include <wx/image.h>

#include "core/bitmap_manager.h"
#include "core/tracker_options.h"
#include "display/windows/window_popup.h"
#include "support/data_images.h"
#include "support/temp_tree.h"
#include "window_updater_fixture.h"
// Last: Xlib defines names the code above uses.
#include "support/gui_test.h"

using namespace updater_test;

namespace {

class ImagePopups : public WindowUpdaterTest {
 protected:
  void SetUp() override {
    if (!wxtest::StartWxLibraryOnTestServer()) GTEST_SKIP() << "no X display";
    WindowUpdaterTest::SetUp();
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    WriteSolidImage(data_.Path("Images/Popups/chart.png"), 40, 30, 0x11AA77);
    WriteSolidImage(data_.Path("Images/Popups/other.png"), 30, 20, 0x3366CC);
    SetDataDirectory(wxString::FromUTF8(data_.root()));
    updater_ = Ready(kCoverFitWidth | kCoverFitHeight, /*realChildren=*/true);
  }
  void TearDown() override {
    updater_ = nullptr;
    WindowUpdaterTest::TearDown();
    BitmapManager::Instance().Clear();
    ResetTrackerOptions();
  }

  void Popup(const std::string& at, const std::string& image) {
    WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_POPUPIMG, at, image));
  }
  std::vector<const WindowPopup*> Popups() const {
    std::vector<const WindowPopup*> popups;
    for (const auto& popup : updater_->Cover()->popups())
      popups.push_back(static_cast<const WindowPopup*>(popup.get()));
    return popups;
  }

  TempTree data_;
  WindowUpdaterHud::Ref updater_;
};

// Each image popup opens a window of its own, also at the point of an open
// one and with the same image, stacked in the order they came; an image that
// cannot be had opens nothing, not even an empty window.
TEST_F(ImagePopups, StackAtOnePointAndAMissingImageOpensNothing) {
  const struct {
    const char* what;
    std::vector<std::string> images;  // all at 300,200
    size_t popups;
  } cases[] = {
      {"the same image twice", {"Popups/chart.png", "Popups/chart.png"}, 2},
      {"another image", {"Popups/chart.png", "Popups/other.png"}, 2},
      {"three", {"Popups/other.png", "Popups/chart.png", "Popups/other.png"}, 3},
      {"a missing image", {"Popups/missing1.png"}, 0},
      {"a missing image between two", {"Popups/chart.png", "Popups/missing2.png", "Popups/chart.png"}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    for (const std::string& image : c.images) Popup("300,200", image);
    gui.RunAll();
    WindowUpdaterHud::UpdateAll();
    const std::vector<const WindowPopup*> popups = Popups();
    ASSERT_EQ(popups.size(), c.popups);
    EXPECT_EQ(windows.windows().size(), 1 + c.popups) << "the cover's window and one for each popup";
    uint32_t below = updater_->Cover()->WindowId();
    for (const WindowPopup* popup : popups) {
      const platform::FakeOwnWindow* window = windows.Find(popup->WindowId());
      ASSERT_NE(window, nullptr);
      EXPECT_TRUE(window->shown());
      EXPECT_EQ(wxPoint(window->rect().x, window->rect().y), wxPoint(300, 200));
      EXPECT_EQ(window->stackedAbove(), below) << "above the one opened before it";
      below = window->Id();
    }
    for (const std::string& image : c.images) {
      if (image.find("missing") == std::string::npos) continue;
      EXPECT_EQ(log.Count("Image not found: " + image), 1) << "the missing file is logged";
    }
    updater_->Cover()->DestroyAllPopups();
    updater_->Cover()->FreeClosedPopups();
  }
}

// Image popups that arrive between two ticks are restacked over their cover
// once, at the next tick, not each as it opens.
TEST_F(ImagePopups, OpenedBetweenTicksAreRestackedOnceAtTheTick) {
  for (int i = 0; i < 5; ++i) Popup(std::to_string(100 + 60 * i) + ",200", "Popups/chart.png");
  gui.RunAll();
  ASSERT_EQ(Popups().size(), 5u);
  std::vector<platform::FakeOwnWindow*> popupWindows;
  for (const WindowPopup* popup : Popups()) {
    popupWindows.push_back(windows.Find(popup->WindowId()));
    ASSERT_NE(popupWindows.back(), nullptr);
    EXPECT_EQ(popupWindows.back()->restackCalls, 0) << "restacked as it opened";
  }
  WindowUpdaterHud::UpdateAll();
  WindowUpdaterHud::UpdateAll();
  for (platform::FakeOwnWindow* w : popupWindows) EXPECT_EQ(w->restackCalls, 1);
}

}  // namespace
