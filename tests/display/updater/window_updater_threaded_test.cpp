// The receive thread and the GUI thread on the same updaters (run under TSan).
#include "display/updater/window_updater_hud.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "window_updater_fixture.h"

using namespace updater_test;

namespace {

class WindowUpdaterThreaded : public WindowUpdaterTest {};

// The receive thread creates, changes and destroys updaters while the GUI
// thread ticks and runs the creators: nothing may race (TSan) or deadlock.
TEST_F(WindowUpdaterThreaded, CommandsWhileTicking) {
  std::atomic<bool> done{false};
  auto probe = MakeItem<ProbeItem>(50, 3, 30, 10);
  StoreItemRef(50, probe);
  std::thread receive([&] {
    for (int i = 0; i < 200; ++i) {
      const uint32_t key = 100 + i % 3;
      WindowUpdaterHud::command(CreateCmd(key));
      WindowUpdaterHud::command(UpdaterCommand(key, HCMD_WUP_ADDITEM, 50u));
      WindowUpdaterHud::command(UpdaterCommand(key, HCMD_WUP_SHOWITEM, 50u));
      // (No text: pango's own font thread is not instrumented and upsets TSan.)
      WindowUpdaterHud::command(UpdaterCommand(key, HCMD_WUP_MSGPOS, double(0.1 * (i % 5)), 0.0));
      WindowUpdaterHud::command(UpdaterCommand(key, HCMD_WUP_MENUPOS, 0.0, 0.1));
      WindowUpdaterHud::command(UpdaterCommand(key, HCMD_WUP_REDRAW));
      if (i % 2) WindowUpdaterHud::command(UpdaterCommand(key, HCMD_WUP_DESTROY));
    }
    done = true;
  });
  while (!done) {
    gui.RunAll();
    WindowUpdaterHud::UpdateAll();
    DeleteQueuedItems();
  }
  receive.join();
  gui.RunAll();
  WindowUpdaterHud::UpdateAll();
  EXPECT_LE(UpdaterRegistry::RegisteredKeys().size(), 3u);
  EXPECT_EQ(UpdaterRegistry::QueuedForDestroy(), 0u);
}

// The table's changes reach the cover on the GUI thread while the receive
// thread's commands read and change the same updater.
TEST_F(WindowUpdaterThreaded, TableChangesWhileCommandsArrive) {
  WindowUpdaterHud::Ref u = Ready();
  std::atomic<bool> done{false};
  std::thread receive([&] {
    for (int i = 0; i < 2000; ++i) {
      WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_MENUPOS, double(0.1 * (i % 5)), 0.1));
      WindowUpdaterHud::command(UpdaterCommand(kKey, HCMD_WUP_REDRAW));
    }
    done = true;
  });
  int step = 0;
  while (!done) {
    auto& table = windows.tables[kTable];
    table.client.x = 100 + (++step % 40);
    table.client.width = 700 + step % 3 * 50;
    ++table.stacking;
    windows.NotifyTableChanged(kTable);
    WindowUpdaterHud::UpdateAll();
  }
  receive.join();
  WindowUpdaterHud::UpdateAll();
  EXPECT_EQ(u->Cover()->coverRect().x, windows.tables[kTable].client.x);
}

// The GUI thread ticks eight covers, and one cover's push is held until the
// receive thread has gone round its loop of registry look-ups, sub-commands
// to that very updater and item commands to its items three more times. A
// tick that held the registry, updater or item-table lock while drawing
// would keep the gate shut (and end the wait at its bail-out).
TEST_F(WindowUpdaterThreaded, ReceiveSideGoesOnWhileACoverIsDrawn) {
  constexpr uint32_t kCovers = 8;
  constexpr uint32_t kFirstKey = 300;
  for (uint32_t k = 0; k < kCovers; ++k) {
    WindowUpdaterHud::command(CreateCmd(kFirstKey + k));
    for (uint32_t i = 0; i < 4; ++i) {
      const uint32_t id = 1000 + k * 10 + i;
      auto probe = MakeItem<ProbeItem>(int(id), 3, 30, 10);
      StoreItemRef(id, probe);
      WindowUpdaterHud::command(UpdaterCommand(kFirstKey + k, HCMD_WUP_ADDITEM, id));
      WindowUpdaterHud::command(UpdaterCommand(kFirstKey + k, HCMD_WUP_SHOWITEM, id));
    }
  }
  gui.RunAll();
  WindowUpdaterHud::UpdateAll();
  const WindowUpdaterHud::Ref held = WindowUpdaterHud::Find(kFirstKey + 3);
  ASSERT_TRUE(held);
  platform::FakeOwnWindow* window = CoverWindow(*held);
  ASSERT_NE(window, nullptr);

  std::atomic<bool> done{false};
  std::atomic<bool> armed{false};
  std::atomic<int> rounds{0};
  std::mutex gateLock;
  std::condition_variable gate;
  bool heldPushSawProgress = false;
  int heldPushes = 0;
  window->onPush = [&] {
    if (!armed.exchange(false)) return;
    ++heldPushes;
    const int start = rounds.load();
    std::unique_lock<std::mutex> lock(gateLock);
    // The bail-out only keeps a broken build from hanging; passing needs the rounds.
    heldPushSawProgress = gate.wait_for(lock, std::chrono::seconds(20), [&] { return rounds.load() >= start + 3; });
  };
  std::thread receive([&] {
    for (int i = 0; !done; ++i) {
      const uint32_t key = kFirstKey + 3;
      if (!WindowUpdaterHud::Find(key)) break;
      WindowUpdaterHud::command(UpdaterCommand(key, HCMD_WUP_MENUPOS, 0.0, 0.01 * (i % 7)));
      WindowUpdaterHud::command(UpdaterCommand(key, HCMD_WUP_MSGPOS, 0.02 * (i % 5), 0.0));
      WindowUpdaterHud::command(ItemCommand(1000 + 3 * 10 + uint32_t(i % 4), ITEM_CMD_POSITION, 0.1 * (i % 9), -0.2));
      WindowUpdaterHud::command(UpdaterCommand(key, HCMD_WUP_REDRAW));
      {
        std::lock_guard<std::mutex> lock(gateLock);
        ++rounds;
      }
      gate.notify_all();
    }
  });
  // Three held pushes, each waiting for three rounds; ticks go on until then
  // (the receive thread may start late), each holding at most one push.
  for (int tick = 0; tick < 100000 && heldPushes < 3; ++tick) {
    armed = true;
    for (uint32_t k = 0; k < kCovers; ++k)
      if (auto u = WindowUpdaterHud::Find(kFirstKey + k)) u->RequestRedraw();
    WindowUpdaterHud::UpdateAll();
    DeleteQueuedItems();
    if (heldPushes > 0 && !heldPushSawProgress) break;
  }
  done = true;
  receive.join();
  EXPECT_EQ(heldPushes, 3);
  EXPECT_TRUE(heldPushSawProgress);
}

}  // namespace
