// Covers over a real table window: the HUD program on a private X server,
// driven by the tracker stand-in, over a hud-testtable window.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/hud_codes.h"
#include "core/hud_command.h"
#include "tracker/command_builder.h"
// Last: Xlib defines Bool, which the command arguments use as a name.
#include "support/window_manager.h"
#include "table_hud_test.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace e2e {
namespace {

constexpr uint32_t kKey = 1;
// Our cover windows on the screen.
std::vector<TopWindow> Covers() { return WindowsNamed("avTableCover"); }

bool OneMappedCoverAt(int x, int y, int w, int h) {
  auto covers = Covers();
  return covers.size() == 1 && covers[0].mapped && covers[0].x == x && covers[0].y == y && covers[0].width == w &&
         covers[0].height == h;
}

// Where the pixels that `match` lie on the table; nothing when none do.
std::optional<Area> ExtentOnTable(const std::function<bool(unsigned long rgb)>& match) {
  const std::vector<unsigned long> pixels = xtest::ScreenPixels(kTableX, kTableY, kTableW, kTableH);
  int left = kTableW, top = kTableH, right = -1, bottom = -1;
  for (int y = 0; y < kTableH && !pixels.empty(); ++y)
    for (int x = 0; x < kTableW; ++x)
      if (match(pixels[size_t(y * kTableW + x)])) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  if (right < 0) return std::nullopt;
  return Area{kTableX + left, kTableY + top, right - left + 1, bottom - top + 1};
}

class CoversEndToEnd : public TableHudTest {
 protected:
  // The HUD of the table: a cover fitted to its client area.
  void CreateHud() {
    CreateFittedHud(kKey);
    ASSERT_TRUE(xtest::PumpUntil([] { return OneMappedCoverAt(kTableX, kTableY, kTableW, kTableH); }, 10000))
        << "no cover over the table";
  }
};

TEST_F(CoversEndToEnd, CoverFollowsTheTableLetsClicksThroughAndGoesWhenDestroyed) {
  CreateHud();
  // A move: the next ticks put the cover over the table again.
  const auto moved = std::chrono::steady_clock::now();
  ASSERT_TRUE(table_->Command("move 250 180"));
  ASSERT_TRUE(xtest::PumpUntil([] { return OneMappedCoverAt(250, 180, kTableW, kTableH); }, 5000));
  std::printf("cover followed a table move in %.0f ms\n",
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - moved).count());

  // Nothing is drawn there: the click reaches the table.
  table_->Drain(100);
  ASSERT_TRUE(xtest::Click(250 + 300, 180 + 300));
  auto click = table_->WaitFor("click ", 5000);
  ASSERT_TRUE(click) << "a click on transparent cover pixels must reach the table";
  EXPECT_EQ(*click, "click 1 300 300");

  tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_DESTROY));
  EXPECT_TRUE(xtest::PumpUntil([] { return Covers().empty(); }, 5000)) << "the cover stayed after destroy";
}

TEST_F(CoversEndToEnd, TextsShowTheirColoursAndAHandNumberClickSendsCode12) {
  CreateHud();
  tracker_->Send(CreateText{.id = 10, .textColour = 0xFFFF0000, .pointSize = 28});
  tracker_->Send(ItemCommand(10, ITEM_CMD_TEXT, "{HANDNO:4711}Hand 4711"));
  tracker_->Send(CreateGroup{.id = 20, .backgroundColour = 0xFF203040, .members = {10}});
  tracker_->Send(ItemCommand(20, ITEM_CMD_POSITION, 0.0, 0.0));
  tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_ADDITEM, 20u));
  tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_SHOWITEM, 20u));
  tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_REDRAW));
  // The group's background at the table's centre, and red text pixels in it.
  const int cx = kTableX + kTableW / 2, cy = kTableY + kTableH / 2;
  bool red = false;
  ASSERT_TRUE(xtest::PumpUntil(
      [&] {
        for (int dx = -80; dx <= 80 && !red; dx += 1) red = xtest::ScreenPixel(cx + dx, cy) == 0xFF0000u;
        return red;
      },
      10000))
      << "no red text pixel at the table's centre row";
  bool background = false;
  for (int dy = -30; dy <= 30 && !background; ++dy)
    for (int dx = -100; dx <= 100 && !background; dx += 4)
      background = xtest::ScreenPixel(cx + dx, cy + dy) == 0x203040u;
  EXPECT_TRUE(background) << "the group's background colour";

  ASSERT_TRUE(xtest::Click(cx, cy));
  auto clicked = tracker_->WaitFor(HUD_CMD_TEXT_CLICKED, 5s);
  ASSERT_TRUE(clicked) << "no code 12 for the hand number";
  EXPECT_EQ(clicked->ArgCount(), 1u);
  EXPECT_EQ(clicked->GetUtf8Arg(0), "4711");
  table_->Drain(300);
  for (const std::string& line : table_->seen()) EXPECT_NE(line.rfind("click ", 0), 0u) << "the table got " << line;
}

