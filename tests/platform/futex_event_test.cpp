#include "platform/futex_event.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/object_pair.h"
#include "support/shm_names.h"

using namespace std::chrono_literals;

namespace {

TEST(FutexEvent, SetWakesOneWaitAndResetsItself) {
  auto objects = CreateAndOpen<platform::FutexEvent>("event");
  ASSERT_TRUE(objects);
  auto& [name, created, opened] = *objects;

  EXPECT_EQ(opened.WaitFor(1ms), platform::EventWait::kTimedOut);  // created clear
  created.Set();
  created.Set();  // an event, not a counter: two sets give one wake-up
  EXPECT_EQ(opened.Wait(), platform::EventWait::kSignalled);
  EXPECT_EQ(opened.WaitFor(1ms), platform::EventWait::kTimedOut);
}

// A tracker that cuts the event's object short under the opener's mapping:
// the opener never touches it again (that would raise SIGBUS).
TEST(FutexEvent, CutObjectFailsTheWaitInsteadOfRaisingSigbus) {
  auto objects = CreateAndOpen<platform::FutexEvent>("event");
  ASSERT_TRUE(objects);
  auto& [name, created, opened] = *objects;
  std::filesystem::resize_file("/dev/shm" + name, 0);
  EXPECT_EQ(opened.WaitFor(1ms), platform::EventWait::kFailed);
  EXPECT_EQ(opened.Wait(), platform::EventWait::kFailed);
  opened.Set();  // harmless
}

TEST(FutexEvent, ClosedEventFailsTheWait) {
  platform::FutexEvent none;
  EXPECT_EQ(none.Wait(), platform::EventWait::kFailed);
  none.Set();  // harmless
}

TEST(FutexEvent, SetInAnotherProcessWakesAWaiter) {
  std::string name = UniqueShmName("event");
  auto created = platform::FutexEvent::Create(name);
  ASSERT_TRUE(created);
  pid_t pid = fork();
  if (pid == 0) {
    auto opened = platform::FutexEvent::Open(name);
    _exit(opened && opened.value().WaitFor(10s) == platform::EventWait::kSignalled ? 0 : 1);
  }
  std::this_thread::sleep_for(20ms);  // most likely asleep in the futex by now
  created.value().Set();
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(FutexEventThreaded, EverySetIsSeenByAWaiterThatKeepsWaiting) {
  auto objects = CreateAndOpen<platform::FutexEvent>("event");
  ASSERT_TRUE(objects);
  auto& [name, setter, waiter] = *objects;
  std::atomic<int> acknowledged{0};
  std::thread thread([&] {
    for (int i = 0; i < 1000; ++i) {
      if (waiter.WaitFor(10s) != platform::EventWait::kSignalled) return;
      acknowledged.store(i + 1);
    }
  });
  // Ping-pong: each set happens only after the previous wake-up was seen,
  // so no set can be merged with another and none may be lost.
  for (int i = 0; i < 1000; ++i) {
    setter.Set();
    while (acknowledged.load() != i + 1) std::this_thread::yield();
  }
  thread.join();
  EXPECT_EQ(acknowledged.load(), 1000);
}

}  // namespace
