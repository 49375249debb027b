// Popups and tooltips over a real table window: the HUD program on a private
// X server, driven by the tracker stand-in, over a hud-testtable window.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/hud_codes.h"
#include "tracker/command_builder.h"
// Last: Xlib defines Bool, which the command arguments use as a name.
#include "table_hud_test.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace e2e {
namespace {

constexpr uint32_t kKey = 1;
std::optional<TopWindow> MappedWindow(const std::string& title) {
  for (const TopWindow& w : WindowsNamed(title))
    if (w.mapped) return w;
  return std::nullopt;
}

class PopupsEndToEnd : public TableHudTest {
 protected:
  void WriteData(const fs::path& data) override {
    WriteMenuIcon(data);
    WriteSolidImage(data / "Images" / "Popups" / "chart.png", 40, 30, 0x11 / 255.0, 0xAA / 255.0, 0x77 / 255.0);
  }
  void SetUp() override {
    TableHudTest::SetUp();
    if (SetUpFailed()) return;
    CreateFittedHud(kKey);
    ASSERT_TRUE(xtest::PumpUntil([] { return MappedWindow("avTableCover").has_value(); }, 10000)) << "no cover";
  }

  // A player panel at the table's centre: group 20 ("Ann") with text 10, and
  // two popup pages, groups 40 "Stats" (large text) and 41 "Hands" (small).
  void PanelWithPopupRows(const char* tooltip = "") {
    tracker_->Send(CreateText{.id = 10, .pointSize = 16, .text = "Ann 23/18"});
    if (*tooltip) tracker_->Send(ItemCommand(10, ITEM_CMD_TOOLTIP, tooltip));
    tracker_->Send(CreateGroup{.id = 20, .name = "panel", .backgroundColour = 0xFF203040, .members = {10}});
    tracker_->Send(ItemCommand(20, ITEM_CMD_PLAYER, "Ann", 0u));
    tracker_->Send(CreateText{.id = 30, .pointSize = 28, .text = "VPIP 23 PFR 18 3B 7"});
    tracker_->Send(CreateText{.id = 31, .text = "hands 120"});
    tracker_->Send(CreateGroup{.id = 40, .name = "Stats", .backgroundColour = 0xFF402020, .members = {30}});
    tracker_->Send(CreateGroup{.id = 41, .name = "Hands", .backgroundColour = 0xFF204020, .members = {31}});
    tracker_->Send(ItemCommand(20, ITEM_CMD_ADD_CHILD, 40u));
    tracker_->Send(ItemCommand(20, ITEM_CMD_ADD_CHILD, 41u));
    tracker_->Send(ItemCommand(20, ITEM_CMD_POSITION, 0.0, 0.0));
    tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_ADDITEM, 20u));
    tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_SHOWITEM, 20u));
    tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_REDRAW));
    // A pixel of the panel's background near the table's centre.
    const auto find = [&] {
      for (int dy = -20; dy <= 20; dy += 2)
        for (int dx = -60; dx <= 60; dx += 2)
          if (xtest::ScreenPixel(kCx + dx, kCy + dy) == 0x203040u) {
            px_ = kCx + dx;
            py_ = kCy + dy;
            return true;
          }
      return false;
    };
    ASSERT_TRUE(xtest::PumpUntil(find, 10000)) << "no panel at the table's centre";
  }
  static constexpr int kCx = kTableX + kTableW / 2, kCy = kTableY + kTableH / 2;
  int px_ = 0, py_ = 0;  // on the panel
};

