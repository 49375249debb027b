/*
 * Drives the item table through TableItemHud::command with CreateText, CreateGroup and ItemCommand
 * sub-commands, then reads the results back through GetItemRef, the log, the thread trace and weak
 * pointers. Most tests run in the ItemTableTest fixture, aliased as ItemCommands, and expect a
 * fresh fixture to start with kInitialItemTableSize slots and no pages. Deletion is two-step:
 * ITEM_CMD_EMPTY clears a slot, and effects such as dropped parent links are checked only after
 * DeleteQueuedItems. The file also covers string lists, handler registration, slow-command logging
 * under the table lock, and the limits on nesting, child rows, reach searches and deletion depth.
 */
#include "core/hud_command_handlers.h"
#include "core/process_clock.h"
#include "core/thread_log.h"
#include "display/item_test_support.h"
#include "display/items/item_command_handlers.h"
#include "display/items/item_reach.h"
#include "display/items/item_table.h"
#include "display/items/string_lists.h"
#include "display/items/table_item_hud.h"
#include "display/items/table_item_hud_group.h"
#include "display/items/table_item_hud_text.h"
#include "display/paint/recording_painter.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace items_test;

namespace {

// dynamic_cast on a pointer yields nullptr when the slot is empty or holds another kind, so
// callers assert non-null before use; the raw pointer does not hold the item, only the table's
// reference does.
TableItemHudText* TextAt(std::uint32_t id) { return dynamic_cast<TableItemHudText*>(GetItemRef(id).get()); }
TableItemHudGroup* GroupAt(std::uint32_t id) { return dynamic_cast<TableItemHudGroup*>(GetItemRef(id).get()); }

// The range is checked at both ends: -1 and 11 both give "[Invalid]".
TEST(ItemBase, TypeNames) {
  EXPECT_EQ(GetItemTypeName(3), "Line");
  EXPECT_EQ(GetItemTypeName(8), "Note Editor");
  EXPECT_EQ(GetItemTypeName(-1), "[Invalid]");
  EXPECT_EQ(GetItemTypeName(11), "[Invalid]");
}

// A new item has no position, size, parent or rows, is hidden, and has selection -1, meaning
// nothing is selected.
TEST(ItemBase, NewItemStartsEmpty) {
  const ItemRef item = MakeItem<TableItemHud>(5, kItemButton, "b", kItemFlagClickable);
  EXPECT_EQ(item->GetX(), 0.0);
  EXPECT_EQ(item->GetWidth(), 0);
  EXPECT_FALSE(item->IsShown());
  EXPECT_FALSE(item->GetParent());
  EXPECT_EQ(item->GetSelection(), -1);
  EXPECT_TRUE(item->GetChildRows().empty());
}

// GetPopupItems takes one item from each row, at the selected alternative; with no
// SelectAlternative call, the first alternative of each row comes out.
TEST(ItemBase, PopupItemsTakeTheSelectedAlternativeOfEveryRow) {
  auto make = [](int id) { return ItemRef(MakeItem<TableItemHud>(id, kItemText, "t", 0)); };
  const ItemRef a = make(1), b = make(2), c = make(3), x = make(4);
  const ItemRef item = MakeItem<TableItemHud>(9, kItemGroup, "g", 3);
  item->AddChildRow({a});
  item->AddChildRow({b, c});
  ItemList out;
  item->GetPopupItems(&out, {});
  EXPECT_EQ(out, (ItemList{a, b}));

  const ItemRef other = MakeItem<TableItemHud>(10, kItemGroup, "g", 3);
  other->AddChildRow({a, x});
  other->AddChildRow({b, c});
  other->SelectAlternative(1);
  // `out` already held {a, b}, and the result is exactly {x, c}, so GetPopupItems replaces the
  // list's contents rather than appending to it.
  other->GetPopupItems(&out, {});
  EXPECT_EQ(out, (ItemList{x, c}));

  // A selection beyond a row skips that row instead of reading past it.
  other->AddChildRow({a});
  // The third row {a} has no index 1, so it contributes nothing and only x and c remain.
  other->SelectAlternative(1);
  other->GetPopupItems(&out, {});
  EXPECT_EQ(out.size(), 2u);

  // AddChild resets the selection to 0 even though SelectAlternative had set it to 1.
  other->AddChild(a);
  EXPECT_EQ(other->GetSelection(), 0);
}

using ItemCommands = ItemTableTest;

TEST_F(ItemCommands, CreateTextReadsEveryArgument) {
  TableItemHud::command(CreateText{.id = 12,
                                   .suffix = "%",
                                   .prefix = "VPIP ",
                                   .textColour = 0xFF00FF00,
                                   .backgroundColour = 0x80102030,
                                   .noBackground = false,
                                   .text = "{HANDNO:4711}25",
                                   .prefixUsesTextColour = false,
                                   .prefixColour = 0xFFFF0000,
                                   .name = "vpip",
                                   .alignment = kAlignCentre,
                                   .columnSpan = 2});
  TableItemHudText* text = TextAt(12);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetId(), 12);
  EXPECT_EQ(text->GetName(), "vpip");
  EXPECT_EQ(text->GetTextColour(), 0xFF00FF00u);
  EXPECT_EQ(text->GetBackgroundColour(), 0x80102030u);
  EXPECT_TRUE(text->DrawsBackground());
  EXPECT_EQ(text->GetAlignment(), kAlignCentre);
  EXPECT_EQ(text->GetColumnSpan(), 2);
  // A text item is created with no flags, unlike a group, which gets drawn and draggable (see
  // CreateGroupCollectsMembersAndLinksThem).
  EXPECT_EQ(text->GetFlags(), 0);
  // Stored unchanged: the hand number takes effect only through sub-command 44.
  EXPECT_EQ(text->GetText(), "{HANDNO:4711}25");
  EXPECT_TRUE(text->GetHandNumber().empty());
  // The prefix, text and suffix come out as separate runs in that order, which is why there are
  // exactly three.
  const std::vector<TextRun> runs = text->VisibleRuns();
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].colour, 0xFFFF0000u);  // own prefix colour, the text's alpha
  EXPECT_EQ(runs[2].colour, 0xFF00FF00u);  // suffix uses the text colour
}

