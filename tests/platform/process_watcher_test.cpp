#include "platform/process_watcher.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/shared_memory_object.h"
#include "support/shm_names.h"

namespace {

using namespace std::chrono_literals;

bool EndedWithin(const platform::ProcessWatcher& watcher, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!watcher.AllEnded()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

// Two channels' objects, made here: 0 map, 1 mutex, 2 event of the first
// channel, 3 to 5 those of the second.
class TwoChannels {
 public:
  TwoChannels() {
    for (int i = 0; i < 6; ++i) {
      auto object = platform::SharedMemoryObject::Create(UniqueShmName("held"), 64);
      EXPECT_TRUE(object) << object.error().message;
      if (object) objects_.push_back(std::move(object.value()));
    }
  }
  bool ok() const { return objects_.size() == 6; }
  const platform::SharedMemoryObject& object(int i) const { return objects_[i]; }
  std::vector<platform::ChannelIdentities> Identities() const {
    return {{objects_[0].Identity(), objects_[1].Identity(), objects_[2].Identity()},
            {objects_[3].Identity(), objects_[4].Identity(), objects_[5].Identity()}};
  }

 private:
  std::vector<platform::SharedMemoryObject> objects_;
};

// A child that keeps the mappings of `mapped` and holds open `open` (indexes
// into `channels`), nothing else of them, marked as a HUD when `hud`, and
// waits; returned once it is so. Only system calls after the fork: the paths
// are made before it.
pid_t ForkHolder(const TwoChannels& channels, const std::vector<int>& mapped, const std::vector<int>& open,
                 bool hud = false) {
  std::vector<std::string> paths;
  for (int i : open) paths.push_back("/dev/shm" + channels.object(i).name());
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    // A group of its own, as a test stops it (see ChildProcess::Group).
    setpgid(0, 0);
    for (int i = 0; i < 6; ++i) {
      if (std::find(mapped.begin(), mapped.end(), i) == mapped.end())
        munmap(channels.object(i).data(), channels.object(i).length());
    }
    // Standard input becomes the way to say it is ready; every other
    // descriptor, the objects' among them, is closed.
    dup2(ready[1], 0);
    close_range(3, ~0u, 0);
    for (const std::string& path : paths) ::open(path.c_str(), O_RDONLY);
    if (hud && !platform::MarkThisProcessAsHud()) _exit(1);
    if (write(0, "r", 1) != 1) _exit(1);
    for (;;) pause();
  }
  close(ready[1]);
  char byte = 0;
  const bool isReady = pid > 0 && read(ready[0], &byte, 1) == 1;
  close(ready[0]);
  return isReady ? pid : -1;
}

// The other processes that hold a channel are found and watched; this one is
// not among them, a stopped one has not ended, and one killed (not yet
// reaped) has.
TEST(ProcessWatcher, WatchesTheHoldersOfAChannelUntilTheyEnd) {
  TwoChannels channels;
  ASSERT_TRUE(channels.ok());
  EXPECT_TRUE(platform::ProcessWatcher::ForHoldersOf(channels.Identities()).pids().empty())
      << "only this process holds them";

  const pid_t first = ForkHolder(channels, {0}, {});
  const pid_t second = ForkHolder(channels, {3}, {});
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  platform::ProcessWatcher watcher = platform::ProcessWatcher::ForHoldersOf(channels.Identities());
  std::vector<int> pids = watcher.pids();
  std::sort(pids.begin(), pids.end());
  EXPECT_EQ(pids, (std::vector<int>{std::min(first, second), std::max(first, second)}));
  EXPECT_TRUE(watcher.SearchedAll());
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

// A process holds a channel when it maps the channel's map, or maps or holds
// open each of its three objects; a part of a channel is not enough. A HUD
// holds them too, and is never the tracker.
TEST(ProcessWatcher, OnlyAHolderOfAWholeChannelOrItsMapCounts) {
  struct Row {
    const char* what;
    std::vector<int> mapped;
    std::vector<int> open;
    bool holds;
    bool hud = false;
  };
  const Row rows[] = {
      {"maps the first map", {0}, {}, true},
      {"maps the second map", {3}, {}, true},
      {"maps the mutex and the event, holds the map open", {1, 2}, {0}, true},
      {"holds the second channel's three objects open", {}, {3, 4, 5}, true},
      {"holds one map open", {}, {0}, false},
      {"holds one mutex open", {}, {1}, false},
      {"holds one event open", {}, {5}, false},
      {"maps a mutex and an event", {1, 2}, {}, false},
      {"holds a map and a mutex open", {}, {0, 1}, false},
      {"holds three objects of two channels open", {}, {0, 1, 5}, false},
      {"a HUD that maps the first map", {0}, {}, false, true},
      {"a HUD that holds the second channel's three objects open", {}, {3, 4, 5}, false, true},
  };
  TwoChannels channels;
  ASSERT_TRUE(channels.ok());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const pid_t holder = ForkHolder(channels, row.mapped, row.open, row.hud);
    ASSERT_GT(holder, 0);
    std::vector<int> expected;
    if (row.holds) expected.push_back(holder);
    EXPECT_EQ(platform::ProcessWatcher::ForHoldersOf(channels.Identities()).pids(), expected);
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
  }
}

}  // namespace
