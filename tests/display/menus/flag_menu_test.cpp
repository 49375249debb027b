/*
 * Tests for BuildFlagMenu, which turns a FlagMenuState snapshot (updater flags, host mode, the
 * menu item and its recent hands) into a MenuModel with numbered entries; Choose on a built menu
 * sends table actions, tags hands through HudTagManager or opens the hand viewer. The fixture
 * clears the global tag manager and collects every TagCommandSignal command in tagged; TearDown
 * releases that connection, removes the viewer opener, clears the tags and drops the item before
 * the base teardown.
 */
#include "display/menus/flag_menu.h"

#include <memory>
#include <string>
#include <vector>

#include "core/global_signals.h"
#include "core/make_hud_command.h"
#include "display/item_test_support.h"
#include "display/menus/hud_tag_manager.h"
#include "display/menus/menu_outline.h"
#include "display/menus/tag_menu.h"

using menus_test::Outline;

namespace {

// The table key placed in each state and expected in the commands.
constexpr uint32_t kKey = 5;

class FlagMenuTest : public items_test::ItemTableTest {
 protected:
  void SetUp() override {
    ItemTableTest::SetUp();
    HudTagManager::Instance().Clear();
    tagConnection_ = TagCommandSignal.connect([this](const HudCommand& c) { tagged.push_back(c); });
  }
  void TearDown() override {
    tagConnection_.release();
    SetHandViewerOpener(nullptr);
    HudTagManager::Instance().Clear();
    item.reset();
    ItemTableTest::TearDown();
  }
  // Sends a HUD_CMD_TAGS command with the count followed by a name and an image for each tag,
  // "T<i>" and "t<i>.png"; the menu shows the image under Tags/.
  void LoadTags(int count) {
    HudCommand c = MakeHudCommand(HUD_CMD_TAGS, uint8_t{53}, int32_t{count});
    for (int i = 0; i < count; ++i) {
      c.AddStringArg(wxString::Format("T%d", i));
      c.AddStringArg(wxString::Format("t%d.png", i));
    }
    HudTagManager::Instance().LoadTags(c);
  }
  void PlayHands(int count) {
    FakeItemHost host;
    PlayHands(count, host);
  }
  // Hand i gets number 100 + i, result "P<i>:<i>" and record "<hand i/>"; the menu lists the
  // newest hand first as "P<i> won <i>".
  void PlayHands(int count, ItemHost& host) {
    for (int i = 1; i <= count; ++i)
      item->BuildLastHandLabel(host, wxString::Format("%d", 100 + i), "", "", wxString::Format("P%d:%d", i, i),
                               wxString::Format("<hand %d/>", i));
  }
  // The recent hands are copied when the state is built, so a state made before PlayHands does not
  // see the new hands.
  FlagMenuState State(uint32_t flags, bool secondHost = false) {
    FlagMenuState s;
    s.key = kKey;
    s.updaterFlags = flags;
    s.secondHost = secondHost;
    s.item = item;
    const SharedArray<RecentHandEntry> recent = item->GetRecentHands();
    s.recentHands.assign(recent.begin(), recent.end());
    return s;
  }

  SharedPtr<TableItemHudMenu> item = MakeItem<TableItemHudMenu>("Default", SharedArray<wxString>());
  std::vector<HudCommand> tagged;