// A face is kept as fontconfig knows it: a name it does not know, or one
// longer than any family name, is the default face from the create on, so
// the item, its layouts and the shaped texts never keep it.
TEST_F(ItemCommands, CreateTextKeepsTheFaceFontconfigKnows) {
  // Each case pairs a requested face with the face expected after measuring; an empty `kept` means
  // the default face was used.
  const struct {
    std::string face, kept;
  } cases[] = {
      {"DejaVu Sans", "DejaVu Sans"},
      {"dejavu sans", "dejavu sans"},
      {"Arial", "Arial"},
      {"Sans", "Sans"},
      {"No Such Face", ""},
      {std::string(300, 'A'), ""},
      {std::string(60000, 'A'), ""},
      {"Arial" + std::string(295, ' '), ""},
  };
  for (const auto& c : cases) {
    // Only the first 40 characters go into the trace, so the 60000-character name stays out of
    // failure output.
    SCOPED_TRACE(c.face.substr(0, 40));
    // Every case reuses id 12; each create replaces the previous item in the slot.
    TableItemHud::command(CreateText{.id = 12, .face = c.face, .text = "VPIP 23"});
    TableItemHudText* text = TextAt(12);
    ASSERT_NE(text, nullptr);
    RecordingPainter painter;
    // The face is read after Measure, so the check also covers what layout does with the font.
    text->Measure(painter, {});
    EXPECT_EQ(text->GetFont().face.utf8_string(), c.kept);
  }
}

TEST_F(ItemCommands, CreateGroupCollectsMembersAndLinksThem) {
  TableItemHud::command(CreateText{.id = 1});
  TableItemHud::command(CreateText{.id = 2});
  // 999999999 lies beyond the table, so its member slot is kept as an empty reference; that is why
  // there are three members and not two.
  TableItemHud::command(CreateGroup{.id = 3, .layout = kGroupLayoutRows, .members = {1, 2, 999999999}});
  TableItemHudGroup* group = GroupAt(3);
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->GetMembers().size(), 3u);
  EXPECT_EQ(group->GetMembers()[0], GetItemRef(1));
  EXPECT_FALSE(group->GetMembers()[2]);  // an id beyond the table: empty
  EXPECT_EQ(GetItemRef(1)->GetParent(), GetItemRef(3));
  EXPECT_EQ(group->GetFlags(), kItemFlagDrawn | kItemFlagDraggable);

  // When the group goes, its members' parent links go with it.
  TableItemHud::command(ItemCommand(3, ITEM_CMD_EMPTY));
  // The parent link is checked only after DeleteQueuedItems runs the deletion that ITEM_CMD_EMPTY
  // queued.
  DeleteQueuedItems();
  EXPECT_FALSE(GetItemRef(1)->GetParent());
}

