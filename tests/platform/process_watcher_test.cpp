#include "platform/process_watcher.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/shared_memory_object.h"
#include "support/shm_names.h"

namespace {

using namespace std::chrono_literals;

// A child that has the object mapped (a fork keeps the mappings) and waits.
pid_t ForkHolder() {
  const pid_t pid = fork();
  if (pid == 0) {
    for (;;) pause();
  }
  return pid;
}

bool EndedWithin(const platform::ProcessWatcher& watcher, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!watcher.AllEnded()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

// The other processes that use the object are found and watched; this one is
// not among them, a stopped one has not ended, and one killed (not yet reaped) has.
TEST(ProcessWatcher, WatchesTheOtherUsersOfAnObjectUntilTheyEnd) {
  auto object = platform::SharedMemoryObject::Create(UniqueShmName("watched"), 64);
  ASSERT_TRUE(object) << object.error().message;
  const platform::FileIdentity identity = object.value().Identity();
  ASSERT_NE(identity.inode, 0u);

  EXPECT_TRUE(platform::ProcessWatcher::ForUsersOf({identity}).pids().empty()) << "only this process uses it";

  const pid_t first = ForkHolder();
  const pid_t second = ForkHolder();
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  platform::ProcessWatcher watcher = platform::ProcessWatcher::ForUsersOf({platform::FileIdentity{}, identity});
  std::vector<int> pids = watcher.pids();
  std::sort(pids.begin(), pids.end());
  EXPECT_EQ(pids, (std::vector<int>{std::min(first, second), std::max(first, second)}));
  EXPECT_FALSE(watcher.AllEnded());

  kill(first, SIGSTOP);
  kill(second, SIGKILL);
  EXPECT_FALSE(EndedWithin(watcher, 300ms)) << "a stopped process is alive";
  kill(first, SIGKILL);
  EXPECT_TRUE(EndedWithin(watcher, 5000ms));
  waitpid(first, nullptr, 0);
  waitpid(second, nullptr, 0);
  EXPECT_TRUE(watcher.AllEnded()) << "reaped, still ended";

  // Nobody to watch never reads as ended.
  EXPECT_FALSE(platform::ProcessWatcher().AllEnded());
}

}  // namespace