TEST_F(PopupsEndToEnd, AClickOpensATabbedPopupAboveTheCoverThatResizesAndDrags) {
  PanelWithPopupRows();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(xtest::Click(px_, py_));
  auto action = tracker_->WaitFor(HUD_CMD_TABLE_ACTION, 5s);
  ASSERT_TRUE(action) << "no table action for the popup";
  EXPECT_EQ(action->GetByteArg(0), TABLE_ACTION_GROUP_POPUP);
  EXPECT_EQ(action->GetUIntArg(1), kKey);
  EXPECT_EQ(action->GetUtf8Arg(2), "Ann");

  std::optional<TopWindow> popup;
  ASSERT_TRUE(xtest::PumpUntil([&] { return (popup = MappedWindow("Ardentview4TablePopup")).has_value(); }, 5000))
      << "no popup window";
  const std::optional<TopWindow> cover = MappedWindow("avTableCover");
  ASSERT_TRUE(cover);
  EXPECT_GT(popup->stackIndex, cover->stackIndex) << "the popup lies below the cover";
  EXPECT_EQ(popup->x, px_);
  EXPECT_EQ(popup->y, py_);
  table_->Drain(200);

  // The second tab is the first unselected (light) face right of the first tab.
  int tabX = -1;
  for (int x = popup->x + 6; x < popup->x + popup->width && tabX < 0; ++x)
    if (xtest::ScreenPixel(x, popup->y + 10) == 0xF0F0F0u) tabX = x;
  ASSERT_GT(tabX, 0) << "no second tab";
  const int firstHeight = popup->height;
  ASSERT_TRUE(xtest::Click(tabX + 4, popup->y + 10));
  ASSERT_TRUE(xtest::PumpUntil(
      [&] {
        popup = MappedWindow("Ardentview4TablePopup");
        return popup && popup->height < firstHeight;
      },
      5000))
      << "the small page did not shrink the popup";

  // CTRL with the left button drags it; no click reaches the page or the table.
  const int gx = popup->x + popup->width / 2, gy = popup->y + popup->height - 6;
  ASSERT_TRUE(Xdotool("mousemove --sync " + std::to_string(gx) + " " + std::to_string(gy) +
                      " keydown ctrl mousedown 1 sleep 0.1 mousemove --sync " + std::to_string(gx + 80) + " " +
                      std::to_string(gy + 50) + " sleep 0.1 mouseup 1 keyup ctrl"));
  const int startX = popup->x, startY = popup->y;
  EXPECT_TRUE(xtest::PumpUntil(
      [&] {
        popup = MappedWindow("Ardentview4TablePopup");
        return popup && popup->x == startX + 80 && popup->y == startY + 50;
      },
      5000))
      << "the popup did not follow the drag";
  table_->Drain(200);
  for (const std::string& line : table_->seen()) EXPECT_NE(line.rfind("click ", 0), 0u) << "the table got " << line;
}

TEST_F(PopupsEndToEnd, SubCommand19OpensAnImagePopupAtThePoint) {
  tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_POPUPIMG, "450,320", "Popups/chart.png"));
  std::optional<TopWindow> popup;
  ASSERT_TRUE(xtest::PumpUntil([&] { return (popup = MappedWindow("Ardentview4TablePopup")).has_value(); }, 5000))
      << "no image popup";
  EXPECT_EQ(popup->x, 450);
  EXPECT_EQ(popup->y, 320);
  EXPECT_EQ(xtest::WaitForPixel(450 + 20, 320 + 15, 0x11AA77u), 0x11AA77u) << "the image in the popup";
}

TEST_F(PopupsEndToEnd, ATooltipShowsAfterAboutThreeQuartersOfASecondAndGoesWithThePointer) {
  PanelWithPopupRows("VPIP 23;PFR 18");
  if (HasFatalFailure()) return;
  // Onto the statistic's text: the panel's middle row.
  ASSERT_TRUE(Xdotool("mousemove --sync " + std::to_string(kTableX + 10) + " " + std::to_string(kCy)));
  ASSERT_TRUE(Xdotool("mousemove --sync " + std::to_string(kCx) + " " + std::to_string(kCy)));
  const auto arrived = std::chrono::steady_clock::now();
  std::optional<TopWindow> tooltip;
  ASSERT_TRUE(xtest::PumpUntil([&] { return (tooltip = MappedWindow("Ardentview3TableTooltip")).has_value(); }, 5000))
      << "no tooltip";
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - arrived).count();
  std::printf("tooltip shown after %.0f ms\n", ms);
  EXPECT_GE(ms, 700);
  EXPECT_GT(tooltip->y, kCy) << "below the pointer";
  xtest::Pump(100);
  EXPECT_EQ(xtest::ScreenPixel(tooltip->x, tooltip->y), 0x000000u) << "dark outline";
  EXPECT_EQ(xtest::ScreenPixel(tooltip->x + 1, tooltip->y + 1), 0xFFFFFFu) << "white box";

  ASSERT_TRUE(Xdotool("mousemove --sync " + std::to_string(kTableX + 20) + " " + std::to_string(kTableY + 20)));
  EXPECT_TRUE(xtest::PumpUntil([] { return !MappedWindow("Ardentview3TableTooltip").has_value(); }, 5000))
      << "the tooltip stayed after the pointer left";
}

}  // namespace
}  // namespace e2e