TEST_F(ItemCommands, GroupWithFewerIdsThanItsCountHasNoMembers) {
  TableItemHud::command(CreateText{.id = 1});
  HudCommand c = CreateGroup{.id = 3, .layout = kGroupLayoutRows, .members = {1}};
  // This raw create ends with a member count of 2 but only one id, so nothing is collected and the
  // group still exists with no members.
  HudCommand shortOne = ItemCommand(4, ITEM_CMD_CREATE, kItemGroup, "g", 1, 1, 1.0, 0u, "", 0u, 0u, 2, 1u);
  TableItemHud::command(shortOne);
  ASSERT_NE(GroupAt(4), nullptr);
  EXPECT_TRUE(GroupAt(4)->GetMembers().empty());
}

TEST_F(ItemCommands, CreateBeyondTheTableDoublesIt) {
  LogCapture log;
  // The id kInitialItemTableSize is one past the last slot, which is enough to trigger a single
  // doubling.
  TableItemHud::command(CreateText{.id = kInitialItemTableSize});
  EXPECT_EQ(ItemTableSize(), 2 * kInitialItemTableSize);
  EXPECT_NE(TextAt(kInitialItemTableSize), nullptr);
  EXPECT_EQ(log.Count("(Info) Resized Items: 524288"), 1);

  // Far ids double as often as needed, up to the cap.
  TableItemHud::command(CreateText{.id = kMaxItemTableSize - 1});
  EXPECT_EQ(ItemTableSize(), kMaxItemTableSize);
  EXPECT_NE(TextAt(kMaxItemTableSize - 1), nullptr);
}

TEST_F(ItemCommands, PagesFollowTheLiveItemsNotTheLargestId) {
  EXPECT_EQ(ItemTablePages(), 0u);
  // Emptying far slots makes nothing.
  TableItemHud::command(ItemCommand(1000000, ITEM_CMD_EMPTY));
  EXPECT_EQ(ItemTablePages(), 0u);
  struct Step {
    std::uint32_t id;
    bool create;
    std::uint32_t pages;
  } steps[] = {
      {1000000, true, 1},
      {1000001, true, 1},
      {1000000 + kItemTablePageSlots, true, 2},
      {kMaxItemTableSize - 1, true, 3},
      {1000000, false, 3},
      {1000001, false, 2},  // its page's last item
      {kMaxItemTableSize - 1, false, 1},
      {1000000 + kItemTablePageSlots, false, 0},
  };
  for (const Step& step : steps) {
    if (step.create)
      TableItemHud::command(CreateText{.id = step.id});
    else
      TableItemHud::command(ItemCommand(step.id, ITEM_CMD_EMPTY));
    EXPECT_EQ(ItemTablePages(), step.pages) << step.id;
    EXPECT_EQ(bool(GetItemRef(step.id)), step.create) << step.id;
  }
  // The table keeps its size at the cap after every page is freed; freeing pages does not shrink
  // it.
  EXPECT_EQ(ItemTableSize(), kMaxItemTableSize);
  // A page made again starts empty.
  TableItemHud::command(CreateText{.id = 1000002});
  EXPECT_FALSE(GetItemRef(1000001));
  EXPECT_TRUE(GetItemRef(1000002));
  ItemList refs;
  // Worked return: the count 3 sits at index 0 and the three ids at indexes 1 to 3, so the next
  // unread index is 4. Slots 1000001 and 5 are empty, so their entries are empty references.
  EXPECT_EQ(CollectItemRefs(&refs, MakeHudCommand(HUD_CMD_ITEM, 3, 1000001u, 1000002u, 5u), 0), 4);
  EXPECT_EQ(refs, (ItemList{ItemRef(), GetItemRef(1000002), ItemRef()}));
}

