// Popups and tooltips over a real table window: the HUD program on a private
// X server, driven by the tracker stand-in, over a hud-testtable window.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/hud_codes.h"
#include "support/image_headers.h"
#include "support/window_manager.h"
#include "tracker/command_builder.h"
// Last: Xlib defines Bool, which the command arguments use as a name.
#include "table_hud_test.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace e2e {
namespace {

constexpr uint32_t kKey = 1;

class PopupsEndToEnd : public TableHudTest {
 protected:
  // With a settings file named (a fixture's constructor sets
  // `withConfigFile_`), the layout is unlocked.
  void WriteData(const fs::path& data) override {
    WriteMenuIcon(data);
    WriteSolidImage(data / "Images" / "Popups" / "chart.png", 40, 30, 0x11 / 255.0, 0xAA / 255.0, 0x77 / 255.0);
    if (withConfigFile_) {
      std::ofstream ini(sandbox_.Path("hud.ini"));
      ini << "[HudMenu]\nLocked=N\n";
    }
  }
  void SetUp() override {
    TableHudTest::SetUp();
    if (SetUpFailed()) return;
    displayOwner_.reset(display_ = XOpenDisplay(nullptr));
    ASSERT_NE(display_, nullptr);
    CreateFittedHud(kKey);
    ASSERT_TRUE(xtest::PumpUntil([] { return MappedWindow("avTableCover").has_value(); }, 10000)) << "no cover";
    // A window manager's frame moves the table's area off its asked place.
    if (auto client = ClientArea(display_, table_->id())) {
      cx_ = client->x + client->width / 2;
      cy_ = client->y + client->height / 2;
    }
  }

  // A player panel at the table's centre: group 20 ("Ann") with text 10, and
  // two popup pages, groups 40 "Stats" (large text) and 41 "Hands" (small).
  void PanelWithPopupRows(const char* tooltip = "") {
    tracker_->Send(CreateText{.id = 30, .pointSize = 28, .text = "VPIP 23 PFR 18 3B 7"});
    tracker_->Send(CreateText{.id = 31, .text = "hands 120"});
    tracker_->Send(CreateGroup{.id = 40, .name = "Stats", .backgroundColour = 0xFF402020, .members = {30}});
    tracker_->Send(CreateGroup{.id = 41, .name = "Hands", .backgroundColour = 0xFF204020, .members = {31}});
    Panel({ItemCommand(20, ITEM_CMD_ADD_CHILD, 40u), ItemCommand(20, ITEM_CMD_ADD_CHILD, 41u)}, tooltip);
  }
  // The panel, group 20 ("Ann") with text 10, given its popup rows by `rows`.
  void Panel(const std::vector<HudCommand>& rows, const char* tooltip = "") {
    tracker_->Send(CreateText{.id = 10, .pointSize = 16, .text = "Ann 23/18"});
    if (*tooltip) tracker_->Send(ItemCommand(10, ITEM_CMD_TOOLTIP, tooltip));
    tracker_->Send(CreateGroup{.id = 20, .name = "panel", .backgroundColour = 0xFF203040, .members = {10}});
    tracker_->Send(ItemCommand(20, ITEM_CMD_PLAYER, "Ann", 0u));
    for (const HudCommand& row : rows) tracker_->Send(row);
    tracker_->Send(ItemCommand(20, ITEM_CMD_POSITION, panelX_, panelY_));
    tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_ADDITEM, 20u));
    tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_SHOWITEM, 20u));
    tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_REDRAW));
    // A pixel of the panel's background near the table's centre.
    const auto find = [&] {
      for (int dy = -20; dy <= 20; dy += 2)
        for (int dx = -60; dx <= 60; dx += 2)
          if (xtest::ScreenPixel(cx_ + dx, cy_ + dy) == 0x203040u) {
            px_ = cx_ + dx;
            py_ = cy_ + dy;
            return true;
          }
      return false;
    };
    ASSERT_TRUE(xtest::PumpUntil(find, 10000)) << "no panel at the table's centre";
  }
  static constexpr int kCx = kTableX + kTableW / 2, kCy = kTableY + kTableH / 2;
  double panelX_ = 0.0, panelY_ = 0.0;  // the panel's place, near the table's centre
  int px_ = 0, py_ = 0;                 // on the panel
  int cx_ = kCx, cy_ = kCy;             // the table's centre on the screen

  struct DisplayCloser {
    void operator()(Display* d) const {
      if (d) XCloseDisplay(d);
    }
  };
  std::unique_ptr<Display, DisplayCloser> displayOwner_;  // on the private server
  Display* display_ = nullptr;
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

  // The second tab begins after the gap (the first page's background) right
  // of the first tab; the selected tab wears another face than the other.
  const int row = popup->y + 10;
  int gapX = -1, tabX = -1;
  for (int x = popup->x + 6; x < popup->x + popup->width && tabX < 0; ++x) {
    const unsigned long pixel = xtest::ScreenPixel(x, row);
    if (gapX < 0 && pixel == 0x402020u) gapX = x;
    if (gapX >= 0 && pixel != 0x402020u) tabX = x;
  }
  ASSERT_GT(tabX, 0) << "no second tab";
  EXPECT_NE(xtest::ScreenPixel(popup->x + 6, row), xtest::ScreenPixel(tabX + 2, row))
      << "the selected tab looks like the other";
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

