/*
 * Exercises the shared HudTagManager. ToggleTag flips a tag on one table's hand and reports the
 * new state through TagCommandSignal, and each table keeps at most five tagged hands. LoadTags
 * replaces the tag list from a HUD_CMD_TAGS command whose first byte is 53. The fixture empties
 * the singleton around every test and gathers each signalled command in sent.
 */
#include "display/menus/hud_tag_manager.h"

#include <atomic>
#include <thread>

#include "core/global_signals.h"
#include "core/make_hud_command.h"
#include "display/item_test_support.h"

namespace {

class TagManagerTest : public ::testing::Test {
 protected:
  // Instance() is one object for all tests, so clearing it here and in TearDown keeps one test's
  // tags out of the next.
  void SetUp() override {
    manager.Clear();
    connection_ = TagCommandSignal.connect([this](const HudCommand& c) { sent.push_back(c); });
  }
  void TearDown() override {
    connection_.release();
    manager.Clear();
  }
  // The command a toggle is expected to send: action byte 39, then table, hand, tag and the new on
  // state.
  static HudCommand Tagged(uint32_t table, const char* hand, const char* tag, bool on) {
    return MakeHudCommand(HUD_CMD_TABLE_ACTION, uint8_t{39}, table, hand, tag, on);
  }
  HudTagManager& manager = HudTagManager::Instance();
  std::vector<HudCommand> sent;

 private:
  Connection connection_;
};

TEST_F(TagManagerTest, TaggingTwiceTagsThenUntags) {
  EXPECT_TRUE(manager.ToggleTag(3, "101", "Bluff"));
  EXPECT_TRUE(manager.IsTagged(3, "101", "Bluff"));
  EXPECT_FALSE(manager.IsTagged(4, "101", "Bluff"));  // another table's hand
  EXPECT_FALSE(manager.ToggleTag(3, "101", "Bluff"));
  EXPECT_FALSE(manager.IsTagged(3, "101", "Bluff"));
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], Tagged(3, "101", "Bluff", true));
  EXPECT_EQ(sent[1], Tagged(3, "101", "Bluff", false));
  // The untagged hand keeps its (empty) record.
  ASSERT_EQ(manager.TaggedHands(3).size(), 1u);
  EXPECT_TRUE(manager.TaggedHands(3)[0].tags.empty());
}

// Hand 6 pushes hand 1 out of table 7, leaving hands 2 to 6. The tag on table 0xFFFFFFF0 is
// counted apart and leaves table 7 untouched.
TEST_F(TagManagerTest, TheSixthTaggedHandOfATableEvictsTheFirst) {
  for (int hand = 1; hand <= 6; ++hand) manager.ToggleTag(7, wxString::Format("%d", hand), "Fold");
  manager.ToggleTag(0xFFFFFFF0u, "1", "Fold");  // a huge table key is just another table
  EXPECT_FALSE(manager.IsTagged(7, "1", "Fold"));
  for (int hand = 2; hand <= 6; ++hand) EXPECT_TRUE(manager.IsTagged(7, wxString::Format("%d", hand), "Fold"));
  EXPECT_EQ(manager.TaggedHands(7).size(), 5u);
  EXPECT_TRUE(manager.IsTagged(0xFFFFFFF0u, "1", "Fold"));
}

TEST_F(TagManagerTest, LoadsTagsClampsTheCountAndRefusesImagesOutsideTheTagFolder) {
  struct Case {
    HudCommand command;
    std::vector<std::pair<const char*, const char*>> tags;  // name, image
  };
  // Each LoadTags replaces the whole list, so each case checks only its own result. Images are
  // placed under Tags/, while a parent step, an absolute path or a backslashed parent step keeps
  // the name but empties the image. A negative count loads nothing.
  const Case cases[] = {
      {MakeHudCommand(HUD_CMD_TAGS, uint8_t{53}, int32_t{2}, "Bluff", "bluff.png", "Value", "sub/value.png"),
       {{"Bluff", "Tags/bluff.png"}, {"Value", "Tags/sub/value.png"}}},
      // Two promised, one pair sent: the second reads as empty.
      {MakeHudCommand(HUD_CMD_TAGS, uint8_t{53}, int32_t{2}, "Bluff", "bluff.png"),
       {{"Bluff", "Tags/bluff.png"}, {"", ""}}},
      {MakeHudCommand(HUD_CMD_TAGS, uint8_t{53}, int32_t{3}, "a", "../Hud/hud_main.png", "b", "/etc/x.png", "c",
                      "x\\..\\..\\y.png"),
       {{"a", ""}, {"b", ""}, {"c", ""}}},
      {MakeHudCommand(HUD_CMD_TAGS, uint8_t{53}, int32_t{-4}), {}},
  };
  for (const Case& c : cases) {
    manager.LoadTags(c.command);
    const std::vector<TagRecord> tags = manager.GetTags();
    ASSERT_EQ(tags.size(), c.tags.size());
    for (size_t i = 0; i < tags.size(); ++i) {
      EXPECT_EQ(tags[i].name, c.tags[i].first);
      EXPECT_EQ(tags[i].image, c.tags[i].second);
    }
  }
  // A count far beyond the id range costs no more than the range.
  manager.LoadTags(MakeHudCommand(HUD_CMD_TAGS, uint8_t{53}, int32_t{0x7FFFFFFF}));
  EXPECT_EQ(manager.GetTags().size(), static_cast<size_t>(HudTagManager::kMaxTags));
  // Not the marker byte: ignored.
  manager.LoadTags(MakeHudCommand(HUD_CMD_TAGS, uint8_t{52}, int32_t{1}, "x", "x.png"));
  // The marker written as a four-byte integer is refused as well, so the list from the clamped
  // load stays.
  manager.LoadTags(MakeHudCommand(HUD_CMD_TAGS, int32_t{53}, int32_t{1}, "x", "x.png"));
  EXPECT_EQ(manager.GetTags().size(), static_cast<size_t>(HudTagManager::kMaxTags));
}

TEST_F(TagManagerTest, SendsOutsideItsLock) {
  // A slot that asks the manager again would deadlock if the lock were held.
  std::atomic<bool> asked{false};
  // The slot asks from another thread and joins it; asked is true only if ToggleTag had stored the
  // tag and released its lock before signalling.
  Connection nested = TagCommandSignal.connect([&](const HudCommand&) {
    std::thread other([&] { asked = manager.IsTagged(1, "h", "t"); });
    other.join();
  });
  manager.ToggleTag(1, "h", "t");
  nested.release();
  EXPECT_TRUE(asked);
}

}  // namespace
