// How a tracker gets things drawn, as docs/protocol.md tells it: the HUD
// program on a private X server, driven by the tracker stand-in over a
// hud-testtable window, and the screen read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "core/hud_codes.h"
#include "core/hud_command.h"
#include "tracker/command_builder.h"
// Last: Xlib defines Bool, which the command arguments use as a name.
#include "table_hud_test.h"

using namespace std::chrono_literals;

namespace e2e {
namespace {

constexpr uint32_t kKey = 1;
constexpr uint32_t kBlue = 0xFF1565C0, kGreen = 0xFF2E9D3A, kRed = 0xFFE02020;
// The table's centre on the screen, where the panels lie.
constexpr int kCx = kTableX + kTableW / 2, kCy = kTableY + kTableH / 2;

class DrawingEndToEnd : public TableHudTest {
 protected:
  void SetUp() override {
    TableHudTest::SetUp();
    if (SetUpFailed()) return;
    // A pointer over a panel would redraw the cover by itself.
    ASSERT_TRUE(Xdotool("mousemove 1 1"));
    CreateFittedHud(kKey);
    ASSERT_TRUE(xtest::PumpUntil([] { return MappedWindow("avTableCover").has_value(); }, 10000)) << "no cover";
    // A new cover draws once when it appears; what follows waits for a redraw.
    Settle();
  }

  // The HUD has taken every command sent so far, and its cover has had time
  // for several ticks.
  void Settle() {
    tracker_->SendPing(7.0, "settle", "");
    ASSERT_TRUE(tracker_->WaitFor(HUD_CMD_PING_REPLY, 5s)) << "no ping reply";
    xtest::Pump(300);
  }

  // Group `id` on a panel of `colour` at the table's centre, holding text
  // `textId`, added to the updater and shown; drawn at the next redraw.
  void ShowPanel(uint32_t id, uint32_t colour, uint32_t textId) {
    tracker_->Send(CreateText{.id = textId, .pointSize = 20});
    tracker_->Send(ItemCommand(textId, ITEM_CMD_TEXT, "VPIP 23"));
    tracker_->Send(CreateGroup{.id = id, .backgroundColour = colour, .members = {textId}});
    tracker_->Send(ItemCommand(id, ITEM_CMD_POSITION, 0.0, 0.0));
    tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_ADDITEM, id));
    tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_SHOWITEM, id));
  }

  void Redraw() { tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_REDRAW)); }
};

TEST_F(DrawingEndToEnd, ATextShowsOnlyInAGroupAndOnlyAfterARedraw) {
  // A text added and shown on its own, with a red box.
  tracker_->Send(CreateText{.id = 10, .backgroundColour = kRed, .noBackground = false, .pointSize = 28});
  tracker_->Send(ItemCommand(10, ITEM_CMD_TEXT, "alone"));
  tracker_->Send(ItemCommand(10, ITEM_CMD_POSITION, -0.5, 0.5));
  tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_ADDITEM, 10u));
  tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_SHOWITEM, 10u));
  ShowPanel(20, kBlue, 11);
  Settle();
  EXPECT_EQ(PixelsOverTable(kBlue), 0) << "a show reached the screen without a redraw";

  Redraw();
  ASSERT_TRUE(xtest::PumpUntil([] { return PixelsOverTable(kBlue) > 100; }, 10000)) << "no panel after the redraw";
  EXPECT_EQ(PixelsOverTable(kRed), 0) << "a text outside any group was drawn";

  tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_HIDEITEM, 20u));
  Settle();
  EXPECT_GT(PixelsOverTable(kBlue), 100) << "a hide reached the screen without a redraw";
  Redraw();
  EXPECT_TRUE(xtest::PumpUntil([] { return PixelsOverTable(kBlue) == 0; }, 10000)) << "the panel stayed";
}