// Each child row is one page of the popup (a tab, as there are two), showing
// the alternative of its row that sub-command 47 chose; the others never show.
TEST_F(PopupsEndToEnd, EachChildRowIsAPageShowingTheChosenAlternativeOfTheRow) {
  struct Page {
    uint32_t id;
    const char* name;
    uint32_t colour;
  };
  const Page stats{40, "Stats", 0xFF902020}, statsMore{41, "Stats+", 0xFF209020}, hands{42, "Hands", 0xFF202090},
      handsMore{43, "Hands+", 0xFF909020};
  for (const Page& page : {stats, statsMore, hands, handsMore}) {
    tracker_->Send(CreateText{.id = page.id - 10, .text = page.name});
    tracker_->Send(
        CreateGroup{.id = page.id, .name = page.name, .backgroundColour = page.colour, .members = {page.id - 10}});
  }
  Panel({ItemCommand(20, ITEM_CMD_ADD_CHILD_ROW, std::vector<uint32_t>{stats.id, statsMore.id}),
         ItemCommand(20, ITEM_CMD_ADD_CHILD_ROW, std::vector<uint32_t>{hands.id, handsMore.id})});
  if (HasFatalFailure()) return;
  std::optional<TopWindow> popup;
  // The pages whose panel colour the open popup shows, in the order given.
  const auto shown = [&](std::initializer_list<Page> pages) {
    std::vector<const char*> names;
    if (!(popup = MappedWindow("Ardentview4TablePopup"))) return names;
    const std::vector<unsigned long> pixels = xtest::ScreenPixels(popup->x, popup->y, popup->width, popup->height);
    for (const Page& page : pages)
      if (std::count(pixels.begin(), pixels.end(), page.colour & 0xFFFFFFu) > 20) names.push_back(page.name);
    return names;
  };
  const auto all = {stats, statsMore, hands, handsMore};
  using Names = std::vector<const char*>;

  ASSERT_TRUE(xtest::Click(px_, py_));
  ASSERT_TRUE(xtest::PumpUntil([&] { return shown(all) == Names{"Stats"}; }, 5000))
      << "the first row's first alternative is not the page shown";
  // The second tab: right of the first, past the gap where the page shows.
  const int row = popup->y + 10;
  int gapX = -1, tabX = -1;
  for (int x = popup->x + 6; x < popup->x + popup->width && tabX < 0; ++x) {
    const unsigned long pixel = xtest::ScreenPixel(x, row);
    if (gapX < 0 && pixel == (stats.colour & 0xFFFFFFu)) gapX = x;
    if (gapX >= 0 && pixel != (stats.colour & 0xFFFFFFu)) tabX = x;
  }
  ASSERT_GT(tabX, 0) << "no second tab";
  ASSERT_TRUE(xtest::Click(tabX + 4, row));
  ASSERT_TRUE(xtest::PumpUntil([&] { return shown(all) == Names{"Hands"}; }, 5000))
      << "the second tab does not show the second row's first alternative";
  // A click on the page closes the popup.
  ASSERT_TRUE(xtest::Click(popup->x + 8, popup->y + popup->height - 4));
  ASSERT_TRUE(xtest::PumpUntil([] { return !MappedWindow("Ardentview4TablePopup"); }, 5000)) << "the popup stayed";

  tracker_->Send(ItemCommand(20, ITEM_CMD_SELECT, int32_t{1}));
  ASSERT_TRUE(xtest::Click(px_, py_));
  EXPECT_TRUE(xtest::PumpUntil([&] { return shown(all) == Names{"Stats+"}; }, 5000))
      << "sub-command 47 did not choose the second alternative of the row";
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

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// A few hundred bytes whose header claims 26,000 x 26,000 pixels, asked for by
// an image popup and by image markup on every tick: refused before decoding,
// logged once, drawn as nothing; the HUD carries on.
TEST_F(PopupsEndToEnd, AnImageDeclaringHugeSizesIsRefusedByPopupAndMarkup) {
  const fs::path huge = sandbox_.Path("data") / "Images" / "Popups" / "huge.png";
  std::ofstream(huge, std::ios::binary) << image_headers::Png(26000, 26000);
  tracker_->Send(CreateText{.id = 10, .pointSize = 12, .text = "{IMG:Popups/huge.png}"});
  tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_ADDITEM, 10u));
  tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_SHOWITEM, 10u));
  tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_REDRAW));
  tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_POPUPIMG, "450,320", "Popups/huge.png"));
  tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_POPUPIMG, "300,300", "Popups/chart.png"));
  ASSERT_EQ(xtest::WaitForPixel(300 + 20, 300 + 15, 0x11AA77u), 0x11AA77u) << "the popup after the refused one";
  xtest::Pump(300);  // a few ticks that ask for the image again
  tracker_->SendPing(1.0, "after the huge image", "");
  ASSERT_TRUE(tracker_->WaitFor(HUD_CMD_PING_REPLY, 5s)) << "the HUD died";
  const std::string log = ReadText(sandbox_.Path("hud.log"));
  EXPECT_EQ(Occurrences(log, "Refused image of 26000 x 26000 pixels"), 1u) << log;
  EXPECT_EQ(Occurrences(log, "Unable to load bitmap"), 0u);
}