// A panel over the table must not block the table's wheel (a bet slider) or
// middle button: over drawn pixels both go on to the table window.
TEST_F(CoversEndToEnd, WheelAndMiddleButtonOverDrawnPixelsReachTheTable) {
  CreateHud();
  // Text in the panel's own colour: every pixel of the panel is that colour.
  tracker_->Send(CreateText{.id = 10, .textColour = 0xFF203040, .pointSize = 28, .text = "Wheel here"});
  tracker_->Send(CreateGroup{.id = 20, .backgroundColour = 0xFF203040, .members = {10}});
  tracker_->Send(ItemCommand(20, ITEM_CMD_POSITION, 0.0, 0.0));
  tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_ADDITEM, 20u));
  tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_SHOWITEM, 20u));
  tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_REDRAW));
  const int cx = kTableX + kTableW / 2, cy = kTableY + kTableH / 2;
  ASSERT_EQ(xtest::WaitForPixel(cx, cy, 0x203040u, 10000), 0x203040u) << "no panel at the table's centre";
  // A left click there stays with the HUD. (Each click goes to a new point:
  // xdotool's --sync waits for a move that a click in place never makes.)
  table_->Drain(100);
  ASSERT_EQ(xtest::ScreenPixel(cx - 20, cy), 0x203040u);
  ASSERT_TRUE(xtest::Click(cx - 20, cy, 1));
  table_->Drain(300);
  for (const std::string& line : table_->seen()) ASSERT_NE(line.rfind("click ", 0), 0u) << "the table got " << line;
  int x = cx - 10;
  for (int button : {4, 5, 2}) {
    SCOPED_TRACE(button);
    ASSERT_EQ(xtest::ScreenPixel(x, cy), 0x203040u);
    ASSERT_TRUE(xtest::Click(x, cy, button));
    auto line = table_->WaitFor("click ", 5000);
    ASSERT_TRUE(line) << "button " << button << " did not reach the table";
    EXPECT_EQ(*line, "click " + std::to_string(button) + " " + std::to_string(x - kTableX) + " " +
                         std::to_string(cy - kTableY));
    x += 10;
  }
}

TEST_F(CoversEndToEnd, CtrlDragOfTheMenuIconSendsItsNewPosition) {
  CreateHud();
  tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_PROFILE, "Default", kIconMain));
  tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_MENUPOS, 0.0, -0.5));
  tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_REDRAW));
  // The icon's centre: (0 + 1) x 300, (-0.5 + 1) x 200 inside the table.
  const int ix = kTableX + 300, iy = kTableY + 100;
  ASSERT_TRUE(xtest::PumpUntil([&] { return xtest::ScreenPixel(ix, iy) != kTableColour; }, 10000)) << "no menu icon";
  const std::string drag = "xdotool mousemove --sync " + std::to_string(ix) + " " + std::to_string(iy) +
                           " keydown ctrl mousedown 1 sleep 0.1 mousemove --sync " + std::to_string(ix + 60) + " " +
                           std::to_string(iy + 40) + " sleep 0.1 mouseup 1 keyup ctrl >/dev/null 2>&1";
  ASSERT_EQ(std::system(drag.c_str()), 0);
  auto moved = tracker_->WaitFor(HUD_CMD_TABLE_ACTION, 5s);
  ASSERT_TRUE(moved) << "no table action after the drag";
  EXPECT_EQ(moved->GetByteArg(0), TABLE_ACTION_MENU_ICON_MOVED);
  EXPECT_EQ(moved->GetUIntArg(1), kKey);
  EXPECT_NEAR(moved->GetDoubleArg(2), 60.0 / 300.0, 0.02);
  EXPECT_NEAR(moved->GetDoubleArg(3), -0.5 + 40.0 / 200.0, 0.02);
}