 private:
  Connection tagConnection_;
};

TEST_F(FlagMenuTest, BuildsTheEntriesOfItsFlagsAndHostMode) {
  LoadTags(2);
  PlayHands(2);
  struct Case {
    uint32_t flags;
    bool secondHost;
    const char* outline;
  };
  // Flag 0x10 adds Display Last Hand, 0x40 the viewer and 0x20 the tag submenus, which a second
  // host drops; in the 0x30 case the hand in progress takes ids 10662 to 10663, the views run from
  // 10651, and each hand's tags follow on from 10664.
  const Case cases[] = {
      {0x50, false, "6054 Hand History Viewer\n-\n6011 Display Last Hand\n-\n"},
      {0x20, true, ""},
      {0x0, false, ""},
      {0x30, false,
       "6011 Display Last Hand\n-\nTag Hand In Progress >\n  10662 [ ] T0 <Tags/t0.png>\n"
       "  10663 [ ] T1 <Tags/t1.png>\nP2 won 2  >\n  10651 View Hand History\n  -\n  10664 [ ] T0 <Tags/t0.png>\n"
       "  10665 [ ] T1 <Tags/t1.png>\nP1 won 1  >\n  10652 View Hand History\n  -\n"
       "  10666 [ ] T0 <Tags/t0.png>\n  10667 [ ] T1 <Tags/t1.png>\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Outline(BuildFlagMenu(State(c.flags, c.secondHost))), c.outline) << c.flags;
}

// A hand with an empty result is labelled by its number.
TEST_F(FlagMenuTest, AHandWithoutAResultIsNamedByItsNumber) {
  FakeItemHost host;
  item->BuildLastHandLabel(host, "4711", "board", "", "", "<hand/>");
  const MenuModel menu = BuildFlagMenu(State(0x20));
  ASSERT_EQ(menu.entries.size(), 2u);  // "Tag Hand In Progress", then the hand
  EXPECT_EQ(menu.entries[1].label, "#4711");
}

// Three views take 10651 to 10653, and four tags for the hand in progress plus three hands take
// the 16 ids 10662 to 10677; a second build reuses the same ids.
TEST_F(FlagMenuTest, ThreeHandsAndFourTagsUseTheirIdRangesAndTheNextMenuStartsAgain) {
  LoadTags(4);
  PlayHands(3);
  for (int round = 0; round < 2; ++round) {
    const MenuModel menu = BuildFlagMenu(State(0x20));
    for (int id = 10651; id <= 10653; ++id) EXPECT_EQ(menu.Find(id)->label, "View Hand History");
    EXPECT_EQ(menu.Find(10654), nullptr);
    for (int id = 10662; id <= 10677; ++id) ASSERT_NE(menu.Find(id), nullptr) << id;
    EXPECT_EQ(menu.Find(10678), nullptr);
  }
}

TEST_F(FlagMenuTest, TagsPastTheIdRangeAreLeftOut) {
  LoadTags(HudTagManager::kMaxTags);
  PlayHands(1);
  const MenuModel menu = BuildFlagMenu(State(0x20));
  EXPECT_NE(menu.Find(TagMenuIds::kLastTag), nullptr);
  size_t tags = 0;
  // Counts the children of every top-level entry.
  for (const MenuEntry& sub : menu.entries) tags += sub.children.size();
  EXPECT_EQ(tags, 1001u + 2u);  // every id once, plus the view entry and its separator
}

TEST_F(FlagMenuTest, ARecentHandsTagIsSentAtOnceAndShownChecked) {
  LoadTags(2);
  PlayHands(1);
  // 10662 and 10663 belong to the hand in progress, so 10665 is the second tag of hand 101, and
  // action 39 is sent with true.
  ASSERT_TRUE(BuildFlagMenu(State(0x20)).Choose(10665));  // T1 of hand 101
  ASSERT_EQ(tagged.size(), 1u);
  EXPECT_EQ(tagged[0], MakeHudCommand(HUD_CMD_TABLE_ACTION, uint8_t{39}, kKey, "101", "T1", true));
  const MenuModel again = BuildFlagMenu(State(0x20));
  EXPECT_TRUE(again.Find(10665)->checked);
  EXPECT_FALSE(again.Find(10663)->checked);  // the hand in progress shows nothing checked
  // Choosing a checked tag sends the same action with false.
  ASSERT_TRUE(again.Choose(10665));
  EXPECT_EQ(tagged.at(1), MakeHudCommand(HUD_CMD_TABLE_ACTION, uint8_t{39}, kKey, "101", "T1", false));
}

TEST_F(FlagMenuTest, TheHandInProgressTagWaitsForTheNextHandAndTheLastChoiceWins) {
  LoadTags(2);
  // The updater's toggle of a pending tag.
  struct TaggingHost : FakeItemHost {
    void TagHand(const wxString& hand, const wxString& tag) override {
      HudTagManager::Instance().ToggleTag(kKey, hand, tag);
    }
  } host;
  // Both tags for the hand in progress are chosen; only the pending one, T1, is kept and nothing
  // is sent yet.
  ASSERT_TRUE(BuildFlagMenu(State(0x20)).Choose(10662));
  ASSERT_TRUE(BuildFlagMenu(State(0x20)).Choose(10663));
  EXPECT_TRUE(tagged.empty());
  EXPECT_EQ(item->GetPendingTag(), "T1");
  // Through TaggingHost the pending tag is sent once, for hand 101, when the hands are played.
  PlayHands(2, host);
  ASSERT_EQ(tagged.size(), 1u);
  EXPECT_EQ(tagged[0], MakeHudCommand(HUD_CMD_TABLE_ACTION, uint8_t{39}, kKey, "101", "T1", true));
}

TEST_F(FlagMenuTest, DisplayLastHandSendsAction33) {
  items_test::SentCommands sent;
  // The Display Last Hand choice arrives through sent.menu, not sent.item.
  ASSERT_TRUE(BuildFlagMenu(State(0x10)).Choose(kIdDisplayLastHand));
  ASSERT_EQ(sent.menu.size(), 1u);
  EXPECT_EQ(sent.menu[0], MakeHudCommand(HUD_CMD_TABLE_ACTION, uint8_t{33}, kKey));
}

// With the second host, the viewer entry sends the newest hand's record only once a hand exists.
TEST_F(FlagMenuTest, HostModeOneSendsTheNewestHandRecordAsCode18) {
  items_test::SentCommands sent;
  ASSERT_TRUE(BuildFlagMenu(State(0x40, true)).Choose(kIdHandHistoryViewer));
  EXPECT_TRUE(sent.item.empty());  // no record yet: nothing
  PlayHands(2);
  ASSERT_TRUE(BuildFlagMenu(State(0x40, true)).Choose(kIdHandHistoryViewer));
  ASSERT_EQ(sent.item.size(), 1u);
  EXPECT_EQ(sent.item[0], MakeHudCommand(HUD_CMD_SHOW_HAND, "<hand 2/>"));
}

TEST_F(FlagMenuTest, HostModeZeroOpensTheViewerOnceThenPlacesAndSelects) {
  items_test::ViewerProbe viewer;
  std::vector<HandViewerRequest> requests;
  SetHandViewerOpener([&](const HandViewerRequest& r) -> HandViewerLink* {
    requests.push_back(r);
    return &viewer;
  });
  items_test::LogCapture log;
  // Without hands the opener is never called and only the log line appears.
  ASSERT_TRUE(BuildFlagMenu(State(0x40)).Choose(kIdHandHistoryViewer));
  EXPECT_TRUE(requests.empty());
  EXPECT_EQ(log.Count("Unable to launch hand window due to no histories passed in"), 1);

  PlayHands(2);
  // With hands the viewer is opened once with both records and the table key, and the item keeps
  // it.
  ASSERT_TRUE(BuildFlagMenu(State(0x40)).Choose(kIdHandHistoryViewer));
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].handRecords.size(), 2u);
  EXPECT_EQ(requests[0].tableId, kKey);
  EXPECT_EQ(item->GetViewer(), &viewer);
  // A later view choice reuses the open viewer: it is placed and the older hand 101 is selected.
  ASSERT_TRUE(BuildFlagMenu(State(0x60)).Choose(10652));  // "View Hand History" of the older hand
  EXPECT_EQ(requests.size(), 1u);
  EXPECT_EQ(viewer.calls, (std::vector<std::string>{"select ", "place", "select 101"}));
  // The viewer closes: the item forgets it.
  requests[0].onClosed(&viewer);
  EXPECT_EQ(item->GetViewer(), nullptr);
}

// The menu is built before the item is removed, so every choice still returns true; the viewer and
// the hand-in-progress tag send nothing, while the recent hand's tag still reaches the tag signal.
TEST_F(FlagMenuTest, AChoiceAfterTheIconWentDoesNothing) {
  LoadTags(1);
  PlayHands(1);
  const MenuModel menu = BuildFlagMenu(State(0x70));
  item.reset();
  DeleteQueuedItems();
  items_test::SentCommands sent;
  EXPECT_TRUE(menu.Choose(kIdHandHistoryViewer));
  EXPECT_TRUE(menu.Choose(10662));  // the hand in progress: nobody to keep it
  EXPECT_TRUE(menu.Choose(10663));  // a recent hand: the tag manager still knows the table
  EXPECT_TRUE(sent.item.empty());
  EXPECT_EQ(tagged.size(), 1u);
}

}  // namespace