// A stuck tracker replaying image popups: each cover keeps a few dozen,
// stacked also at one place, and a stop sent right after is carried out at
// once.
TEST_F(PopupsEndToEnd, AFloodOfImagePopupsIsBoundedAndAStopStillEndsTheHud) {
  for (int i = 0; i < 1500; ++i) tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_POPUPIMG, "450,320", "Popups/chart.png"));
  for (int i = 0; i < 1500; ++i) {
    const std::string place = std::to_string(200 + i % 40 * 10) + "," + std::to_string(200 + i / 40 * 4);
    tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_POPUPIMG, place.c_str(), "Popups/chart.png"));
  }
  tracker_->SendPing(1.0, "after the flood", "");
  ASSERT_TRUE(tracker_->WaitFor(HUD_CMD_PING_REPLY, 20s)) << "the flood was not read";
  int popups = 0;
  xtest::PumpUntil(
      [&] {
        popups = 0;
        for (const TopWindow& w : WindowsNamed("Ardentview4TablePopup")) popups += w.mapped;
        return popups >= 32;
      },
      20000);
  EXPECT_EQ(popups, 32);
  tracker_->SendStop();
  const auto status = hud_->WaitForExit(20s);
  ASSERT_TRUE(status) << "the stop was not carried out";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  hud_.reset();
  const std::string log = ReadText(sandbox_.Path("hud.log"));
  EXPECT_EQ(Occurrences(log, "Popup refused: the cover keeps 32 popups already"), 1u);
}

// The image popups of all tables share one budget of pixels, beside which a
// statistics popup still opens; an updater that goes gives its popups'
// pixels back.
TEST_F(PopupsEndToEnd, ImagePopupsOfAllTablesShareOneBudget) {
  constexpr uint32_t kOtherKey = 2;
  // 1,280 x 400 pixels each, below the table: 16 fit in 8,388,608.
  WriteSolidImage(sandbox_.Path("data") / "Images" / "Popups" / "band.png", 1280, 400, 0.2, 0.3, 0.4);
  CreateFittedHud(kOtherKey);
  PanelWithPopupRows();
  if (HasFatalFailure()) return;
  const auto popups = [] {
    int mapped = 0;
    for (const TopWindow& w : WindowsNamed("Ardentview4TablePopup")) mapped += w.mapped;
    return mapped;
  };
  const auto settled = [&](int expected) {
    tracker_->SendPing(1.0, "popups", "");
    EXPECT_TRUE(tracker_->WaitFor(HUD_CMD_PING_REPLY, 10s));
    xtest::PumpUntil([&] { return popups() == expected; }, 5000);
    xtest::Pump(300);  // and no more come
    return popups();
  };
  ASSERT_TRUE(xtest::Click(px_, py_));
  ASSERT_EQ(settled(1), 1) << "no statistics popup";
  for (uint32_t key : {kKey, kOtherKey})
    for (int i = 0; i < 10; ++i) tracker_->Send(UpdaterCommand(key, HCMD_WUP_POPUPIMG, "0,600", "Popups/band.png"));
  EXPECT_EQ(settled(17), 17) << "16 image popups beside the statistics popup";
  tracker_->Send(UpdaterCommand(kOtherKey, HCMD_WUP_DESTROY));
  EXPECT_EQ(settled(11), 11) << "the other table's 6 went with its updater";
  for (int i = 0; i < 8; ++i) tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_POPUPIMG, "0,600", "Popups/band.png"));
  EXPECT_EQ(settled(17), 17) << "their pixels were given back";
  const std::string log = ReadText(sandbox_.Path("hud.log"));
  EXPECT_EQ(Occurrences(log,
                        "Popup refused: 1280 x 400 pixels beside the open image popups pass the covers' "
                        "8388608 pixels"),
            2u)
      << log;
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

