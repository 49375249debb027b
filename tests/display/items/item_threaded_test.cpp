// The receive thread changes items while the GUI thread measures, draws,
// clicks and asks for tooltips; both hold the item-table lock while they
// touch items. Run under TSan (ctest -R Threaded).

#include "display/item_test_support.h"
#include "display/items/gui_delete_queue.h"
#include "display/items/table_item_hud_group.h"
#include "display/items/table_item_hud_text.h"
#include "display/paint/recording_painter.h"

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

using namespace items_test;

namespace {

// A button item whose destructor records the thread that ran it and then counts one death, so a
// test can see where the last reference was freed, and when.
class DeathWatch : public TableItemHud {
 public:
  DeathWatch(std::atomic<int>* deaths, std::thread::id* where)
      : TableItemHud(1, kItemButton, "w", 0), deaths_(deaths), where_(where) {}
  // The thread id is written before the count goes up; the test reads `where` only after it has
  // seen the count change.
  ~DeathWatch() override {
    *where_ = std::this_thread::get_id();
    ++*deaths_;
  }

 private:
  std::atomic<int>* deaths_;
  std::thread::id* where_;
};

// Dropping the only reference on another thread must not run the destructor there. The item waits
// in the delete queue until this thread empties it, and only then is one death counted.
TEST(ItemDeletionThreaded, LastReferenceDroppedElsewhereIsDeletedOnTheGuiThread) {
  std::atomic<int> deaths{0};
  std::thread::id where;
  ItemRef item = MakeItem<DeathWatch>(&deaths, &where);
  std::thread receive([&item] { item.release(); });
  receive.join();
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(QueuedItemCount(), 1);
  EXPECT_EQ(DeleteQueuedItems(), 1);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(where, std::this_thread::get_id());
}

const char* const kTexts[] = {
    "12", "{CLR:FF0000}34{TO:5}", "{HANDNO:77}Hand", "{IMG:a.png}{CALLBACK:c:0,0,9,9}", "a{X}b{", "{CLR:00ff00", ""};

// Picks ids and members from 1 to 16, the same range the GUI loop walks, so creations, edits and
// child links keep hitting items that are being drawn. The text comes from kTexts, which holds
// complete markup, unclosed markup and an empty string.
HudCommand RandomCommand(std::mt19937& rng) {
  const std::uint32_t id = rng() % 16 + 1;
  const std::uint32_t other = rng() % 16 + 1;
  const char* text = kTexts[rng() % (sizeof kTexts / sizeof kTexts[0])];
  switch (rng() % 10) {
    case 0: return CreateText{.id = id, .noBackground = rng() % 2 == 1, .face = "Tahoma", .text = text};
    case 1:
      // Members wrap at 16: other = 16 gives {16, 1, id}, and a group may list itself or repeat a
      // member.
      return CreateGroup{.id = id,
                         .layout = int32_t(rng() % 4),
                         .opacity = 0.5,
                         .backgroundColour = 0xFF000000,
                         .separator = "|",
                         .flags = rng() % 2 ? kGroupFadeWhenNotHovered : 0,
                         .members = {other, (other % 16) + 1, id}};
    case 2: return ItemCommand(id, ITEM_CMD_EMPTY);
    case 3: return ItemCommand(id, ITEM_CMD_POSITION, (rng() % 5) * 0.5 - 1, 0.25);
    case 4: return ItemCommand(id, ITEM_CMD_TEXT, text);
    case 5: return ItemCommand(id, ITEM_CMD_ADD_CHILD, other);
    // (A row holding the item itself is refused; two others still race with the GUI thread.)
    case 6: return ItemCommand(id, ITEM_CMD_ADD_CHILD_ROW, std::vector<uint32_t>{other, (other % 16) + 1});
    case 7: return ItemCommand(id, ITEM_CMD_SELECT, int32_t(int(rng() % 3) - 1));
    case 8: return ItemCommand(id, ITEM_CMD_PLAYER, "Hero", uint32_t(rng() % 2));
    default: return ItemCommand(id, ITEM_CMD_TOOLTIP, text);
  }
}

TEST(ItemTableThreaded, CommandsRaceWithMeasureDrawClickAndTooltips) {
  InitItemTable();
  std::atomic<bool> stop{false};
  std::atomic<int> commands{0};
  std::thread receive([&stop, &commands] {
    std::mt19937 rng(7);
    // Keeps sending until the GUI side has finished and at least 500 commands have gone out, so a
    // fast GUI loop cannot end the race early.
    while (!stop || commands < 500) {
      TableItemHud::command(RandomCommand(rng));
      ++commands;
    }
  });

  FakeItemHost host;
  std::mt19937 rng(11);
  int rounds = 0;
  for (; rounds < 200; ++rounds) {
    {
      // The lock covers the whole pass over the 16 ids, so the receive thread can only change
      // items between passes.
      ItemTableLock lock(ItemTableMutex());
      RecordingPainter painter;
      for (std::uint32_t id = 1; id <= 16; ++id) {
        const ItemRef item = GetItemRef(id);
        // Ids that are not created yet, or are empty, come back null.
        if (!item) continue;
        // A random hover state lets both the faded and the unfaded group drawing run.
        if (auto* group = dynamic_cast<TableItemHudGroup*>(item.get())) group->SetHovered(rng() % 2);
        item->Measure(painter, {});
        item->Draw(painter, kDrawFromCover);
        const wxPoint p(int(rng() % 40), int(rng() % 20));
        item->OnClick(host, p, 0);
        item->GetTooltip(p, nullptr);
        ItemList rows;
        item->GetPopupItems(&rows, p);
      }
    }
    // Runs after the lock is released; items whose last reference the receive thread dropped are
    // freed here, on this thread.
    DeleteQueuedItems();
    // A render tick leaves the lock to the receive thread between passes.
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  stop = true;
  receive.join();
  // Clearing the table drops the remaining references; the DeleteQueuedItems call after it frees
  // whatever that queued, so the queue ends empty.
  ClearItemTable();
  DeleteQueuedItems();
  EXPECT_EQ(QueuedItemCount(), 0);
  EXPECT_GE(commands, 500);
}

}  // namespace