TEST_F(ItemCommands, IdsAtOrBeyondTheCapAreRefused) {
  LogCapture log;
  // Both the cap itself and the largest uint32 are refused: the table keeps its initial size and
  // one "refused" line is logged for each id.
  for (std::uint32_t id : {kMaxItemTableSize, 0xFFFFFFFFu}) {
    TableItemHud::command(CreateText{.id = id});
    EXPECT_EQ(ItemTableSize(), kInitialItemTableSize);
    EXPECT_FALSE(GetItemRef(id));
  }
  EXPECT_EQ(log.Count("refused"), 2);
}

TEST_F(ItemCommands, CreateOfAnUnknownKindEmptiesTheSlot) {
  LogCapture log;
  TableItemHud::command(CreateText{.id = 8});
  // Each kind in this list yields a null item and empties slot 8, including kind 3, which does
  // have a type name.
  for (std::uint8_t type : {0, 1, 3, 10, 200}) {
    TableItemHud::command(ItemCommand(8, ITEM_CMD_CREATE, uint8_t(type)));
    EXPECT_FALSE(GetItemRef(8));
  }
  EXPECT_EQ(log.Count("Created a NULL item"), 5);
}

TEST_F(ItemCommands, SecondCreateReplacesButHoldersKeepTheFirst) {
  TableItemHud::command(CreateText{.id = 8});
  // `first` shares ownership of the item, so replacing the slot does not destroy it.
  const ItemRef first = GetItemRef(8);
  TableItemHud::command(CreateText{.id = 8});
  EXPECT_NE(GetItemRef(8), first);
  EXPECT_EQ(first->GetId(), 8);  // still alive through this reference
}

TEST_F(ItemCommands, EmptySlotAndIdsOutsideTheTable) {
  TableItemHud::command(CreateText{.id = 8});
  TableItemHud::command(ItemCommand(8, ITEM_CMD_EMPTY));
  EXPECT_FALSE(GetItemRef(8));
  // Emptying an id far past the table neither grows the table nor fails; the check on
  // kInitialItemTableSize shows no item appeared there.
  TableItemHud::command(ItemCommand(0xFFFFFFF0u, ITEM_CMD_EMPTY));
  TableItemHud::command(ItemCommand(9, ITEM_CMD_TOOLTIP, "tip"));  // empty slot: nothing
  EXPECT_FALSE(GetItemRef(9));
  EXPECT_FALSE(GetItemRef(kInitialItemTableSize));
}

struct PositionCase {
  double x, y;
  double wantX, wantY;
};

class ItemPositionTest : public ItemTableTest, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(ItemPositionTest, IsClampedAndNaNIgnored) {
  TableItemHud::command(CreateText{.id = 8});
  // A known starting position is set first, so a NaN case can show that the old coordinate is
  // kept.
  TableItemHud::command(ItemCommand(8, ITEM_CMD_POSITION, 0.25, -0.5));
  TableItemHud::command(ItemCommand(8, ITEM_CMD_POSITION, GetParam().x, GetParam().y));
  EXPECT_DOUBLE_EQ(GetItemRef(8)->GetX(), GetParam().wantX);
  EXPECT_DOUBLE_EQ(GetItemRef(8)->GetY(), GetParam().wantY);
}

const double kInf = std::numeric_limits<double>::infinity();
INSTANTIATE_TEST_SUITE_P(Items, ItemPositionTest,
                         ::testing::Values(PositionCase{3.0, -7.5, 1.25, -1.25}, PositionCase{0.5, 1.0, 0.5, 1.0},
                                           PositionCase{std::nan(""), 0.1, 0.25, 0.1},
                                           PositionCase{kInf, -kInf, 1.25, -1.25}));