// The deck of the first host: 13 x 4 faces of 30 x 42, all of one colour.
constexpr unsigned long kFaceColour = 0xE0C020;

class CardsEndToEnd : public CoversEndToEnd {
 protected:
  void WriteData(const fs::path& dataDir) override {
    WriteMenuIcon(dataDir);
    WriteSolidImage(dataDir / "Themes" / "Default" / "Deck" / "cards-4.png", 13 * 30, 4 * 42, kFaceColour);
  }
};

// Every text on a cover is laid out for the table, not for the screen: on
// the same table a player's statistics panel, a panel with a button and the
// cards' amount are as large at 144 dpi as at 96 dpi.
TEST_F(CardsEndToEnd, TextsKeepTheirSizeOnTheTableAtEveryDpi) {
  constexpr unsigned long kStatistics = 0x203040, kWithButton = 0x403020;
  // The amount's green (0, 215, 20) and its edges on the cards' black panel;
  // neither the table's green nor the faces' yellow.
  const auto amount = [](unsigned long p) { return ((p >> 8) & 0xFF) >= 150 && (p >> 16) < 80 && (p & 0xFF) < 80; };
  const struct {
    const char* name;
    std::function<bool(unsigned long)> match;
  } texts[] = {{"the statistics panel", [](unsigned long p) { return p == kStatistics; }},
               {"the panel with a button", [](unsigned long p) { return p == kWithButton; }},
               {"the cards' amount", amount}};
  struct BackTo96 {
    ~BackTo96() { SetXftDpi(96); }
  } const backTo96;
  std::vector<std::vector<Area>> extents;
  for (int dpi : {96, 144}) {
    SCOPED_TRACE(std::to_string(dpi) + " dpi");
    if (dpi != 96) {  // the HUD reads the resolution when it starts
      ASSERT_TRUE(SetXftDpi(dpi));
      ASSERT_TRUE(StopHud(tracker_.get(), hud_.get()));
      hud_.reset();
      tracker_.reset();  // its channels go with it
      StartTrackerAndHud(sandbox_, false, tracker_, hud_);
      ASSERT_TRUE(AttachHud(sandbox_, *tracker_, *hud_));
    }
    CreateHud();
    ShowTextPanel(kKey, CreateText{.id = 10, .pointSize = 12, .text = "VPIP 23 / PFR 18 / 3B 7"}, 20, kStatistics, 0.0,
                  -0.6);
    tracker_->Send(CreateText{.id = 11, .textColour = 0xFFFFFFFF, .text = "Table 1 of 3"});
    tracker_->Send(ItemCommand(12, ITEM_CMD_CREATE, kItemButton, "Next", ">>"));
    tracker_->Send(CreateGroup{.id = 21, .backgroundColour = 0xFF000000 | kWithButton, .members = {11, 12}});
    tracker_->Send(ItemCommand(21, ITEM_CMD_POSITION, 0.0, 0.0));
    tracker_->Send(ItemCommand(30, ITEM_CMD_CREATE, kItemCards, 0.0, 0.6, 1.0, false));
    tracker_->Send(ItemCommand(30, ITEM_CMD_CARDS, "Ah,Kd", "$", 12.5, -1.0, -1.0, -1.0));
    for (uint32_t id : {21u, 30u}) {
      tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_ADDITEM, id));
      tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_SHOWITEM, id));
    }
    tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_REDRAW));
    // The same extents twice: everything is wholly drawn.
    std::vector<Area> now, before;
    ASSERT_TRUE(xtest::PumpUntil(
        [&] {
          before = std::exchange(now, {});
          for (const auto& text : texts)
            if (std::optional<Area> extent = ExtentOnTable(text.match)) now.push_back(*extent);
          return now.size() == std::size(texts) && now == before;
        },
        10000))
        << "not everything was drawn";
    extents.push_back(now);
  }
  for (size_t i = 0; i < std::size(texts); ++i) {
    const Area& at96 = extents[0][i];
    const Area& at144 = extents[1][i];
    std::printf("%s: %d x %d at 96 dpi, %d x %d at 144 dpi\n", texts[i].name, at96.width, at96.height, at144.width,
                at144.height);
    EXPECT_EQ(at144.width, at96.width) << texts[i].name << ": " << ToString(at96) << " at 96 dpi, " << ToString(at144);
    EXPECT_EQ(at144.height, at96.height) << texts[i].name << ": " << ToString(at96) << " at 96 dpi, "
                                         << ToString(at144);
  }
}

