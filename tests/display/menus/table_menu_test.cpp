/*
 * Tests BuildTableMenu in two halves. The first covers the entries it builds from a TableMenuState
 * for each mix of host, updater flags, size bits, shown, locked and mucked state and profile list.
 * The second covers what each entry does when chosen. The handler tests run against a live
 * WindowUpdaterHud and a per-process ini file, and compare sent commands by their serialized bytes
 * where the exact form matters. A chosen entry may change the updater, write a lock key to the
 * config, send a table action, or do several of these.
 */
#include "display/menus/table_menu.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/config.h"
#include "core/make_hud_command.h"
#include "core/tracker_options.h"
#include "display/item_test_support.h"
#include "display/menus/menu_outline.h"
#include "display/updater/window_updater_hud.h"

using menus_test::Outline;

namespace {

// Builds the profile list that the updater and the state take, reading each name as UTF-8.
SharedArray<wxString> Names(std::initializer_list<const char*> names) {
  SharedArray<wxString> list;
  for (const char* n : names) list.push_back(wxString::FromUTF8(n));
  return list;
}

// One menu variant: a label for failures, then the TableMenuState fields the loop copies in, then
// the whole expected outline.
struct BuildCase {
  const char* what;
  bool secondHost;
  uint32_t flags;
  uint32_t bits;
  bool shown, locked, mucked;
  const char* profile;
  std::vector<const char*> profiles;
  const char* outline;
};

TEST(TableMenu, BuildsEachVariantWithItsExactEntries) {
  // Read side by side, the cases show flag 0x80 dropping the three session-stats entries, 0x200
  // adding Reselect Table and 0x100 giving the short table-select menu. Size bits 0x3FE offer
  // every size from 10 to 2, 0x31 gives 7 and 6 max, and 0x1 alone leaves only Normal. A hidden
  // HUD shrinks the menu to its show entries. Labels double & because a single one marks an
  // accelerator. Ids are shared: 7 and 6 max use 6049, and 4 and 3 max use 6051.
  const BuildCase cases[] = {
      {"host 0, locked, one profile",
       false,
       0,
       0,
       true,
       true,
       false,
       "Default",
       {"Default"},
       "5999 Unlock Layout\n-\n6001 Set All to Table Session Stats\n6002 Set All to Lifetime Stats\n"
       "6003 Reset All Session Stats\n-\n6004 Save Layout\n6005 Reset\n6007 [ ] Configure Mucked Cards\n-\n"
       "6008 Hide HUD on this Table\n-\n6012 Default\n"},
      {"host 0, unlocked, no session entries, reselect, profiles, 7 and 6 max",
       false,
       0x280,
       0x31,
       true,
       false,
       true,
       "Tight & Aggro",
       {"Default", "Tight & Aggro"},
       "5999 Lock Layout\n6000 Lock && Save Layout\n-\n6004 Save Layout\n6005 Reset\n6006 Reselect Table\n"
       "6007 [x] Configure Mucked Cards\n-\nChange Profile >\n  6014 [ ] Default\n  6015 [x] Tight && Aggro\n  -\n"
       "  6044 Set Profile as Default for this Table Type\n  6045 Apply Profile to Open Tables of this Type\n-\n"
       "&Treat as >\n  6049 Treat as 7 max\n  6049 Treat as 6 max\n  -\n  6053 Treat as Normal\n-\n"
       "6008 Hide HUD on this Table\n-\n6012 Tight && Aggro\n"},
      {"host 0, every size",
       false,
       0x80,
       0x3FE,
       true,
       true,
       false,
       "P",
       {},
       "5999 Unlock Layout\n-\n6004 Save Layout\n6005 Reset\n6007 [ ] Configure Mucked Cards\n-\n&Treat as >\n"
       "  6046 Treat as 10 max\n  6047 Treat as 9 max\n  6048 Treat as 8 max\n  6049 Treat as 7 max\n"
       "  6049 Treat as 6 max\n  6050 Treat as 5 max\n  6051 Treat as 4 max\n  6051 Treat as 3 max\n"
       "  6052 Treat as 2 max\n  -\n  6053 Treat as Normal\n-\n6008 Hide HUD on this Table\n-\n6012 P\n"},
      {"host 0, hidden", false, 0, 0x3FE, false, true, false, "P", {"P", "Q"}, "6008 Show HUD on this Table\n"},
      {"host 1, locked, tournament profile",
       true,
       0,
       0,
       true,
       true,
       false,
       "Tournament - Turbo",
       {"Tournament - Turbo", "Cash"},
       "5999 Unlock Layout\t\tCtrl-Drag\n6004 Save Layout\n6005 Reset HUD Positions\n"
       "6007 [ ] Configure Mucked Cards\n-\nToggle Session Stats >\n  6001 Set All to Table Session Stats\n"
       "  6002 Set All to Lifetime Stats\n  6003 Reset All Session Stats\n-\n6008 Hide HUD\n"
       "6010 Hide HUD on All Tables\n6009 Show HUD on All Tables\n-\nTourn. - Turbo >\n"
       "  6014 [x] Tournament - Turbo\n  6015 [ ] Cash\n  -\n  6044 Set Profile as Default for this Table Type\n"
       "  6045 Apply Profile to Open Tables of this Type\n"},
      {"host 1, unlocked, no session entries, no sizes, no profiles",
       true,
       0x80,
       0,
       true,
       false,
       false,
       "Cash",
       {},
       "5999 Lock Layout\n6000 Lock && Save Layout\n6004 Save Layout\n6005 Reset HUD Positions\n"
       "6007 [ ] Configure Mucked Cards\n-\n6008 Hide HUD\n6010 Hide HUD on All Tables\n"
       "6009 Show HUD on All Tables\n-\nCash >\n  -\n  6044 Set Profile as Default for this Table Type\n"
       "  6045 Apply Profile to Open Tables of this Type\n"},
      {"host 1, bit 0x1 alone, reselect",
       true,
       0x280,
       0x1,
       true,
       true,
       true,
       "Cash",
       {"Cash"},
       "5999 Unlock Layout\t\tCtrl-Drag\n6004 Save Layout\n6005 Reset HUD Positions\n"
       "6007 [x] Configure Mucked Cards\n-\nSet Table Size >\n  -\n  6053 Set as Normal\n-\n6008 Hide HUD\n"
       "6010 Hide HUD on All Tables\n6009 Show HUD on All Tables\n6006 Reselect Table\n-\nCash >\n"
       "  6014 [x] Cash\n  -\n  6044 Set Profile as Default for this Table Type\n"
       "  6045 Apply Profile to Open Tables of this Type\n"},
      {"host 1, hidden",
       true,
       0,
       0,
       false,
       true,
       false,
       "Cash",
       {"Cash"},
       "6008 Show HUD\n6009 Show HUD on All Tables\n6010 Hide HUD on All Tables\n"},
      {"table select, shown, locked",
       false,
       0x100,
       0x3FE,
       true,
       true,
       false,
       "P",
       {"P", "Q"},
       "6008 Hide Table Select\n6004 Save Layout\n5999 Unlock Layout\n"},
      {"table select, hidden, unlocked, host 1",
       true,
       0x100,
       0,
       false,
       false,
       false,
       "P",
       {},
       "6008 Show Table Select\n6004 Save Layout\n5999 Lock Layout\n6000 Lock && Save Layout\n"},
  };
  // A fresh state per case, so no profile list or flag carries over from the case before.
  for (const BuildCase& c : cases) {
    TableMenuState state;
    state.secondHost = c.secondHost;
    state.updaterFlags = c.flags;
    state.menuBits = c.bits;
    state.hudShown = c.shown;
    state.locked = c.locked;
    state.mucked = c.mucked;
    state.profile = wxString::FromUTF8(c.profile);
    for (const char* p : c.profiles) state.profiles.push_back(wxString::FromUTF8(p));
    EXPECT_EQ(Outline(BuildTableMenu(state)), c.outline) << c.what;
  }
}

// Profile entries take ids from 6014 on, one per name, for at most thirty names. P0 gets 6014, so
// P29 gets 6043 and the entry after the list stays at 6044. P30 and the thirty-second name get no
// entry.
TEST(TableMenu, OffersTheFirstThirtyProfilesAndShowsNamesAsWritten) {
  TableMenuState state;
  state.profile = "P\tone";
  for (int i = 0; i < 31; ++i) state.profiles.push_back(wxString::Format("P%d", i));
  state.profiles.push_back("P\tone");
  const MenuModel menu = BuildTableMenu(state);
  EXPECT_NE(menu.Find(6043), nullptr);
  EXPECT_EQ(menu.Find(6043)->label, "P29");
  EXPECT_EQ(menu.Find(6044)->label, "Set Profile as Default for this Table Type");
  // No entry past the thirtieth name, whatever its id would have been.
  for (int id = 6014; id <= 6043; ++id) EXPECT_NE(menu.Find(id)->label, "P30");
  EXPECT_EQ(menu.Find(kIdProfileName)->label, "P one");  // a tab would start an accelerator
}

// ------------------------------------------------------------ handlers

class TableMenuChoices : public items_test::ItemTableTest {
 protected:
  // Drops any ini a failed run left and points the config at it, so the keys Ini() reads back come
  // only from this test; TearDown unsets the config before deleting the file.
  void SetUp() override {
    ItemTableTest::SetUp();
    std::remove(ini_.c_str());
    SetConfigFile(wxString::FromUTF8(ini_));
  }
  void TearDown() override {
    SetConfigFile("");
    std::remove(ini_.c_str());
    ItemTableTest::TearDown();
  }
  // A host-table updater under kKey with profiles Default and Tight and size bits 0x3FE; only the
  // flags vary between tests.
  std::shared_ptr<WindowUpdaterHud> Updater(uint32_t flags) {
    return std::make_shared<WindowUpdaterHud>(kKey, 0x500001u, "Default", Names({"Default", "Tight"}), wxSize(800, 600),
                                              0x3FEu, flags);
  }
  // Copies the updater's live flags, bits, shown and locked state into the menu state, and hands
  // the updater over as table so the handlers can act on it.
  TableMenuState StateOf(const std::shared_ptr<WindowUpdaterHud>& u, bool secondHost = false) {
    TableMenuState s;
    s.key = kKey;
    s.updaterFlags = u->GetFlags();
    s.menuBits = u->GetMenuBits();
    s.hudShown = u->IsHudShown();
    s.locked = u->IsLocked();
    s.secondHost = secondHost;
    s.profile = "Default";
    s.profiles = Names({"Default", "Tight"});
    s.table = u;
    return s;
  }
  // Reads the whole ini as text for the substring checks; a missing file reads as empty.
  std::string Ini() const {
    std::ifstream in(ini_);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  static constexpr uint32_t kKey = 0x1234;
  // The process id in the name keeps test processes running at once from sharing a file.
  const std::string ini_ = "/tmp/menus_table_" + std::to_string(getpid()) + ".ini";
};

// Serializes through AppendTo, so a comparison covers argument types and widths, not only the
// equality the command type defines.
std::vector<uint8_t> Wire(const HudCommand& c) {
  std::vector<uint8_t> bytes;
  c.AppendTo(bytes);
  return bytes;
}

TEST_F(TableMenuChoices, EachChoiceSendsItsTableAction) {
  constexpr uint8_t kAction = HUD_CMD_TABLE_ACTION;
  struct Case {
    int id;
    bool secondHost;
    HudCommand expected;
  };
  // Both layout-save entries, 6000 and 6004, send action 20. Show and hide on all tables send 24
  // with true and false. A profile sends 30 with its name, and a size sends 34 with the seat
  // count, 0 for Normal.
  const Case cases[] = {
      {6000, false, MakeHudCommand(kAction, uint8_t{20}, kKey)},
      {6001, false, MakeHudCommand(kAction, uint8_t{35}, kKey)},
      {6002, false, MakeHudCommand(kAction, uint8_t{36}, kKey)},
      {6003, false, MakeHudCommand(kAction, uint8_t{37}, kKey)},
      {6004, false, MakeHudCommand(kAction, uint8_t{20}, kKey)},
      {6005, true, MakeHudCommand(kAction, uint8_t{21}, kKey)},
      {6006, false, MakeHudCommand(kAction, uint8_t{22}, kKey)},
      {6007, false, MakeHudCommand(kAction, uint8_t{38}, kKey)},
      {6009, true, MakeHudCommand(kAction, uint8_t{24}, kKey, true)},
      {6010, true, MakeHudCommand(kAction, uint8_t{24}, kKey, false)},
      {6015, false, MakeHudCommand(kAction, uint8_t{30}, kKey, "Tight")},
      {6014, false, MakeHudCommand(kAction, uint8_t{30}, kKey, "Default")},  // the checked one is sent again
      {6044, true, MakeHudCommand(kAction, uint8_t{31}, kKey)},
      {6045, true, MakeHudCommand(kAction, uint8_t{32}, kKey)},
      {6046, false, MakeHudCommand(kAction, uint8_t{34}, kKey, 10u)},
      {6049, false, MakeHudCommand(kAction, uint8_t{34}, kKey, 6u)},  // 7 max and 6 max both send 6
      {6051, true, MakeHudCommand(kAction, uint8_t{34}, kKey, 4u)},   // 4 max and 3 max both send 4
      {6052, false, MakeHudCommand(kAction, uint8_t{34}, kKey, 2u)},
      {6053, true, MakeHudCommand(kAction, uint8_t{34}, kKey, 0u)},
  };
  // Flags 0x200 and unlocked, so Reselect Table and Lock && Save Layout are in the menu for their
  // cases.
  auto updater = Updater(0x200);
  updater->SetLocked(false);
  for (const Case& c : cases) {
    items_test::SentCommands sent;
    // Built again per case, since the second-host switch changes which entries exist.
    const MenuModel menu = BuildTableMenu(StateOf(updater, c.secondHost));
    ASSERT_TRUE(menu.Choose(c.id)) << c.id;
    ASSERT_EQ(sent.menu.size(), 1u) << c.id;
    EXPECT_EQ(Wire(sent.menu[0]), Wire(c.expected)) << c.id;
  }
  EXPECT_TRUE(updater->IsHudShown()) << "\"Hide HUD on All Tables\" changed this table's flag";
  // The wire form of one, byte by byte: a byte, two uint32 arguments.
  items_test::SentCommands sent;
  // The 7 max entry, chosen once more to check the whole serialized form.
  BuildTableMenu(StateOf(updater)).Choose(6049);
  const std::vector<uint8_t> bytes{20, 0, 0, 0, 0, 10, 3, 0, 2, 34, 4, 0x34, 0x12, 0, 0, 4, 6, 0, 0, 0};
  EXPECT_EQ(Wire(sent.menu.at(0)), bytes);
}

TEST_F(TableMenuChoices, LockToggleWritesItsKeyAndSendsNothing) {
  struct Case {
    uint32_t flags;
    const char* written;
    const char* untouched;
  };
  // With flags 0 the toggle writes Locked=N, and with 0x100 it writes LockedTableSelect=Y; in both
  // cases it flips the updater and sends no command.
  for (const Case& c : {Case{0, "Locked=N", "LockedTableSelect"}, Case{0x100, "LockedTableSelect=Y", "Locked="}}) {
    std::remove(ini_.c_str());
    auto updater = Updater(c.flags);
    const bool before = updater->IsLocked();
    items_test::SentCommands sent;
    ASSERT_TRUE(BuildTableMenu(StateOf(updater)).Choose(kIdLockLayout));
    EXPECT_EQ(updater->IsLocked(), !before);
    EXPECT_TRUE(sent.menu.empty());
    EXPECT_NE(Ini().find(c.written), std::string::npos) << Ini();
    // The other key must be absent. For flags 0 the search is LockedTableSelect=, and for 0x100 it
    // is Locked=, which cannot match inside LockedTableSelect=Y.
    EXPECT_EQ(Ini().find(std::string(c.untouched) + (c.flags ? "" : "=")), std::string::npos) << Ini();
  }
}

TEST_F(TableMenuChoices, LockAndSaveLocksWritesAndSendsSave) {
  auto updater = Updater(0);
  // Unlocked first, so the choice has something to lock; it writes Locked=Y and sends the same
  // save action as Save Layout.
  updater->SetLocked(false);
  items_test::SentCommands sent;
  ASSERT_TRUE(BuildTableMenu(StateOf(updater)).Choose(kIdLockAndSave));
  EXPECT_TRUE(updater->IsLocked());
  EXPECT_NE(Ini().find("Locked=Y"), std::string::npos);
  ASSERT_EQ(sent.menu.size(), 1u);
  EXPECT_EQ(sent.menu[0], MakeHudCommand(HUD_CMD_TABLE_ACTION, uint8_t{20}, kKey));
}

TEST_F(TableMenuChoices, ShowHideChangesTheHudAndTellsTheTrackerUnlessTableSelect) {
  // Chosen twice, so the HUD goes hidden, then shown again. The host table reports both changes as
  // 23 with false, then true, while table select changes only the updater.
  for (uint32_t flags : {0u, 0x100u}) {
    auto updater = Updater(flags);
    items_test::SentCommands sent;
    ASSERT_TRUE(BuildTableMenu(StateOf(updater)).Choose(kIdShowHud));
    EXPECT_FALSE(updater->IsHudShown());
    ASSERT_TRUE(BuildTableMenu(StateOf(updater)).Choose(kIdShowHud));
    EXPECT_TRUE(updater->IsHudShown());
    if (flags) {
      EXPECT_TRUE(sent.menu.empty());
    } else {
      ASSERT_EQ(sent.menu.size(), 2u);
      EXPECT_EQ(sent.menu[0], MakeHudCommand(HUD_CMD_TABLE_ACTION, uint8_t{23}, kKey, false));
      EXPECT_EQ(sent.menu[1], MakeHudCommand(HUD_CMD_TABLE_ACTION, uint8_t{23}, kKey, true));
    }
  }
}

TEST_F(TableMenuChoices, AChoiceAfterTheUpdaterWentChangesNothingAndStillSends) {
  auto updater = Updater(0);
  // The menu is built while the updater lives, and the updater is then released. The lock toggle
  // then does nothing and writes no key, show still sends 23 with false taken from the shown state
  // captured at build, and save still sends 20.
  const MenuModel menu = BuildTableMenu(StateOf(updater));
  updater.reset();  // the tick destroyed the table's HUD while the menu was open
  items_test::SentCommands sent;
  EXPECT_TRUE(menu.Choose(kIdLockLayout));
  EXPECT_TRUE(menu.Choose(kIdShowHud));
  EXPECT_TRUE(menu.Choose(kIdSaveLayout));
  ASSERT_EQ(sent.menu.size(), 2u);
  EXPECT_EQ(sent.menu[0], MakeHudCommand(HUD_CMD_TABLE_ACTION, uint8_t{23}, kKey, false));
  EXPECT_EQ(sent.menu[1], MakeHudCommand(HUD_CMD_TABLE_ACTION, uint8_t{20}, kKey));
  EXPECT_EQ(Ini().find("Locked"), std::string::npos);
}

// The profile heading is refused: Choose returns false and nothing is sent, with no updater or
// config set up.
TEST(TableMenu, TheProfileHeadingDoesNothing) {
  TableMenuState state;
  state.profile = "Default";
  items_test::SentCommands sent;
  EXPECT_FALSE(BuildTableMenu(state).Choose(kIdProfileName));
  EXPECT_TRUE(sent.menu.empty());
}

}  // namespace