TEST_F(ItemCommands, KindSpecificSubCommandsCheckTheKind) {
  LogCapture log;
  TableItemHud::command(CreateText{.id = 1});
  TableItemHud::command(CreateGroup{.id = 2, .layout = kGroupLayoutRows, .members = {1}});
  // These four commands each target the wrong kind, so each is logged as "ignored" and leaves the
  // item unchanged.
  TableItemHud::command(ItemCommand(2, ITEM_CMD_TEXT, "not for a group"));
  TableItemHud::command(ItemCommand(1, ITEM_CMD_PLAYER, "Hero", kPlayerSessionStats));
  TableItemHud::command(ItemCommand(1, ITEM_CMD_CARDS, "AsKd"));
  TableItemHud::command(ItemCommand(2, ITEM_CMD_NOTE_DATA, 1));
  EXPECT_EQ(log.Count("ignored"), 4);
  EXPECT_TRUE(GroupAt(2)->GetPlayerName().empty());

  TableItemHud::command(ItemCommand(2, ITEM_CMD_PLAYER, "Hero", kPlayerNoMenuEntries | kPlayerSessionStats));
  EXPECT_EQ(GroupAt(2)->GetPlayerName(), "Hero");
  EXPECT_EQ(GroupAt(2)->GetPlayerFlags(), 0x80000001u);
  // A {TO:n} tag is cut out of the stored text and kept separately as the bracket text " (n)".
  TableItemHud::command(ItemCommand(1, ITEM_CMD_TEXT, "5/8{TO:12}"));
  EXPECT_EQ(TextAt(1)->GetText(), "5/8");
  EXPECT_EQ(TextAt(1)->GetBracketText(), " (12)");
}

TEST_F(ItemCommands, ChildRowsAndSelection) {
  TableItemHud::command(CreateText{.id = 1});
  TableItemHud::command(CreateText{.id = 2});
  TableItemHud::command(CreateText{.id = 3});
  // Adding a single child makes a one-item row and sets the selection to 0; an id past the table
  // still adds a row, holding an empty reference.
  TableItemHud::command(ItemCommand(1, ITEM_CMD_ADD_CHILD, 2u));
  TableItemHud::command(ItemCommand(1, ITEM_CMD_ADD_CHILD, 0xFFFFFFFFu));  // beyond the table: an empty reference
  EXPECT_EQ(GetItemRef(1)->GetSelection(), 0);
  // Arguments are a count, then that many ids; adding a row resets the selection to -1.
  TableItemHud::command(ItemCommand(1, ITEM_CMD_ADD_CHILD_ROW, 2, 2u, 3u));
  const TableItemHud& item = *GetItemRef(1);
  ASSERT_EQ(item.GetChildRows().size(), 3u);
  EXPECT_FALSE(item.GetChildRows()[1][0]);
  EXPECT_EQ(item.GetChildRows()[2], (ItemList{GetItemRef(2), GetItemRef(3)}));
  EXPECT_EQ(item.GetSelection(), -1);
  // Counts beyond the ids present, or negative: an empty row.
  TableItemHud::command(ItemCommand(1, ITEM_CMD_ADD_CHILD_ROW, 3, 2u, 3u));
  TableItemHud::command(ItemCommand(1, ITEM_CMD_ADD_CHILD_ROW, -1));
  ASSERT_EQ(item.GetChildRows().size(), 5u);
  EXPECT_TRUE(item.GetChildRows()[3].empty());
  EXPECT_TRUE(item.GetChildRows()[4].empty());
  TableItemHud::command(ItemCommand(1, ITEM_CMD_SELECT, 1));
  EXPECT_EQ(item.GetSelection(), 1);
  TableItemHud::command(ItemCommand(1, ITEM_CMD_TOOLTIP, "tip"));
  EXPECT_EQ(item.GetTooltipText(), "tip");
}

TEST_F(ItemCommands, CollectItemRefsChecksTheCountAgainstTheArguments) {
  TableItemHud::command(CreateText{.id = 4});
  ItemList list{GetItemRef(4)};
  // On failure the result is -1, and the list keeps what it held before.
  EXPECT_EQ(CollectItemRefs(&list, MakeHudCommand(HUD_CMD_ITEM, 3, 4u, 4u), 0), -1);
  EXPECT_EQ(CollectItemRefs(&list, MakeHudCommand(HUD_CMD_ITEM, -2, 4u, 4u), 0), -1);
  EXPECT_EQ(list.size(), 1u);  // left as it was
  // Worked: starting at index 1 (after "x"), the count 2 is at index 1 and the ids at 2 and 3, so
  // 4 is returned. Success replaces the list's contents.
  EXPECT_EQ(CollectItemRefs(&list, MakeHudCommand(HUD_CMD_ITEM, "x", 2, 4u, 5u), 1), 4);
  EXPECT_EQ(list, (ItemList{GetItemRef(4), ItemRef()}));
  // A count of 0 consumes one argument and empties the list.
  EXPECT_EQ(CollectItemRefs(&list, MakeHudCommand(HUD_CMD_ITEM, 0), 0), 1);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(CollectItemRefs(&list, MakeHudCommand(HUD_CMD_ITEM), 0), -1);  // not even a count
}