// Cards whose panel was made for one card, given five, paint faces past the
// panel's right edge; a whole repaint puts them on the screen. When every
// item goes, none of what the cards drew stays on the table.
TEST_F(CardsEndToEnd, NoFaceStaysBehindWhenEveryItemGoes) {
  CreateHud();
  tracker_->Send(ItemCommand(30, ITEM_CMD_CREATE, kItemCards, 0.0, 0.0, 1.0, false));
  tracker_->Send(ItemCommand(30, ITEM_CMD_CARDS, "Ah", "$", 12.5, -1.0, -1.0, -1.0));
  tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_ADDITEM, 30u));
  tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_SHOWITEM, 30u));
  tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_REDRAW));
  // The panel is 40 x 72 about the table's centre, the first face from 15
  // left of it.
  const int cx = kTableX + kTableW / 2, cy = kTableY + kTableH / 2;
  ASSERT_EQ(xtest::WaitForPixel(cx, cy - 20, kFaceColour, 10000), kFaceColour) << "no card face";
  tracker_->Send(ItemCommand(30, ITEM_CMD_CARDS, "Ah,Kd,Qs,Jc,Th", "$", -250.0, -1.0, -1.0, -1.0));
  tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_REDRAW));
  // The second face begins inside the panel, at 15 right of the centre.
  ASSERT_EQ(xtest::WaitForPixel(cx + 17, cy - 20, kFaceColour, 10000), kFaceColour) << "the five cards did not show";
  // A new table size repaints and pushes the whole cover, in the tick that
  // fits the cover to it.
  ASSERT_TRUE(table_->Command("resize " + std::to_string(kTableW + 2) + " " + std::to_string(kTableH)));
  ASSERT_TRUE(xtest::PumpUntil([] { return OneMappedCoverAt(kTableX, kTableY, kTableW + 2, kTableH); }, 10000))
      << "the cover did not follow the table's new size";
  tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_REMOVEITEM, kRemoveAllItems));
  tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_REDRAW));
  ASSERT_EQ(xtest::WaitForPixel(cx, cy - 20, kTableColour, 10000), kTableColour) << "the panel stayed";
  // Where the five faces and the amount could reach, only the table shows.
  const int left = cx - 40, top = cy - 50, width = 200, height = 100;
  const std::vector<unsigned long> band = xtest::ScreenPixels(left, top, width, height);
  ASSERT_EQ(band.size(), size_t(width * height));
  int stale = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (band[size_t(y * width + x)] != kTableColour && stale++ == 0) {
        firstX = left + x;
        firstY = top + y;
      }
  EXPECT_EQ(stale, 0) << "pixels left on the table, the first at " << firstX << "," << firstY;
}

// A player's panel that fades while the pointer is elsewhere (group flag 4),
// with a text and an image. The image's colour, and the panel's.
constexpr unsigned long kImageColour = 0xE040E0, kFadedPanel = 0x203040;

class FadedGroupEndToEnd : public CoversEndToEnd {
 protected:
  void WriteData(const fs::path& dataDir) override {
    WriteMenuIcon(dataDir);
    WriteSolidImage(dataDir / "Images" / "Hud" / "tag.png", 16, 16, kImageColour);
  }
};

