// What lasts as long as a table's updater, as docs/protocol.md tells a
// tracker: the cover's overlap, read when the updater is created, image
// popups, which only the user's clicks and the updater's end close, what a
// second create starts without, and what a closed table leaves alive.
#include <gtest/gtest.h>

#include <wx/image.h>

#include "core/bitmap_manager.h"
#include "core/hud_ipc_client.h"
#include "core/tracker_options.h"
#include "display/items/table_item_hud_menu.h"
#include "display/menus/flag_menu.h"
#include "display/menus/hud_tag_manager.h"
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

HudCommand LastHand(const char* number) {
  return UpdaterCommand(kKey, HCMD_WUP_LASTHAND, number, "", "", "Ann:3", std::string("<hand ") + number + "/>");
}

// The flag menu of the table's updater as a click on its icon builds it.
MenuModel FlagMenuOf(const WindowUpdaterHud::Ref& u) {
  FlagMenuState state;
  state.key = kKey;
  state.updaterFlags = u->GetFlags();
  state.item = u->GetMenuItem();
  state.table = u;
  const SharedArray<RecentHandEntry> recent = u->GetMenuItem()->GetRecentHands();
  state.recentHands.assign(recent.begin(), recent.end());
  return BuildFlagMenu(state);
}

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

// A second create makes a new HUD for the table: the old one's viewer closes,
// and the new one starts without the table's hands, so "Hand History Viewer"
// opens nothing until the tracker sends them again; the tags the user put on
// a hand are kept by the updater key and show again with it.
TEST_F(UpdaterLifetime, ASecondCreateStartsAfreshWithoutTheTablesHands) {
  const uint32_t flags = kCoverFitWidth | kCoverFitHeight | kUpdaterHandViewer | kUpdaterTagHands;
  HudTagManager::Instance().LoadTags(MakeHudCommand(HUD_CMD_TAGS, HUD_TAGS_MARKER, int32_t{1}, "Bluff", ""));
  ViewerProbe viewer;
  {
    WindowUpdaterHud::Ref old = Ready(flags);
    WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_PROFILE, "Tight", uint32_t{kIconReplayer}));
    WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_MUCKED, true));
    WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_SHOWHUD, false));
    WindowUpdaterHud::command(LastHand("101"));
    HudTagManager::Instance().ToggleTag(kKey, "101", "Bluff");
    old->GetMenuItem()->SetPendingTag("Bluff");
    old->GetMenuItem()->SetViewer(&viewer);
  }
  WindowUpdaterHud::command(CreateCmd(kKey, flags));
  gui.RunAll();
  WindowUpdaterHud::UpdateAll();
  EXPECT_EQ(viewer.closeRequests, 1) << "the replaced HUD's viewer stayed open";

  WindowUpdaterHud::Ref u = WindowUpdaterHud::Find(kKey);
  ASSERT_TRUE(u);
  const SharedPtr<TableItemHudMenu> icon = u->GetMenuItem();
  EXPECT_EQ(u->Items().size(), 3u) << "only the HUD's own items";
  EXPECT_TRUE(icon->GetHandRecords().empty());
  EXPECT_EQ(icon->GetRecentHands().size(), 0);
  EXPECT_EQ(icon->GetPendingTag(), "");
  EXPECT_EQ(icon->GetProfile(), "Default");
  EXPECT_EQ(icon->GetIconState(), kIconMain);
  EXPECT_EQ(icon->GetTooltipText(), "");
  EXPECT_TRUE(u->IsHudShown());
  EXPECT_FALSE(u->IsMucked());

  std::vector<HandViewerRequest> requests;
  SetHandViewerOpener([&](const HandViewerRequest& r) -> HandViewerLink* {
    requests.push_back(r);
    return nullptr;
  });
  {
    LogCapture log;
    ASSERT_TRUE(FlagMenuOf(u).Choose(kIdHandHistoryViewer));
    EXPECT_TRUE(requests.empty()) << "a viewer opened without hands";
    EXPECT_EQ(log.Count("Unable to launch hand window due to no histories passed in"), 1);
  }
  // Sent again, the hand is back, with the user's tag and without the pending one.
  WindowUpdaterHud::command(LastHand("101"));
  const MenuModel menu = FlagMenuOf(u);
  const MenuEntry* tag = menu.Find(10663);  // "Bluff" in the hand's submenu
  ASSERT_NE(tag, nullptr);
  EXPECT_TRUE(tag->checked);
  ASSERT_TRUE(menu.Choose(kIdHandHistoryViewer));
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].handRecords.size(), 1u);
  SetHandViewerOpener(nullptr);
  HudTagManager::Instance().Clear();
}

// A table whose window closes loses its cover, and the tracker hears nothing:
// the updater lives on, its hands still reach an open viewer, which stays
// open until the tracker destroys the updater.
TEST_F(UpdaterLifetime, AClosedTableLosesOnlyItsCoverAndTheTrackerHearsNothing) {
  ViewerProbe viewer;
  WindowUpdaterHud::Ref u = Ready();
  u->GetMenuItem()->SetViewer(&viewer);
  {
    LogCapture log;
    windows.tables[kTable].exists = false;
    WindowUpdaterHud::UpdateAll();
    EXPECT_TRUE(windows.windows().empty());
    EXPECT_EQ(log.Count("[WindowCover] Table Closed: cover = 0x"), 1);
  }
  EXPECT_TRUE(sent.Empty());
  EXPECT_EQ(WindowUpdaterHud::Find(kKey), u);
  WindowUpdaterHud::command(LastHand("7"));
  EXPECT_EQ(viewer.hands, std::vector<wxString>{"<hand 7/>"});
  for (int tick = 0; tick < 3; ++tick) WindowUpdaterHud::UpdateAll();
  EXPECT_EQ(viewer.closeRequests, 0);
  EXPECT_TRUE(sent.Empty());

  u.reset();
  WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_DESTROY));
  WindowUpdaterHud::UpdateAll();
  EXPECT_EQ(viewer.closeRequests, 1);
}

}  // namespace