TEST(StringLists, SetReplaceEraseAndCountClamp) {
  // Arguments are the list id, a count, then the strings.
  SetStringList(MakeHudCommand(HUD_CMD_SET_STRING_LIST, 5u, 2, "a", "b"));
  EXPECT_EQ(*FindStringList(5), (StringList{"a", "b"}));
  const SharedStringList kept = FindStringList(5);
  SetStringList(MakeHudCommand(HUD_CMD_SET_STRING_LIST, 5u, 0));
  EXPECT_TRUE(FindStringList(5)->empty());
  // The set installs a new list rather than changing the old one in place, so a reader holding the
  // earlier shared list still sees two strings.
  EXPECT_EQ(kept->size(), 2u);  // an earlier reader keeps its copy
  // A count of 9 with only one string is clamped to the strings present; the later negative count
  // gives an empty list.
  SetStringList(MakeHudCommand(HUD_CMD_SET_STRING_LIST, 5u, 9, "only"));
  EXPECT_EQ(*FindStringList(5), (StringList{"only"}));
  SetStringList(MakeHudCommand(HUD_CMD_SET_STRING_LIST, 5u, -4, "x"));
  EXPECT_TRUE(FindStringList(5)->empty());
  EraseStringList(MakeHudCommand(HUD_CMD_ERASE_STRING_LIST, 5u));
  EraseStringList(MakeHudCommand(HUD_CMD_ERASE_STRING_LIST, 6u));
  EXPECT_TRUE(FindStringList(5)->empty());
  // Lookups of erased or unknown ids return an empty list, not null, so callers can dereference
  // the result directly.
  EXPECT_TRUE(FindStringList(1234)->empty());
}

}  // namespace

namespace {

TEST_F(ItemCommands, DispatcherHandsCodesFiveSevenAndEightToItemsAndLists) {
  // The handlers are fetched from the dispatcher by code, so this exercises the registration
  // itself and not just the command functions.
  RegisterItemCommandHandlers();
  HudCommand create = CreateText{.id = 6};
  GetHudCommandHandler(HUD_CMD_ITEM)(create);
  EXPECT_TRUE(GetItemRef(6));
  HudCommand set = MakeHudCommand(HUD_CMD_SET_STRING_LIST, 41u, 1, "x");
  GetHudCommandHandler(HUD_CMD_SET_STRING_LIST)(set);
  EXPECT_EQ(FindStringList(41)->size(), 1u);
  HudCommand erase = MakeHudCommand(HUD_CMD_ERASE_STRING_LIST, 41u);
  GetHudCommandHandler(HUD_CMD_ERASE_STRING_LIST)(erase);
  EXPECT_TRUE(FindStringList(41)->empty());
  // The handlers are cleared again so tests that run later do not inherit them.
  for (int code : {HUD_CMD_ITEM, HUD_CMD_SET_STRING_LIST, HUD_CMD_ERASE_STRING_LIST})
    SetHudCommandHandler(code, nullptr);
}

}  // namespace

