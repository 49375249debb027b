/*
 * Tests the menu item. BuildHandLabel formats a hand's hero cards and winners into one label.
 * TableItemHudMenu keeps recent hands and hand records, picks a menu by click position, measures
 * the icon of its state once a profile is set, gives a pending tag to the next hand and passes
 * hands to an open viewer. The fixture makes a menu with an empty name and no entries, plus a fake
 * host that records icon menus and tags.
 */
#include "display/items/table_item_hud_menu.h"

#include <vector>

#include "display/item_test_support.h"
#include "display/paint/recording_painter.h"

namespace {

struct LabelCase {
  const char* hero;
  const char* winners;
  const char* label;
};

TEST(BuildHandLabel, FormatsWinners) {
  // Winners are split on ";" and each winner on ":" into name, amount and optional hand. Each
  // winner ends with a space, and hero cards come first in brackets.
  const LabelCase cases[] = {
      {"Ah Kd", "Alice:5:a Pair;Bob:2", "[Ah Kd] Alice won 5 with a Pair, Bob won 2 "},
      {"", "\"A;B:C\":7", "A;B:C won 7 "},               // a quoted name keeps its ";" and ":"
      {"", "Ann:3:Flush;Ben", "Ann won 3 with Flush "},  // an entry without amount is skipped
      {"Qs Qh", "", "[Qs Qh] "},
      {"", "", ""},
      {"", ";;Cy:1::;", "Cy won 1 "},  // empty pieces are dropped
  };
  for (const LabelCase& c : cases)
    EXPECT_EQ(BuildHandLabel(wxString::FromUTF8(c.hero), wxString::FromUTF8(c.winners)), wxString::FromUTF8(c.label))
        << c.winners;
}

class MenuItemTest : public items_test::ItemTableTest {
 protected:
  SharedPtr<TableItemHudMenu> menu = MakeItem<TableItemHudMenu>("", SharedArray<wxString>());
  FakeItemHost host;
};

// After six hands only the last five stay in the recent list, oldest first, while all six hand
// records are kept.
TEST_F(MenuItemTest, KeepsFiveRecentHandsAndEveryRecord) {
  for (int i = 1; i <= 6; ++i)
    menu->BuildLastHandLabel(host, wxString::Format("%d", i), "", "", "Al:1", wxString::Format("<h%d/>", i));
  SharedArray<RecentHandEntry> recent = menu->GetRecentHands();
  ASSERT_EQ(recent.size(), 5);
  EXPECT_EQ(recent[0].handNumber, "2");
  EXPECT_EQ(recent[4].handNumber, "6");
  EXPECT_EQ(recent[4].label, "Al won 1 ");
  EXPECT_EQ(menu->GetHandRecords().size(), 6u);
}

TEST_F(MenuItemTest, LeftHalfOfTheMainIconOpensTheFlagMenu) {
  // With the main icon on a 32-wide item, x up to 15 opens the flag menu and 16 onward opens the
  // table menu; the replayer icon opens the table menu everywhere.
  menu->setProfile("Default", kIconMain);
  menu->SetSize(32, 32);
  EXPECT_EQ(menu->MenuAt(15), TableItemHudMenu::MenuKind::Flag);
  EXPECT_EQ(menu->MenuAt(16), TableItemHudMenu::MenuKind::Table);
  menu->setProfile("Default", kIconReplayer);
  EXPECT_EQ(menu->MenuAt(0), TableItemHudMenu::MenuKind::Table);
  EXPECT_TRUE(menu->OnClick(host, {0, 0}, 0));
  menu->setProfile("Default", kIconMain);
  EXPECT_TRUE(menu->OnClick(host, {15, 0}, 0));
  EXPECT_TRUE(menu->OnClick(host, {16, 0}, 0));
  EXPECT_EQ(host.iconMenus, (std::vector<wxString>{"table", "flag", "table"}));
}

// Without a profile nothing is measured. State 5, with no matching image in the painter, still
// leaves the size at 0, yet the tooltip already names the profile.
TEST_F(MenuItemTest, MeasuresTheIconOfItsStateOnceAProfileIsSet) {
  RecordingPainter painter;
  ScaleRecord scale;
  scale.dpiScale = 1.5;
  menu->Measure(painter, scale);
  EXPECT_EQ(menu->GetWidth(), 0);  // no profile yet: nothing is loaded
  EXPECT_EQ(TableItemHudMenu::IconImageName(0), "Hud/hud_main.png");
  EXPECT_EQ(TableItemHudMenu::IconImageName(1), "Hud/hud_replayer.png");
  EXPECT_EQ(TableItemHudMenu::IconImageName(2), "Hud/hud_off.png");
  menu->setProfile("Default", 5);
  menu->Measure(painter, scale);
  EXPECT_EQ(menu->GetWidth(), 0);
  EXPECT_EQ(menu->GetHeight(), 0);
  EXPECT_EQ(menu->GetTooltipText(), "Profile: Default");
}

// A 20x16 image at dpi scale 1.5 measures 30x24 and is drawn with that scale passed to the
// painter. The off icon at scale 1 measures its own 10.
TEST_F(MenuItemTest, IconGrowsWithTheDisplayScaleAndIsDrawnAtIt) {
  RecordingPainter painter;
  painter.images["Hud/hud_main.png"] = {20, 16};
  painter.images["Hud/hud_off.png"] = {10, 10};
  ScaleRecord scale;
  scale.dpiScale = 1.5;
  menu->setProfile("Default", kIconMain);
  menu->Measure(painter, scale);
  EXPECT_EQ(menu->GetWidth(), 30);
  EXPECT_EQ(menu->GetHeight(), 24);
  menu->Draw(painter, kDrawFromCover);
  EXPECT_EQ(painter.calls, std::vector<std::string>{"image Hud/hud_main.png dpi1.5 0,0"});
  menu->setProfile("Default", kIconHudOff);
  menu->Measure(painter, ScaleRecord{});
  EXPECT_EQ(menu->GetWidth(), 10);
  // A profile set back to empty keeps the size but draws nothing.
  menu->setProfile("", kIconMain);
  painter.calls.clear();
  menu->Measure(painter, ScaleRecord{});
  menu->Draw(painter, kDrawFromCover);
  EXPECT_EQ(menu->GetWidth(), 10);
  EXPECT_TRUE(painter.calls.empty());
}

// The tag goes only to the first hand built after SetPendingTag, sent as number=tag, and the
// pending tag is then cleared.
TEST_F(MenuItemTest, PendingTagGoesToExactlyTheNextHand) {
  menu->SetPendingTag("Bluff");
  menu->BuildLastHandLabel(host, "11", "", "", "", "<h/>");
  menu->BuildLastHandLabel(host, "12", "", "", "", "<h/>");
  EXPECT_EQ(host.tags, std::vector<wxString>{"11=Bluff"});
  EXPECT_TRUE(menu->GetPendingTag().empty());
}

TEST_F(MenuItemTest, OpenViewerGetsNewHandsAndACloseRequestAtTheEnd) {
  items_test::ViewerProbe viewer;
  menu->SetViewer(&viewer);
  menu->BuildLastHandLabel(host, "1", "", "", "", "<h1/>");
  EXPECT_EQ(viewer.hands, std::vector<wxString>{"<h1/>"});
  // Destroying the menu sends the viewer exactly one close request.
  menu.reset();
  EXPECT_EQ(viewer.closeRequests, 1);
}

}  // namespace