// Each channel of `rgb` within `tolerance` of `want`'s.
bool Near(unsigned long rgb, unsigned long want, int tolerance) {
  for (int shift : {0, 8, 16})
    if (std::abs(int((rgb >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > tolerance) return false;
  return true;
}

// `over` laid over `under` with alpha a / 255, as a compositor blends them.
unsigned long Blend(unsigned long over, unsigned long under, int a) {
  unsigned long out = 0;
  for (int shift : {0, 8, 16}) {
    const int o = int((over >> shift) & 0xFF), u = int((under >> shift) & 0xFF);
    out |= (unsigned long)((o * a + u * (255 - a) + 127) / 255) << shift;
  }
  return out;
}

// Without a compositor the screen cannot show translucency: the faded panel
// was a black box with its text nearly gone. It stays as readable as an
// unfaded one; with a compositor the whole group fades, its image too; a
// compositor that starts or stops switches it at once.
TEST_F(FadedGroupEndToEnd, FadedGroupStaysReadableWithoutACompositorAndFadesWithOne) {
  ASSERT_TRUE(Xdotool("mousemove 1 1"));  // away from the panel: it fades
  CreateHud();
  tracker_->Send(CreateText{.id = 10, .textColour = 0xFFFFFFFF, .pointSize = 20, .text = "Stats"});
  tracker_->Send(CreateText{.id = 11});
  tracker_->Send(ItemCommand(11, ITEM_CMD_TEXT, "{IMG:Hud/tag.png}"));
  tracker_->Send(CreateGroup{
      .id = 20, .backgroundColour = 0xFF000000 | kFadedPanel, .flags = kGroupFadeWhenNotHovered, .members = {10, 11}});
  tracker_->Send(ItemCommand(20, ITEM_CMD_POSITION, 0.0, 0.0));
  tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_ADDITEM, 20u));
  tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_SHOWITEM, 20u));
  tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_REDRAW));
  // Full strength: the panel, its white text and the image in their own colours.
  const auto readable = [] {
    return PixelsOverTable(kFadedPanel) > 200 && PixelsOverTable(0xFFFFFF) > 20 && PixelsOverTable(kImageColour) == 256;
  };
  ASSERT_TRUE(xtest::PumpUntil(readable, 10000))
      << "without a compositor: " << PixelsOverTable(kFadedPanel) << " panel pixels, " << PixelsOverTable(0xFFFFFF)
      << " of the text, " << PixelsOverTable(kImageColour) << " of the image";
  const std::optional<Area> panel = ExtentOnTable([](unsigned long p) { return p == kFadedPanel; });
  const std::optional<Area> image = ExtentOnTable([](unsigned long p) { return p == kImageColour; });
  ASSERT_TRUE(panel && image);
  // A point of the bare panel: its left edge's middle, inside the outline.
  const int px = panel->x + 3, py = panel->y + panel->height / 2;
  ASSERT_EQ(xtest::ScreenPixel(px, py), kFadedPanel);
  const int ix = image->x + image->width / 2, iy = image->y + image->height / 2;

  Compositor compositor;
  ASSERT_TRUE(compositor.Start());
  auto changed = std::chrono::steady_clock::now();
  // The option's default 90 % translucency: alpha 25 of 255.
  const unsigned long fadedPanel = Blend(kFadedPanel, kTableColour, 25);
  const auto faded = [&] {
    return Near(xtest::ScreenPixel(px, py), fadedPanel, 3) && PixelsOverTable(kImageColour) == 0 &&
           PixelsOverTable(0xFFFFFF) == 0;
  };
  const bool fadedInTime = xtest::PumpUntil(faded, 2000);
  std::printf("the group faded %.0f ms after the compositor started\n", MsSince(changed));
  EXPECT_TRUE(fadedInTime) << "with a compositor: the panel at " << std::hex << xtest::ScreenPixel(px, py) << " (faded "
                           << fadedPanel << "), the image's middle " << xtest::ScreenPixel(ix, iy) << std::dec << ", "
                           << PixelsOverTable(kImageColour) << " pixels in the image's own colour";
  // The image is as faint as the panel it lies on.
  EXPECT_TRUE(Near(xtest::ScreenPixel(ix, iy), kTableColour, 40)) << std::hex << xtest::ScreenPixel(ix, iy);

  ASSERT_TRUE(compositor.Stop());
  changed = std::chrono::steady_clock::now();
  const bool readableInTime = xtest::PumpUntil(readable, 2000);
  std::printf("the group was at full strength %.0f ms after the compositor stopped\n", MsSince(changed));
  EXPECT_TRUE(readableInTime) << "the compositor stopped: " << PixelsOverTable(kFadedPanel) << " panel pixels, "
                              << PixelsOverTable(0xFFFFFF) << " of the text";
}