namespace {

using ItemCommandsThreaded = ItemTableTest;

// A command that takes more than 10 ms (here: waiting for the item-table
// lock, which another thread holds) is named in the log with its time.
TEST_F(ItemCommandsThreaded, SlowCommandWritesTheHighCommandLine) {
  InitClock();
  LogCapture log;
  TableItemHud::command(CreateText{.id = 6});
  TableItemHud::command(ItemCommand(6, ITEM_CMD_POSITION, 0.5, 0.5));
  // A quick, uncontended command writes no "HIGH Command" line, which gives a baseline for the
  // slow case.
  EXPECT_EQ(log.Count("HIGH Command: 43"), 0);
  std::atomic<bool> held{false};
  std::thread gui([&] {
    ItemTableLock lock(ItemTableMutex());
    held = true;
    // Far past the 10 ms mark, so a busy machine that is slow to start the
    // command still leaves it waiting long enough.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  });
  while (!held) std::this_thread::yield();
  TableItemHud::command(ItemCommand(6, ITEM_CMD_POSITION, 0.25, 0.25));
  gui.join();
  const std::vector<std::string> lines = log.Lines("HIGH Command: 43");
  ASSERT_EQ(lines.size(), 1u);
  const size_t at = lines[0].find("TableItemHud");
  EXPECT_NE(at, std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("HIGH Command: 43 Time: ", at), std::string::npos) << lines[0];
  // The number after the last '(' must be at least 0.035, far below the 150 ms hold, to allow for
  // timer slack.
  const size_t open = lines[0].rfind('(');
  ASSERT_NE(open, std::string::npos) << lines[0];
  EXPECT_GE(std::stod(lines[0].substr(open + 1)), 0.035) << lines[0];
}

TEST_F(ItemCommands, EveryCommandLeavesItsThreadTrace) {
  // The thread log is cleared before and after the test, so traces from other tests do not mix
  // into these lines.
  ClearThreadLogForTests();
  TableItemHud::command(CreateText{.id = 6});
  TableItemHud::command(ItemCommand(6, ITEM_CMD_TOOLTIP, "tip"));
  std::vector<std::string> lines;
  DumpThreadLog([&lines](const wxString& line) { lines.push_back(line.ToStdString()); });
  auto has = [&lines](const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != l.npos; });
  };
  EXPECT_TRUE(has("TableItemHud: command: 41"));
  EXPECT_TRUE(has("TableItemHud: cmd_create: 4"));
  EXPECT_TRUE(has("TableItemHud: command: 49"));
  ClearThreadLogForTests();
}

}  // namespace

