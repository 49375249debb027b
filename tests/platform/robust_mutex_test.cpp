#include "platform/robust_mutex.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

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
  std::string name = UniqueShmName("mutex");
  auto created = RobustMutex::Create(name);
  ASSERT_TRUE(created) << created.error().message;
  auto opened = RobustMutex::Open(name);
  ASSERT_TRUE(opened) << opened.error().message;
  ASSERT_EQ(created.value().Lock(), MutexWait::kAcquired);
  created.value().Unlock();
  ASSERT_EQ(opened.value().Lock(), MutexWait::kAcquired);
  opened.value().Unlock();
}

TEST(RobustMutex, OwnerDyingInAnotherProcessGivesOneAbandonedWaitThenWorksAgain) {
  std::string name = UniqueShmName("mutex");
  auto created = RobustMutex::Create(name);
  ASSERT_TRUE(created);
  int status = InChild([&] {
    auto opened = RobustMutex::Open(name);
    if (!opened || opened.value().Lock() != MutexWait::kAcquired) return 1;
    _exit(0);  // ends while holding the mutex, still mapped
  });
  ASSERT_EQ(status, 0);

  RobustMutex& mutex = created.value();
  EXPECT_EQ(mutex.Lock(), MutexWait::kAbandoned);
  // The abandoned wait released the mutex again: another process can take it now.
  EXPECT_EQ(InChild([&] {
              auto opened = RobustMutex::Open(name);
              if (!opened || opened.value().Lock() != MutexWait::kAcquired) return 1;
              opened.value().Unlock();
              return 0;
            }),
            0);
  EXPECT_EQ(mutex.Lock(), MutexWait::kAcquired);
  mutex.Unlock();
}

TEST(RobustMutex, TakingItTwiceOnOneThreadFailsInsteadOfHanging) {
  auto created = RobustMutex::Create(UniqueShmName("mutex"));
  ASSERT_TRUE(created);
  ASSERT_EQ(created.value().Lock(), MutexWait::kAcquired);
  EXPECT_EQ(created.value().Lock(), MutexWait::kFailed);
  created.value().Unlock();
}

TEST(RobustMutex, ClosedMutexFailsTheWait) {
  RobustMutex none;
  EXPECT_EQ(none.Lock(), MutexWait::kFailed);
}

TEST(RobustMutex, OpenOfMissingObjectFails) {
  auto opened = RobustMutex::Open(UniqueShmName("missing"));
  EXPECT_FALSE(opened);
}

}  // namespace
