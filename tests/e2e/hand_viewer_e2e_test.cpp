// The hand history viewer with the HUD's main frame in this process, a test
// table on a private X server and the tracker stand-in: hands arrive with
// window-updater sub-command 11, the viewer opens beside the table through
// the opener the program installs, follows the next hand, copies a hand back
// to the tracker and keeps its size when it closes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/log.h>
#include <wx/toplevel.h>

#include "app/hud_window_main.h"
#include "app/program_steps.h"
#include "core/hud_codes.h"
#include "dialogs/hands/hand_formatter_ctrl.h"
#include "dialogs/hands/hand_viewer.h"
#include "display/items/hand_viewer_link.h"
#include "display/items/table_item_hud_menu.h"
#include "display/updater/window_updater_hud.h"
#include "hud_process.h"
#include "support/wx_pump.h"
#include "support/wx_start.h"
#include "test_tracker.h"
#include "tracker/command_builder.h"

// Last: the X headers define macros (Bool) that the command headers use as names.
#include "support/x_test_server.h"

using namespace std::chrono_literals;

namespace e2e {
namespace {

constexpr uint32_t kKey = 0x51;

bool Pump(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  return wxtest::PumpUntil(done, timeout);
}

std::string Hand(int number) {
  return "<AV3Hand Site=\"S\">\n<HandInfo TableType=\"Cash\" Limit=\"$1/$2\" HandNo=\"" + std::to_string(number) +
         "\" TableName=\"Corvina II\"/>\n<Player name=\"Ann\" seat=\"1\" chips=\"50\" position=\"0\" winner=\"true\"/>"
         "\n<Winner player=\"Ann\" amount=\"" +
         std::to_string(number) + "\"/>\n</AV3Hand>";
}

HudCommand LastHand(int number) {
  // Hand number, board, hero cards, winners, hand record.
  return UpdaterCommand(kKey, HCMD_WUP_LASTHAND, std::to_string(number), "", "", "Ann:" + std::to_string(number),
                        Hand(number));
}

// What the flag menu's "Hand History Viewer" does: open the viewer for the
// table's hands through the installed opener and let it clear the item's
// reference under the item's lock when it closes.
HandViewerLink* OpenViewerLikeTheFlagMenu(const WindowUpdaterHud::Ref& updater) {
  SharedPtr<TableItemHudMenu> item = updater->GetMenuItem();
  HandViewerRequest request;
  request.handRecords = item->GetHandRecords();
  const wxRect table = updater->GetTableRect();
  request.tableRect = {table.x, table.y, table.width, table.height};
  request.tableWindow = updater->GetTableWindow();
  request.tableId = updater->GetKey();
  request.onClosed = [item](HandViewerLink* closed) {
    std::lock_guard<std::recursive_mutex> lock(item->Mutex());
    if (item->GetViewer() == closed) item->SetViewer(nullptr);
  };
  HandViewerLink* viewer = OpenHandViewer(request);
  item->SetViewer(viewer);
  return viewer;
}

TEST(HandViewerEndToEnd, HandsFromTheTrackerReachAnOpenViewer) {
  XTEST_REQUIRE_SERVER();
  xtest::TestTable table({"--geometry", "500x360+40+50"});
  ASSERT_NE(table.id(), 0u);
  Sandbox sandbox;
  setenv("HUD_CHANNEL_PREFIX", sandbox.ChannelPrefix().c_str(), 1);
  ASSERT_TRUE(wxtest::StartGuiApp());
  delete wxLog::SetActiveTarget(new wxLogStderr);
  RegisterWindowClassesStep();
  CreateItemTableStep();  // installs the viewer opener
  {
    TestTracker tracker(sandbox.ChannelPrefix(), false);
    new HudWindowMain();
    ASSERT_TRUE(Pump([&] { return tracker.Attached(); }, 10s));
    const std::string ini = sandbox.Path("hud.ini").string();
    tracker.SendOption("ConfigFile", ini);
    tracker.Send(CreateUpdater{.key = kKey,
                               .tableWindow = table.id(),
                               .baseWidth = 500,
                               .baseHeight = 360,
                               .flags = kUpdaterLastHand | kUpdaterTagHands | kUpdaterHandViewer});
    for (int hand = 1; hand <= 3; ++hand) tracker.Send(LastHand(hand));
    WindowUpdaterHud::Ref updater;
    auto handsKept = [&] {
      updater = WindowUpdaterHud::Find(kKey);
      if (!updater) return false;
      SharedPtr<TableItemHudMenu> item = updater->GetMenuItem();
      std::lock_guard<std::recursive_mutex> lock(item->Mutex());
      return item->GetHandRecords().size() == 3;
    };
    ASSERT_TRUE(Pump(handsKept, 10s));

    auto* viewer = dynamic_cast<wdShowHand*>(OpenViewerLikeTheFlagMenu(updater));
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(Pump([&] { return viewer->IsShownOnScreen(); }, 5s));
    const wxRect tableRect = updater->GetTableRect();
    EXPECT_EQ(viewer->GetPosition(), wxPoint(tableRect.GetRight() + 1, tableRect.y));
    EXPECT_EQ(viewer->GetTitle(), "Hands for Corvina II");
    EXPECT_EQ(viewer->Panel()->RecordOnDisplay(), wxString::FromUTF8(Hand(3)));

    tracker.Send(LastHand(4));
    ASSERT_TRUE(Pump([&] { return viewer->HandCount() == 4; }, 10s));
    EXPECT_EQ(viewer->Panel()->RecordOnDisplay(), wxString::FromUTF8(Hand(4)));
    EXPECT_TRUE(viewer->Panel()->PageOnDisplay().Contains("Ann wins 4 BB"));

    wxWindow* forum = viewer->Panel()->FindWindow(ID_HF_COPY_FORUM);
    ASSERT_NE(forum, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, ID_HF_COPY_FORUM);
    forum->GetEventHandler()->ProcessEvent(click);
    const std::optional<HudCommand> copy = tracker.WaitFor(HUD_CMD_COPY_HAND, 5s);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetByteArg(0), HUD_COPY_FORUM);
    EXPECT_EQ(copy->GetUtf8Arg(1), Hand(4));

    viewer->SetSize(610, 420);
    viewer->Close();
    EXPECT_EQ(updater->GetMenuItem()->GetViewer(), nullptr);
    std::ifstream in(ini);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("[HandHistoryViewer]"), std::string::npos) << text;
    EXPECT_NE(text.find("Size=610,420"), std::string::npos) << text;

    tracker.Send(LastHand(5));  // no viewer any more: kept by the item only
    tracker.SendStop();
    ASSERT_TRUE(Pump([] { return wxTopLevelWindows.IsEmpty(); }, 10s));
  }
  ClearWindowUpdatersStep();
  ClearItemTableStep();
  UnregisterWindowClassesStep();
  wxtest::StopGuiApp();
}

}  // namespace
}  // namespace e2e