// A click on a statistic opens the popup under the resting pointer: the
// statistic's tooltip, due 750 ms after the pointer came, must not come over
// the popup's tabs. The popup's own statistics keep their tooltips, above it.
TEST_F(PopupsEndToEnd, AClickCancelsTheStatisticsTooltipAndThePopupKeepsItsOwn) {
  PanelWithPopupRows("VPIP 23;PFR 18");
  if (HasFatalFailure()) return;
  tracker_->Send(ItemCommand(30, ITEM_CMD_TOOLTIP, "VPIP over 120 hands"));
  tracker_->Send(ItemCommand(40, ITEM_CMD_TOOLTIP, "Stats page"));
  ASSERT_TRUE(Xdotool("mousemove --sync " + std::to_string(kTableX + 10) + " " + std::to_string(kCy)));
  ASSERT_TRUE(Xdotool("mousemove --sync " + std::to_string(kCx) + " " + std::to_string(kCy) + " click 1"));
  std::optional<TopWindow> popup;
  ASSERT_TRUE(xtest::PumpUntil([&] { return (popup = MappedWindow("Ardentview4TablePopup")).has_value(); }, 5000))
      << "no popup window";
  ASSERT_TRUE(popup->x <= kCx && kCx < popup->x + popup->width && popup->y <= kCy && kCy < popup->y + popup->height)
      << "the popup is not under the pointer";
  EXPECT_FALSE(xtest::SeenWithin(TooltipShown, 1500)) << "a tooltip came over the popup the click opened";

  // The pointer rests on the popup's page: its own tooltip shows, above it.
  const int x = popup->x + popup->width / 2, y = popup->y + popup->height * 2 / 3;
  ASSERT_TRUE(Xdotool("mousemove --sync " + std::to_string(x) + " " + std::to_string(y)));
  ASSERT_TRUE(Xdotool("mousemove --sync " + std::to_string(x + 1) + " " + std::to_string(y)));
  std::optional<TopWindow> tooltip;
  ASSERT_TRUE(xtest::PumpUntil([&] { return (tooltip = MappedWindow("Ardentview3TableTooltip")).has_value(); }, 5000))
      << "the popup's statistic showed no tooltip";
  popup = MappedWindow("Ardentview4TablePopup");
  ASSERT_TRUE(popup);
  EXPECT_GT(tooltip->stackIndex, popup->stackIndex) << "the popup's tooltip lies under the popup";
  EXPECT_GT(tooltip->y, y) << "below the pointer";
}

// The pointer rests; the table moves or changes size under it (a tiling
// tool, the site, the keyboard). The tooltip stays with the pointer: it goes.
TEST_F(PopupsEndToEnd, ATooltipGoesWhenItsTableMovesOrChangesSize) {
  PanelWithPopupRows("VPIP 23;PFR 18");
  if (HasFatalFailure()) return;
  const std::string changes[] = {"move 220 160", "resize 640 440"};
  for (const std::string& change : changes) {
    SCOPED_TRACE(change);
    // Onto the statistic, wherever the table is now.
    const std::optional<Area> client = ClientArea(display_, table_->id());
    ASSERT_TRUE(client);
    const int x = client->x + client->width / 2, y = client->y + client->height / 2;
    ASSERT_TRUE(Xdotool("mousemove --sync " + std::to_string(client->x + 10) + " " + std::to_string(y)));
    ASSERT_TRUE(Xdotool("mousemove --sync " + std::to_string(x) + " " + std::to_string(y)));
    ASSERT_TRUE(xtest::PumpUntil(TooltipShown, 5000)) << "no tooltip";
    ASSERT_TRUE(table_->Command(change));
    EXPECT_TRUE(xtest::PumpUntil([] { return !TooltipShown(); }, 700)) << "the tooltip went along with the table";
  }
}

