/*
 * Tests platform::ChildProcess with real system programs. It covers exit codes and signals as
 * WaitFor and Stop report them, and start failures with their error text. It also covers the
 * process group a child starts in, and the extra environment and captured standard output passed
 * to Start.
 */
#include "platform/child_process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

using namespace std::chrono_literals;

namespace {

TEST(ChildProcess, ReportsExitCodesSignalsAndStartFailures) {
  std::string error;
  auto exits = platform::ChildProcess::Start("/bin/sh", {"-c", "exit 3"}, {}, &error);
  ASSERT_TRUE(exits) << error;
  // WaitFor returns the exit code once the child ends within the timeout.
  EXPECT_EQ(exits->WaitFor(10s), 3);
  EXPECT_FALSE(exits->Running());

  auto sleeper = platform::ChildProcess::Start("/bin/sleep", {"30"}, {}, &error);
  ASSERT_TRUE(sleeper) << error;
  EXPECT_TRUE(sleeper->Running());
  // A false result means the sleeper did not end within 1 ms.
  EXPECT_FALSE(sleeper->WaitFor(1ms));
  // Stop reports a child killed by signal 15 as 128 + 15 = 143, the shell's convention for death
  // by a signal.
  EXPECT_EQ(sleeper->Stop(5s), 128 + 15);

  EXPECT_FALSE(platform::ChildProcess::Start("/nonexistent/program", {}, {}, &error));
  EXPECT_NE(error.find("/nonexistent/program"), std::string::npos);
}

// A child that a test stops lives in a group of its own, where a hang-up of
// this process's group cannot reach it.
TEST(ChildProcess, StartsInItsParentsProcessGroupOrInOneOfItsOwn) {
  std::string error;
  for (const auto group : {platform::ChildProcess::Group::kParents, platform::ChildProcess::Group::kOwn}) {
    auto sleeper = platform::ChildProcess::Start("/bin/sleep", {"30"}, {}, &error, "", group);
    ASSERT_TRUE(sleeper) << error;
    // In its own group the child's group id equals its pid; otherwise the group is this test
    // process's group.
    const pid_t expected = group == platform::ChildProcess::Group::kOwn ? sleeper->pid() : getpgrp();
    EXPECT_EQ(getpgid(sleeper->pid()), expected);
    sleeper->Stop(5s);
  }
}

TEST(ChildProcess, PassesExtraEnvironmentAndCapturesStandardOutput) {
  std::string out = "/tmp/hudtest_child_" + std::to_string(getpid()) + ".txt";
  setenv("HUDTEST_CHILD_VAR", "inherited", 1);
  std::string error;
  auto child = platform::ChildProcess::Start("/bin/sh", {"-c", "echo \"$HUDTEST_CHILD_VAR $HUDTEST_EXTRA\""},
                                             {"HUDTEST_CHILD_VAR=replaced", "HUDTEST_EXTRA=added"}, &error, out);
  ASSERT_TRUE(child) << error;
  EXPECT_EQ(child->WaitFor(10s), 0);
  std::ifstream file(out);
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_EQ(text.str(), "replaced added\n");
  unlink(out.c_str());
  unsetenv("HUDTEST_CHILD_VAR");
}

}  // namespace
