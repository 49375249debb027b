// What lasts as long as a table's updater, as docs/protocol.md tells a
// tracker: the cover's overlap, read when the updater is created, and image
// popups, which only the user's clicks and the updater's end close.
#include <gtest/gtest.h>

#include <wx/image.h>

#include "core/bitmap_manager.h"
#include "core/hud_ipc_client.h"
#include "core/tracker_options.h"
#include "display/windows/window_popup.h"
#include "support/data_images.h"
#include "support/temp_tree.h"
#include "window_updater_fixture.h"
// Last: Xlib defines names the code above uses.
#include "support/gui_test.h"

using namespace updater_test;

namespace {

class UpdaterLifetime : public WindowUpdaterTest {
 protected:
  void TearDown() override {
    WindowUpdaterTest::TearDown();
    BitmapManager::Instance().Clear();
    ResetTrackerOptions();
  }
  // The table's client area {100, 50, 800, 600} grown by `overlap` on each side.
  static platform::ScreenRect Grown(int overlap) {
    return {100 - overlap, 50 - overlap, 800 + 2 * overlap, 600 + 2 * overlap};
  }
  // The fake window of the cover's popup `index`.
  platform::FakeOwnWindow* PopupWindow(WindowUpdaterHud& u, size_t index = 0) {
    return windows.Find(static_cast<const WindowPopup&>(*u.Cover()->popups().at(index)).WindowId());
  }
  void ClickPopup(WindowUpdaterHud& u) {
    platform::FakeOwnWindow* window = PopupWindow(u);
    ASSERT_NE(window, nullptr);
    for (auto action : {platform::PointerEvent::Action::Press, platform::PointerEvent::Action::Release}) {
      platform::PointerEvent event;
      event.action = action;
      event.button = 1;
      event.x = event.y = 1;
      window->SendPointer(event);
    }
  }
  // An image popup of a real image (one that cannot be had opens nothing).
  void OpenImagePopup(const char* place = "300,200") {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    WriteSolidImage(data_.Path("Images/Popups/chart.png"), 40, 30, 0x11AA77);
    SetDataDirectory(wxString::FromUTF8(data_.root()));
    WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_POPUPIMG, place, "Popups/chart.png"));
    gui.RunAll();
  }

  TempTree data_;
};

TEST_F(UpdaterLifetime, CoverOverlapIsReadWhenTheUpdaterIsCreated) {
  ApplyTrackerOption(OptionCommand("CoverOverlap", 10));
  WindowUpdaterHud::Ref u = Ready();
  ASSERT_NE(CoverWindow(*u), nullptr);
  EXPECT_EQ(CoverWindow(*u)->rect(), Grown(10));

  // A later value changes no open cover, not even when its table moves.
  ApplyTrackerOption(OptionCommand("CoverOverlap", 30));
  windows.tables[kTable].client.x += 5;
  windows.tables[kTable].window.x += 5;
  WindowUpdaterHud::UpdateAll();
  platform::ScreenRect moved = Grown(10);
  moved.x += 5;
  EXPECT_EQ(CoverWindow(*u)->rect(), moved);

  // The table's updater created again takes it.
  windows.tables[kTable].client.x -= 5;
  windows.tables[kTable].window.x -= 5;
  WindowUpdaterHud::command(CreateCmd(kKey));
  gui.RunAll();
  WindowUpdaterHud::UpdateAll();
  WindowUpdaterHud::Ref again = WindowUpdaterHud::Find(kKey);
  ASSERT_NE(again.get(), u.get());
  ASSERT_NE(CoverWindow(*again), nullptr);
  EXPECT_EQ(CoverWindow(*again)->rect(), Grown(30));
}

TEST_F(UpdaterLifetime, AnImagePopupOutlivesTheItemsAndClosesOnAClickOnIt) {
  // Text is drawn for real: the GUI library needs the test's X server.
  if (!wxtest::StartWxLibraryOnTestServer()) GTEST_SKIP() << "no X display";
  WindowUpdaterHud::Ref u = Ready(kCoverFitWidth | kCoverFitHeight, /*realChildren=*/true);
  auto panel = AddProbe(*u, 31, 0.0, 0.0, 3, 40, 20, false);
  OpenImagePopup();
  ASSERT_EQ(u->Cover()->popups().size(), 1u);

  // A click on a panel that opens no popup, the tracker's hides, removes and
  // redraws: the image stays.
  const wxPoint p = Centre(*u, *panel);
  Mouse(*u, kMouseLeftPress, p);
  Mouse(*u, kMouseClick, p);
  WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_HIDEITEM, 31u));
  WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_REMOVEITEM, kRemoveAllItems));
  WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_REDRAW));
  for (int i = 0; i < 3; ++i) WindowUpdaterHud::UpdateAll();
  ASSERT_EQ(u->Cover()->popups().size(), 1u) << "the tracker's commands closed the image popup";
  ASSERT_NE(PopupWindow(*u), nullptr);
  EXPECT_TRUE(PopupWindow(*u)->shown());

  ClickPopup(*u);
  EXPECT_TRUE(u->Cover()->popups().empty()) << "a click on the image popup left it open";
}

TEST_F(UpdaterLifetime, AClickOnTheCoverAfterAClickOpenedAPopupClosesImagePopupsToo) {
  if (!wxtest::StartWxLibraryOnTestServer()) GTEST_SKIP() << "no X display";
  WindowUpdaterHud::Ref u = Ready(kCoverFitWidth | kCoverFitHeight, /*realChildren=*/true);
  TableItemHud::command(CreateText{.id = 60, .pointSize = 14});
  auto panel = AddProbe(*u, 31, 0.0, 0.0, 3, 40, 20, false);
  panel->AddChild(GetItemRef(60));
  OpenImagePopup();
  const wxPoint p = Centre(*u, *panel);
  Mouse(*u, kMouseLeftPress, p);
  Mouse(*u, kMouseClick, p);
  ASSERT_EQ(u->Cover()->popups().size(), 2u) << "the click opened no popup";

  // The next click on the cover closes both; this one lands on no item.
  const wxPoint away(2, 2);
  Mouse(*u, kMouseLeftPress, away);
  Mouse(*u, kMouseClick, away);
  EXPECT_TRUE(u->Cover()->popups().empty());
}

TEST_F(UpdaterLifetime, TheUpdatersEndClosesItsImagePopups) {
  if (!wxtest::StartWxLibraryOnTestServer()) GTEST_SKIP() << "no X display";
  struct Case {
    const char* what;
    HudCommand end;
  };
  const Case cases[] = {{"destroy", UpdaterCommand(kKey, HCMD_WUP_DESTROY)}, {"second create", CreateCmd(kKey)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WindowUpdaterHud::Ref u = Ready(kCoverFitWidth | kCoverFitHeight, /*realChildren=*/true);
    OpenImagePopup();
    ASSERT_EQ(u->Cover()->popups().size(), 1u);
    const uint32_t popupWindow = static_cast<const WindowPopup&>(*u->Cover()->popups()[0]).WindowId();
    ASSERT_NE(windows.Find(popupWindow), nullptr);
    WindowUpdaterHud::command(c.end);
    gui.RunAll();
    WindowUpdaterHud::UpdateAll();
    EXPECT_EQ(windows.Find(popupWindow), nullptr) << "the image popup outlived its updater";
    ClearWindowUpdaters();
    WindowUpdaterHud::UpdateAll();
  }
}

}  // namespace