// The list is front first: an item covers those added after it, and one
// removed and added again goes behind the rest.
TEST_F(DrawingEndToEnd, TheItemAddedFirstIsDrawnInFront) {
  ShowPanel(20, kBlue, 11);
  ShowPanel(21, kGreen, 12);  // the same panel, one place: wholly behind the first
  Redraw();
  ASSERT_TRUE(xtest::PumpUntil([] { return PixelsOverTable(kBlue) > 100; }, 10000)) << "no panel";
  EXPECT_EQ(PixelsOverTable(kGreen), 0) << "the panel added second came in front";

  tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_REMOVEITEM, 20u));
  tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_ADDITEM, 20u));
  tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_SHOWITEM, 20u));
  Redraw();
  ASSERT_TRUE(xtest::PumpUntil([] { return PixelsOverTable(kGreen) > 100; }, 10000))
      << "the re-added panel stayed in front";
  EXPECT_EQ(PixelsOverTable(kBlue), 0);
}

TEST_F(DrawingEndToEnd, MarkupInACreateIsStoredAndOnlyTheTextSubCommandReadsIt) {
  const std::string text = "{HANDNO:4711}Hand 4711";
  tracker_->Send(CreateText{.id = 10, .pointSize = 28, .text = text});
  tracker_->Send(CreateGroup{.id = 20, .backgroundColour = kBlue, .members = {10}});
  tracker_->Send(ItemCommand(20, ITEM_CMD_POSITION, 0.0, 0.0));
  tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_ADDITEM, 20u));
  tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_SHOWITEM, 20u));
  Redraw();
  ASSERT_TRUE(xtest::PumpUntil([] { return PixelsOverTable(kBlue) > 100; }, 10000)) << "no panel";
  ASSERT_TRUE(xtest::Click(kCx, kCy));
  EXPECT_FALSE(tracker_->WaitFor(HUD_CMD_TEXT_CLICKED, 1s)) << "a hand number in a create made the text clickable";

  tracker_->Send(ItemCommand(10, ITEM_CMD_TEXT, text));
  Redraw();
  Settle();
  // Away first: a synchronous move to where the pointer already is would
  // wait for a motion that never comes.
  ASSERT_TRUE(Xdotool("mousemove 1 1"));
  ASSERT_TRUE(xtest::Click(kCx, kCy));
  const auto clicked = tracker_->WaitFor(HUD_CMD_TEXT_CLICKED, 5s);
  ASSERT_TRUE(clicked) << "no code 12 after the text came with sub-command 44";
  EXPECT_EQ(clicked->GetUtf8Arg(0), "4711");
}

TEST_F(DrawingEndToEnd, ACreateOverAnItemsIdLeavesTheOldItemDrawnUntilItIsRemovedFirst) {
  ShowPanel(20, kBlue, 11);
  Redraw();
  ASSERT_TRUE(xtest::PumpUntil([] { return PixelsOverTable(kBlue) > 100; }, 10000)) << "no panel";

  // Created again while listed: the id now names the new group, which the
  // hide and the remove reach; the old one stays drawn.
  tracker_->Send(CreateGroup{.id = 20, .backgroundColour = kGreen, .members = {11}});
  tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_HIDEITEM, 20u));
  tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_REMOVEITEM, 20u));
  Redraw();
  Settle();
  EXPECT_GT(PixelsOverTable(kBlue), 100) << "the old group went, though no id reached it";
  tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_REMOVEITEM, kRemoveAllItems));
  Redraw();
  ASSERT_TRUE(xtest::PumpUntil([] { return PixelsOverTable(kBlue) == 0; }, 10000))
      << "removing every item left the old group";

  // Removed from the updater before it is created again: only the new one shows.
  ShowPanel(21, kBlue, 12);
  Redraw();
  ASSERT_TRUE(xtest::PumpUntil([] { return PixelsOverTable(kBlue) > 100; }, 10000)) << "no panel";
  tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_REMOVEITEM, 21u));
  ShowPanel(21, kGreen, 12);
  Redraw();
  EXPECT_TRUE(xtest::PumpUntil([] { return PixelsOverTable(kGreen) > 100 && PixelsOverTable(kBlue) == 0; }, 10000))
      << "the panel made again did not replace the old one";
}