TEST_F(CoversEndToEnd, ClosingTheTableLeavesNoCoverWindow) {
  CreateHud();
  ASSERT_TRUE(table_->Command("close"));
  EXPECT_TRUE(xtest::PumpUntil([] { return Covers().empty(); }, 5000)) << "a cover outlived its table";
}

// A table window dies and a new one comes with the same id at once (a new
// client of the X server reuses the dead one's ids); the tracker makes the
// table's HUD again within milliseconds, while the old cover still follows
// the dead window until its tick. The new window gets its cover every time,
// without a window manager and framed by one.
class ReusedTableIdEndToEnd : public TableHudTestOn<testing::TestWithParam<std::optional<WmKind>>> {
 protected:
  void BeforeTable() override {
    if (!GetParam()) return;
    wm_ = std::make_unique<WindowManager>(*GetParam());
    ASSERT_EQ(wm_->error(), "");
  }
  std::unique_ptr<WindowManager> wm_;
};

TEST_P(ReusedTableIdEndToEnd, ATableWhoseWindowIdComesBackAtOnceGetsItsCover) {
  constexpr uint32_t kReusedKey = 5;
  constexpr int kY = 120, kW = 400, kH = 300;
  constexpr int kReusedRounds = 8;
  // Open before any table's client, so it never takes the ids a table frees.
  xtest::WindowWatcher watcher;
  const auto makeHud = [&](Window id) {
    tracker_->Send(CreateUpdater{.key = kReusedKey,
                                 .tableWindow = uint32_t(id),
                                 .baseWidth = kW,
                                 .baseHeight = kH,
                                 .flags = kCoverFitWidth | kCoverFitHeight});
  };
  // One cover, mapped over the table's area (wherever a window manager put it).
  const auto coverOver = [&](Window id) {
    const std::optional<Area> area = ClientArea(watcher.display(), id);
    const std::vector<TopWindow> covers = Covers();
    return area && covers.size() == 1 && covers[0].mapped &&
           Area{covers[0].x, covers[0].y, covers[0].width, covers[0].height} == *area;
  };
  auto table = std::make_unique<xtest::ClientWindow>(750, kY, kW, kH, kTableColour);
  ASSERT_NE(table->id(), 0u);
  makeHud(table->id());
  ASSERT_TRUE(xtest::PumpUntil([&] { return coverOver(table->id()); }, 10000)) << "no first cover";
  int reused = 0;
  double slowestMs = 0;
  for (int round = 1; reused < kReusedRounds && round <= 3 * kReusedRounds; ++round) {
    const Window id = table->id();
    table.reset();
    ASSERT_TRUE(xtest::PumpUntil([&] { return !watcher.Exists(id); }, 5000));
    const int x = 750 + (round % 2) * 40;  // a new place, so the old cover is not taken for the new one
    table = std::make_unique<xtest::ClientWindow>(x, kY, kW, kH, kTableColour);
    ASSERT_NE(table->id(), 0u);
    const auto sent = std::chrono::steady_clock::now();
    tracker_->Send(UpdaterCommand(kReusedKey, HCMD_WUP_DESTROY));
    makeHud(table->id());
    reused += table->id() == id;
    ASSERT_TRUE(xtest::PumpUntil([&] { return coverOver(table->id()); }, 3000))
        << "no cover over the new table in round " << round << (table->id() == id ? " (same id)" : " (new id)");
    slowestMs =
        std::max(slowestMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count());
  }
  std::printf("%d covers over a table of a dead one's id, the slowest %.0f ms after the create\n", reused, slowestMs);
  EXPECT_EQ(ReadText(sandbox_.Path("hud.log")).find("Unable to create table cover window"), std::string::npos)
      << "made only when tried again";
  if (reused < kReusedRounds) GTEST_SKIP() << "the X server gave a dead window's id again only " << reused << " times";
}

INSTANTIATE_TEST_SUITE_P(Desktops, ReusedTableIdEndToEnd,
                         testing::Values(std::nullopt, WmKind::kOpenbox, WmKind::kFluxbox),
                         [](const testing::TestParamInfo<std::optional<WmKind>>& info) {
                           return std::string(info.param ? WmName(*info.param) : "none");
                         });

}  // namespace
}  // namespace e2e