// openbox manages the screen before the table opens.
class PopupsOnADesktop : public PopupsEndToEnd {
 protected:
  void BeforeTable() override {
    wm_ = std::make_unique<WindowManager>(WmKind::kOpenbox);
    ASSERT_EQ(wm_->error(), "");
  }
  std::unique_ptr<WindowManager> wm_;
};

TEST_F(PopupsOnADesktop, APopupHidesShowsMovesAndRestacksWithItsTable) {
  PanelWithPopupRows();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(xtest::Click(px_, py_));
  std::optional<TopWindow> popup;
  ASSERT_TRUE(xtest::PumpUntil([&] { return (popup = MappedWindow("Ardentview4TablePopup")).has_value(); }, 5000))
      << "no popup window";
  const Window table = table_->id();
  const auto client = [&] { return ClientArea(display_, table).value_or(Area{}); };
  // Where the popup lies beside the table's area.
  const Area start = client();
  const int offsetX = popup->x - start.x, offsetY = popup->y - start.y;
  const auto popupBeside = [&](bool mapped) {
    return xtest::PumpUntil(
        [&] {
          const Area now = client();
          for (const TopWindow& w : WindowsNamed("Ardentview4TablePopup"))
            if (w.mapped == mapped && (!mapped || (w.x == now.x + offsetX && w.y == now.y + offsetY))) return true;
          return false;
        },
        5000);
  };

  // Moved: the popup keeps its place beside the table.
  const Window frame = TopLevelOf(display_, table);
  ASSERT_TRUE(MoveWindowTo(table, 260, 180));
  ASSERT_TRUE(xtest::PumpUntil([&] { return client().x != start.x; }, 5000)) << "the table did not move";
  EXPECT_TRUE(popupBeside(true)) << "the popup stayed where the table was";

  // Minimised, and on another workspace: the popup goes with the table and
  // comes back with it, showing what it showed (its window keeps no copy).
  popup = MappedWindow("Ardentview4TablePopup");
  ASSERT_TRUE(popup.has_value());
  const auto popupPixels = [&] { return xtest::ScreenPixels(popup->x, popup->y, popup->width, popup->height); };
  const std::vector<unsigned long> shown = popupPixels();
  struct Away {
    const char* what;
    std::function<bool()> away, back;
  };
  const Away aways[] = {
      {"minimised", [&] { return table_->Command("minimise"); }, [&] { return table_->Command("restore"); }},
      {"shaded", [&] { return ToggleShaded(table); }, [&] { return ToggleShaded(table); }},
      {"another workspace",
       [&] {
         return Wmctrl({"-s", "1"});
       },
       [&] {
         return Wmctrl({"-s", "0"});
       }},
  };
  for (const Away& a : aways) {
    SCOPED_TRACE(a.what);
    ASSERT_TRUE(a.away());
    EXPECT_TRUE(popupBeside(false)) << "the popup stayed on the screen";
    EXPECT_FALSE(MappedWindow("avTableCover").has_value());
    ASSERT_TRUE(a.back());
    EXPECT_TRUE(popupBeside(true)) << "the popup did not come back beside the table";
    EXPECT_TRUE(xtest::PumpUntil([&] { return popupPixels() == shown; }, 2000))
        << "the popup came back without its picture";
  }

  // Another window over the table, then the table raised: the popup comes up with it.
  xtest::TestTable other({"--geometry", "300x200+300+200", "--colour", "8E24AA"});
  ASSERT_NE(other.id(), 0u);
  ASSERT_TRUE(ActivateWindow(other.id()));
  ASSERT_TRUE(ActivateWindow(table));
  const Window otherFrame = TopLevelOf(display_, other.id());
  const auto stackIndex = [&](Window id) {
    for (const TopWindow& w : TopWindows())
      if (w.id == id) return w.stackIndex;
    return -1;
  };
  EXPECT_TRUE(xtest::PumpUntil(
      [&] {
        const auto cover = MappedWindow("avTableCover");
        popup = MappedWindow("Ardentview4TablePopup");
        return cover && popup && stackIndex(otherFrame) < stackIndex(frame) && stackIndex(frame) < cover->stackIndex &&
               cover->stackIndex < popup->stackIndex;
      },
      5000))
      << "the popup did not come up with its table";
}

