#include "platform/robust_mutex.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/object_pair.h"
#include "support/shm_names.h"

namespace {

// Runs `child` in a forked process and returns its exit status.
template <class F>
int InChild(F child) {
  pid_t pid = fork();
  if (pid == 0) _exit(child());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RobustMutex, LockAndUnlockThroughTwoMappings) {
  auto objects = CreateAndOpen<platform::RobustMutex>("mutex");
  ASSERT_TRUE(objects);
  auto& [name, created, opened] = *objects;
  ASSERT_EQ(created.Lock(), platform::MutexWait::kAcquired);
  created.Unlock();
  ASSERT_EQ(opened.Lock(), platform::MutexWait::kAcquired);
  opened.Unlock();
}

// A holder that never lets go (a stalled tracker) makes a timed wait give up;
// once it lets go the same wait succeeds.
TEST(RobustMutexThreaded, LockForGivesUpWhileAnotherHolds) {
  auto objects = CreateAndOpen<platform::RobustMutex>("mutex");
  ASSERT_TRUE(objects);
  auto& [name, created, opened] = *objects;
  std::atomic<bool> held{false};
  std::atomic<bool> release{false};
  std::thread holder([&] {
    ASSERT_EQ(created.Lock(), platform::MutexWait::kAcquired);
    held = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    created.Unlock();
  });
  while (!held) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(opened.LockFor(std::chrono::milliseconds(20)), platform::MutexWait::kTimedOut);
  EXPECT_EQ(opened.LockFor(std::chrono::nanoseconds(0)), platform::MutexWait::kTimedOut);
  release = true;
  holder.join();
  EXPECT_EQ(opened.LockFor(std::chrono::milliseconds(20)), platform::MutexWait::kAcquired);
  opened.Unlock();
}

TEST(RobustMutex, OwnerDyingInAnotherProcessGivesOneAbandonedWaitThenWorksAgain) {
  std::string name = UniqueShmName("mutex");
  auto created = platform::RobustMutex::Create(name);
  ASSERT_TRUE(created);
  int status = InChild([&] {
    auto opened = platform::RobustMutex::Open(name);
    if (!opened || opened.value().Lock() != platform::MutexWait::kAcquired) return 1;
    _exit(0);  // ends while holding the mutex, still mapped
  });
  ASSERT_EQ(status, 0);

  platform::RobustMutex& mutex = created.value();
  EXPECT_EQ(mutex.Lock(), platform::MutexWait::kAbandoned);
  // The abandoned wait released the mutex again: another process can take it now.
  EXPECT_EQ(InChild([&] {
              auto opened = platform::RobustMutex::Open(name);
              if (!opened || opened.value().Lock() != platform::MutexWait::kAcquired) return 1;
              opened.value().Unlock();
              return 0;
            }),
            0);
  EXPECT_EQ(mutex.Lock(), platform::MutexWait::kAcquired);
  mutex.Unlock();
}

TEST(RobustMutex, TakingItTwiceOnOneThreadFailsInsteadOfHanging) {
  auto created = platform::RobustMutex::Create(UniqueShmName("mutex"));
  ASSERT_TRUE(created);
  ASSERT_EQ(created.value().Lock(), platform::MutexWait::kAcquired);
  EXPECT_EQ(created.value().Lock(), platform::MutexWait::kFailed);
  created.value().Unlock();
}

// A tracker that cuts the mutex's object short under the opener's mapping,
// also while the opener holds it: the opener never touches it again (that
// would raise SIGBUS).
TEST(RobustMutex, CutObjectFailsTheWaitInsteadOfRaisingSigbus) {
  auto objects = CreateAndOpen<platform::RobustMutex>("mutex");
  ASSERT_TRUE(objects);
  auto& [name, created, opened] = *objects;
  ASSERT_EQ(opened.Lock(), platform::MutexWait::kAcquired);
  std::filesystem::resize_file("/dev/shm" + name, 0);
  opened.Unlock();  // does nothing
  EXPECT_EQ(opened.Lock(), platform::MutexWait::kFailed);
  EXPECT_EQ(opened.LockFor(std::chrono::milliseconds(1)), platform::MutexWait::kFailed);
}

TEST(RobustMutex, ClosedMutexFailsTheWait) {
  platform::RobustMutex none;
  EXPECT_EQ(none.Lock(), platform::MutexWait::kFailed);
}

TEST(RobustMutex, OpenOfMissingObjectFails) {
  auto opened = platform::RobustMutex::Open(UniqueShmName("missing"));
  EXPECT_FALSE(opened);
}

}  // namespace