TEST_F(DrawingEndToEnd, TheLayoutStartsLockedAndADragThenNeedsCtrl) {
  ShowPanel(20, kBlue, 11);
  Redraw();
  ASSERT_TRUE(xtest::PumpUntil([] { return PixelsOverTable(kBlue) > 100; }, 10000)) << "no panel";
  const auto drag = [](const std::string& key) {
    const std::string hold = key.empty() ? "" : " keydown " + key;
    const std::string release = key.empty() ? "" : " keyup " + key;
    return Xdotool("mousemove --sync " + std::to_string(kCx) + " " + std::to_string(kCy) + hold +
                   " mousedown 1 sleep 0.1 mousemove --sync " + std::to_string(kCx + 60) + " " +
                   std::to_string(kCy + 40) + " sleep 0.1 mouseup 1" + release);
  };
  ASSERT_TRUE(drag(""));
  EXPECT_FALSE(tracker_->WaitFor(HUD_CMD_ITEM_MOVED, 1s)) << "a plain drag moved a locked layout";

  ASSERT_TRUE(drag("ctrl"));
  const auto moved = tracker_->WaitFor(HUD_CMD_ITEM_MOVED, 5s);
  ASSERT_TRUE(moved) << "no code 11 after a Ctrl drag";
  EXPECT_EQ(moved->GetUIntArg(1), 20u);
  // The cover is the 600 x 400 table: 300 and 200 pixels per unit.
  EXPECT_NEAR(moved->GetDoubleArg(2), 60.0 / 300.0, 0.02);
  EXPECT_NEAR(moved->GetDoubleArg(3), 40.0 / 200.0, 0.02);
}

// A drag let go within 200 ms is a quick release, which waits to learn whether
// a double click follows; the drag does not wait with it. The panel stays
// where the button came up, and the tracker hears that place, though the
// pointer moves on at once.
TEST_F(DrawingEndToEnd, AQuickDragEndsWhereTheButtonCameUp) {
  ShowPanel(20, kBlue, 11);
  Redraw();
  ASSERT_TRUE(xtest::PumpUntil([] { return PixelsOverTable(kBlue) > 100; }, 10000)) << "no panel";
  const auto at = [](int dx, int dy) { return std::to_string(kCx + dx) + " " + std::to_string(kCy + dy); };
  const std::optional<ScreenPlace> before = CentreOverTable(kBlue);
  ASSERT_TRUE(before);
  // The pause lets a tick take the press and grab the pointer, as a hand is
  // slower than xdotool: the moves after the release then reach the cover.
  ASSERT_TRUE(Xdotool("mousemove --sync " + at(0, 0) + " keydown ctrl mousedown 1 sleep 0.05 mousemove --sync " +
                      at(60, 40) + " mouseup 1 mousemove --sync " + at(200, 120) + " keyup ctrl"));
  const auto moved = tracker_->WaitFor(HUD_CMD_ITEM_MOVED, 5s);
  ASSERT_TRUE(moved) << "no code 11 after the drag";
  EXPECT_EQ(moved->GetUIntArg(1), 20u);
  // The cover is the 600 x 400 table: 300 and 200 pixels per unit.
  EXPECT_NEAR(moved->GetDoubleArg(2), 60.0 / 300.0, 0.02);
  EXPECT_NEAR(moved->GetDoubleArg(3), 40.0 / 200.0, 0.02);
  EXPECT_FALSE(tracker_->WaitFor(HUD_CMD_ITEM_MOVED, 500ms)) << "the drag went on after its release";
  ScreenPlace after;
  EXPECT_TRUE(xtest::PumpUntil(
      [&] {
        after = CentreOverTable(kBlue).value_or(ScreenPlace{});
        return std::abs(after.x - before->x - 60) < 0.01 && std::abs(after.y - before->y - 40) < 0.01;
      },
      5000))
      << "the panel moved by " << after.x - before->x << ", " << after.y - before->y
      << ", not to where the button came up";
}

}  // namespace
}  // namespace e2e
