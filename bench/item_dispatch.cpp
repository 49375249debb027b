// Item commands on the receive thread: batches decoded and dispatched through
// the receive thread's own entry (HudIpcClient::thread_dispatch_command, as
// after a TakeRecords), applied to live text items, beside the same records
// sent to ids that hold no item (decoding and dispatch only). Then the item
// table's resident memory with a few items at ids around 1,000,000 beside an
// empty table. Prints its figures.
//
//   bench_item_dispatch [SECONDS_PER_FIGURE [ONLY_FIGURES_NAMED]]   (default 1)

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/hud_command.h"
#include "core/hud_command_batch.h"
#include "core/hud_ipc_client.h"
#include "core/log.h"
#include "core/process_clock.h"
#include "display/items/gui_delete_queue.h"
#include "display/items/item_command_handlers.h"
#include "display/items/item_table.h"
#include "display/items/table_item_hud.h"
#include "support/wx_start.h"
#include "tracker/command_builder.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kItems = 1000;
constexpr uint32_t kFirstLive = 1;
// Nothing is ever created here: the same records apply nothing.
constexpr uint32_t kFirstEmpty = 200000;

// Record for item number i (0 to kItems - 1) of batch `round`.
using Workload = std::function<void(uint32_t id, size_t i, size_t round, std::vector<uint8_t>& batch)>;

// Two batches, sent in turn: the second gives every item the other value
// (the other text, the other alternative), so each record is a real change.
using Batches = std::vector<std::vector<uint8_t>>;

Batches MakeBatches(uint32_t first, const Workload& add) {
  Batches batches(2);
  for (size_t round = 0; round < batches.size(); ++round)
    for (uint32_t i = 0; i < kItems; ++i) add(first + i, i, round, batches[round]);
  return batches;
}

double DispatchRate(HudIpcClient& client, const Batches& batches, double seconds) {
  size_t records = 0;
  const auto start = Clock::now();
  const auto until = start + std::chrono::duration<double>(seconds);
  auto now = start;
  size_t turn = 0;
  do {
    const std::vector<uint8_t>& batch = batches[turn++ % batches.size()];
    HudBatchResult r = DecodeHudCommands(batch.data(), batch.data() + batch.size(),
                                         [&client](HudCommand& c) { client.thread_dispatch_command(c); });
    records += r.commands;
    now = Clock::now();
  } while (now < until);
  return records / std::chrono::duration<double>(now - start).count();
}

// Records per second of dispatching `batch` again and again for about
// `seconds`, on a thread of its own like the receive thread, while this (the
// GUI) thread deletes the items replaced meanwhile, as its tick would.
double Rate(HudIpcClient& client, const Batches& batches, double seconds) {
  double rate = 0;
  std::atomic<bool> done{false};
  std::thread receive([&] {
    rate = DispatchRate(client, batches, seconds);
    done = true;
  });
  while (!done) {
    DeleteQueuedItems();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  receive.join();
  DeleteQueuedItems();
  return rate;
}

long ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

const char* const kStatTexts[] = {"VPIP 23 / PFR 18 / 3B 7.5 (1.2k)", "VPIP 24 / PFR 18 / 3B 7.4 (1.2k)"};

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 1.0;
  const std::string only = argc > 2 ? argv[2] : "";
  wxtest::StartWxLibrary();
  InitClock();
  MarkGuiThread();

  // Memory first, before anything else has touched the heap much.
  ClearItemTable();
  const long before = ResidentKb();
  InitItemTable();
  const long empty = ResidentKb();
  for (uint32_t i = 0; i < 8; ++i) {
    const uint32_t id = 1000000 + i * 37;
    StoreItemRef(id, MakeItem<TableItemHud>(int(id), kItemText, "t", 0));
  }
  const long sparse = ResidentKb();
  std::printf(
      "item table resident memory: empty table +%ld KB, 8 items at ids around 1,000,000 +%ld KB more "
      "(%u slots, %u pages of %zu KB in use)\n",
      empty - before, sparse - empty, ItemTableSize(), ItemTablePages(), kItemTablePageSlots * sizeof(ItemRef) / 1024);
  ClearItemTable();
  DeleteQueuedItems();

  InitItemTable();
  RegisterItemCommandHandlers();
  HudIpcClient client;  // no channels: only its dispatcher is used
  for (uint32_t i = 0; i < kItems; ++i) {
    HudCommand create = CreateText{.id = kFirstLive + i, .text = kStatTexts[0]};
    client.thread_dispatch_command(create);
  }

  struct Figure {
    const char* name;
    Workload add;
    bool creates = false;
  };
  const Figure figures[] = {
      {"position",
       [](uint32_t id, size_t i, size_t round, std::vector<uint8_t>& b) {
         ItemCommand(id, ITEM_CMD_POSITION, 0.001 * double((i + round) % 500), -0.25).AppendTo(b);
       }},
      {"select",
       [](uint32_t id, size_t i, size_t round, std::vector<uint8_t>& b) {
         ItemCommand(id, ITEM_CMD_SELECT, int32_t((i + round) % 2)).AppendTo(b);
       }},
      {"text (stat line)",
       [](uint32_t id, size_t i, size_t round, std::vector<uint8_t>& b) {
         ItemCommand(id, ITEM_CMD_TEXT, std::string(kStatTexts[(i + round) % 2])).AppendTo(b);
       }},
      {"create (stat line)",
       [](uint32_t id, size_t i, size_t round, std::vector<uint8_t>& b) {
         HudCommand create = CreateText{.id = id, .text = kStatTexts[(i + round) % 2]};
         create.AppendTo(b);
       },
       true},
      {"mix (position, select, text)",
       [](uint32_t id, size_t i, size_t round, std::vector<uint8_t>& b) {
         switch (i % 3) {
           case 0: ItemCommand(id, ITEM_CMD_POSITION, 0.001 * double((i + round) % 500), -0.25).AppendTo(b); break;
           case 1: ItemCommand(id, ITEM_CMD_SELECT, int32_t((i + round) % 2)).AppendTo(b); break;
           default: ItemCommand(id, ITEM_CMD_TEXT, std::string(kStatTexts[(i + round) % 2])).AppendTo(b); break;
         }
       }},
  };
  std::printf("item commands on the receive thread's dispatcher (%u items, records/s):\n", kItems);
  for (const Figure& f : figures) {
    if (std::string(f.name).find(only) == std::string::npos) continue;
    const Batches live = MakeBatches(kFirstLive, f.add);
    Rate(client, live, seconds / 10);  // warm-up
    const double applied = Rate(client, live, seconds);
    if (f.creates) {
      // A create applies wherever it goes: the live items are replaced.
      std::printf("  %-30s applied %9.0f/s\n", f.name, applied);
      continue;
    }
    const double nothing = Rate(client, MakeBatches(kFirstEmpty, f.add), seconds);
    std::printf("  %-30s applied %9.0f/s   same records to ids with no item %9.0f/s\n", f.name, applied, nothing);
  }

  ClearItemTable();
  DeleteQueuedItems();
  return 0;
}