namespace {

TEST_F(ItemCommands, GroupsNestOnlySoDeep) {
  LogCapture log;
  TableItemHud::command(CreateText{.id = 1});
  // Each group at id n holds only id n-1, so group n sits n-1 levels above the text item at id 1.
  for (std::uint32_t id = 2; id <= 12; ++id)
    TableItemHud::command(CreateGroup{.id = id, .layout = kGroupLayoutRows, .members = {id - 1}});
  auto* deepest = dynamic_cast<TableItemHudGroup*>(GetItemRef(TableItemHudGroup::kMaxNesting + 1).get());
  ASSERT_NE(deepest, nullptr);
  EXPECT_EQ(deepest->GetNestingDepth(), TableItemHudGroup::kMaxNesting);
  auto* refused = dynamic_cast<TableItemHudGroup*>(GetItemRef(TableItemHudGroup::kMaxNesting + 2).get());
  ASSERT_NE(refused, nullptr);
  // The member that would exceed kMaxNesting is kept as an empty reference, not dropped. Only one
  // "nests too deep" line is logged, so the groups built on the refused one are accepted.
  EXPECT_FALSE(refused->GetMembers()[0]);
  EXPECT_EQ(log.Count("nests too deep"), 1);
}

// An item that holds itself, directly or through others, is never freed:
// the child that would close the loop is refused, and once the tracker
// empties the slots every item goes.
TEST_F(ItemCommands, ChildThatWouldHoldItsParentIsRefused) {
  struct Case {
    const char* name;
    std::vector<HudCommand> commands;
    int refused;
  };
  const Case cases[] = {
      {"own child", {ItemCommand(1, ITEM_CMD_ADD_CHILD, 1u)}, 1},
      {"own child in a row", {ItemCommand(1, ITEM_CMD_ADD_CHILD_ROW, 2, 2u, 1u)}, 1},
      {"each other's child", {ItemCommand(1, ITEM_CMD_ADD_CHILD, 2u), ItemCommand(2, ITEM_CMD_ADD_CHILD, 1u)}, 1},
      {"a loop of three",
       {ItemCommand(1, ITEM_CMD_ADD_CHILD, 2u), ItemCommand(2, ITEM_CMD_ADD_CHILD, 3u),
        ItemCommand(3, ITEM_CMD_ADD_CHILD_ROW, 1, 1u)},
       1},
      {"a group's member holding the group",
       {CreateGroup{.id = 10, .layout = kGroupLayoutRows, .members = {1, 2}}, ItemCommand(2, ITEM_CMD_ADD_CHILD, 10u)},
       1},
      {"shared but no loop",
       {ItemCommand(1, ITEM_CMD_ADD_CHILD, 3u), ItemCommand(2, ITEM_CMD_ADD_CHILD, 3u),
        ItemCommand(1, ITEM_CMD_ADD_CHILD_ROW, 1, 2u)},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    // Every case starts from fresh items at ids 1 to 3, which replace whatever the previous case
    // left in those slots.
    for (std::uint32_t id : {1u, 2u, 3u}) TableItemHud::command(CreateText{.id = id});
    for (const HudCommand& command : c.commands) TableItemHud::command(command);
    // Weak pointers let the test observe destruction without keeping the items alive.
    std::vector<std::weak_ptr<TableItemHud>> made;
    for (std::uint32_t id : {1u, 2u, 3u, 10u})
      if (ItemRef item = GetItemRef(id)) made.push_back(item);
    for (std::uint32_t id : {1u, 2u, 3u, 10u}) TableItemHud::command(ItemCommand(id, ITEM_CMD_EMPTY));
    DeleteQueuedItems();
    // If any loop had been accepted, its items would keep each other alive after their slots were
    // emptied, and this check would fail.
    for (const auto& item : made) EXPECT_TRUE(item.expired());
    EXPECT_EQ(log.Count("refused"), c.refused);
  }
}

TEST_F(ItemCommands, ChildRowsStopAtTheirLimit) {
  LogCapture log;
  TableItemHud::command(CreateText{.id = 1});
  TableItemHud::command(CreateText{.id = 2});
  // Each pass adds two rows, so the limit is reached early; the rest of the loop measures how many
  // refusals are logged.
  for (size_t i = 0; i < kMaxChildRows + 100; ++i) {
    TableItemHud::command(ItemCommand(1, ITEM_CMD_ADD_CHILD, 2u));
    TableItemHud::command(ItemCommand(1, ITEM_CMD_ADD_CHILD_ROW, 1, 2u));
  }
  EXPECT_EQ(GetItemRef(1)->GetChildRows().size(), kMaxChildRows);
  // A line per doubling of the refusals, not one per refusal.
  EXPECT_GE(log.Count("row refused"), 1);
  EXPECT_LE(log.Count("row refused"), 12);
}

TEST_F(ItemCommands, ChildHoldingTooManyItemsIsRefused) {
  // A chain longer than one search may walk: adding it under another item
  // is refused rather than searched without end.
  LogCapture log;
  TableItemHud::command(CreateText{.id = 1});
  TableItemHud::command(CreateText{.id = 2});
  ItemRef chain = MakeItem<TableItemHud>(0, kItemText, "t", 0);
  // The loop adds kMaxReachSearch + 1 items on top of the first, so the chain is longer than one
  // reach search may walk.
  for (size_t i = 0; i <= kMaxReachSearch; ++i) {
    ItemRef next = MakeItem<TableItemHud>(0, kItemText, "t", 0);
    next->AddChild(chain);
    chain = next;
  }
  StoreItemRef(3, chain);
  chain.release();
  TableItemHud::command(ItemCommand(1, ITEM_CMD_ADD_CHILD, 3u));
  // After the refused chain, the ordinary child is still accepted, which leaves item 1 with
  // exactly one row.
  TableItemHud::command(ItemCommand(1, ITEM_CMD_ADD_CHILD, 2u));
  ASSERT_EQ(GetItemRef(1)->GetChildRows().size(), 1u);
  EXPECT_EQ(GetItemRef(1)->GetChildRows()[0][0], GetItemRef(2));
  EXPECT_EQ(log.Count("holds too many items"), 1);
}

TEST_F(ItemCommands, LongChainsOfItemsAreDeletedWithoutDeepRecursion) {
  // Each item holds the one before as a child row; dropping the last one
  // would unwind 300,000 destructors deep if deletions nested.
  const std::uint32_t n = 300000;
  TableItemHud::command(CreateText{.id = 1});
  ItemRef last = GetItemRef(1);
  for (std::uint32_t i = 0; i < n; ++i) {
    ItemRef next = MakeItem<TableItemHud>(int(i), kItemText, "t", 0);
    next->AddChild(last);
    last = next;
  }
  TableItemHud::command(ItemCommand(1, ITEM_CMD_EMPTY));
  last.release();
  // The test expects nothing left queued once the last reference is gone.
  EXPECT_EQ(QueuedItemCount(), 0);
}

}  // namespace