class PopupsOnAnUnlockedLayout : public PopupsEndToEnd {
 protected:
  PopupsOnAnUnlockedLayout() { withConfigFile_ = true; }
};

// A press and release in place is a drag that went nowhere: the tracker hears
// the panel's place, the very one it gave, and the click opens the popup.
TEST_F(PopupsOnAnUnlockedLayout, AStillClickOpensThePopupAndSendsThePlaceTheTrackerGave) {
  // Between pixels: a place worked out again from the pointer would differ.
  panelX_ = 0.0123456789012345;
  panelY_ = -0.0234567890123456;
  PanelWithPopupRows();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(xtest::Click(px_, py_));
  auto moved = tracker_->WaitFor(HUD_CMD_ITEM_MOVED, 5s);
  ASSERT_TRUE(moved) << "a still click sent no place";
  EXPECT_EQ(moved->GetUIntArg(1), 20u);
  EXPECT_EQ(moved->GetDoubleArg(2), panelX_) << "not the place the tracker gave";
  EXPECT_EQ(moved->GetDoubleArg(3), panelY_);
  auto action = tracker_->WaitFor(HUD_CMD_TABLE_ACTION, 5s);
  ASSERT_TRUE(action) << "the click did not reach the panel";
  EXPECT_EQ(action->GetByteArg(0), TABLE_ACTION_GROUP_POPUP);
  EXPECT_TRUE(xtest::PumpUntil([] { return MappedWindow("Ardentview4TablePopup").has_value(); }, 5000))
      << "the click did not open the popup";
}

// The hand wobbles a pixel between the first press and its release: the panel
// follows the pixel, and the two quick clicks are still one double click,
// which asks for the player's session statistics and opens no popup.
TEST_F(PopupsOnAnUnlockedLayout, ADoubleClickWhoseFirstReleaseWobblesAPixelAsksForSessionStats) {
  PanelWithPopupRows();
  if (HasFatalFailure()) return;
  const std::string at = std::to_string(px_) + " " + std::to_string(py_);
  const std::string off = std::to_string(px_ + 1) + " " + std::to_string(py_);
  ASSERT_TRUE(Xdotool("mousemove --sync " + at + " mousedown 1 mousemove " + off + " mouseup 1 mousedown 1 mouseup 1"));
  auto action = tracker_->WaitFor(HUD_CMD_TABLE_ACTION, 5s);
  ASSERT_TRUE(action) << "no table action for the double click";
  EXPECT_EQ(action->GetByteArg(0), TABLE_ACTION_SESSION_STATS) << "not the double click's action";
  EXPECT_EQ(action->GetUtf8Arg(2), "Ann");
  xtest::Pump(500);
  EXPECT_FALSE(MappedWindow("Ardentview4TablePopup").has_value()) << "the double click opened the popup";
}

// No drag threshold: a nudge of three pixels moves the panel on the screen
// and tells the tracker where it went.
TEST_F(PopupsOnAnUnlockedLayout, AThreePixelDragMovesThePanelAndSendsItsPlace) {
  PanelWithPopupRows();
  if (HasFatalFailure()) return;
  // The panel's left edge on its row: its first pixel from the table's left.
  const auto leftEdge = [this] {
    const std::vector<unsigned long> row = xtest::ScreenPixels(kTableX, py_, kTableW, 1);
    const auto first = std::find(row.begin(), row.end(), 0x203040u);
    return first == row.end() ? -1 : kTableX + int(first - row.begin());
  };
  const int before = leftEdge();
  ASSERT_TRUE(Xdotool("mousemove --sync " + std::to_string(px_) + " " + std::to_string(py_) +
                      " mousedown 1 sleep 0.1 mousemove --sync " + std::to_string(px_ + 3) + " " + std::to_string(py_) +
                      " sleep 0.1 mouseup 1"));
  auto moved = tracker_->WaitFor(HUD_CMD_ITEM_MOVED, 5s);
  ASSERT_TRUE(moved) << "a drag of 3 pixels sent no move";
  EXPECT_EQ(moved->GetUIntArg(1), 20u);
  EXPECT_NEAR(moved->GetDoubleArg(2), 3.0 / (kTableW / 2), 0.5 / (kTableW / 2));
  EXPECT_NEAR(moved->GetDoubleArg(3), 0.0, 0.5 / (kTableH / 2));
  EXPECT_TRUE(xtest::PumpUntil([&] { return leftEdge() == before + 3; }, 5000))
      << "the panel's left edge is at " << leftEdge() << ", was " << before;
}

}  // namespace
}  // namespace e2e
