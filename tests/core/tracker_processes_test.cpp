#include "core/tracker_processes.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "core/ipc_buffer.h"
#include "tracker/tracker_link.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A child that keeps this process's mappings of the channels, and waits.
pid_t ForkHolder() {
  const pid_t pid = fork();
  if (pid == 0) {
    for (;;) pause();
  }
  return pid;
}

void Kill(pid_t pid) {
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// When the watched process ends and another holds the channels, the tracker
// is not gone; once none is left it is, but /proc is searched again no sooner
// than a second after the search before.
TEST(TrackerProcesses, LooksAgainBeforeTheTrackerIsGoneAtMostOnceASecond) {
  TrackerLink link;
  std::string error;
  const TrackerLinkConfig config = TrackerLinkConfig::Unique();
  ASSERT_TRUE(link.Create(config, &error)) << error;
  IpcBuffer receive, send;
  ASSERT_TRUE(receive.Open(config.receive_base));
  ASSERT_TRUE(send.Open(config.send_base));

  const pid_t parent = ForkHolder();
  ASSERT_GT(parent, 0);
  TrackerProcesses processes;
  processes.Watch({send.ObjectIdentities(), receive.ObjectIdentities()});
  const pid_t child = ForkHolder();  // the channels pass on after the attach
  ASSERT_GT(child, 0);
  std::string reason;
  const Clock::time_point start = Clock::now();
  EXPECT_FALSE(processes.Gone(start, &reason));
  Kill(parent);
  EXPECT_FALSE(processes.Gone(start, &reason)) << reason;

  Kill(child);
  EXPECT_FALSE(processes.Gone(start + 500ms, &reason)) << "searched again within the second";
  EXPECT_TRUE(processes.Gone(start + TrackerProcesses::kSearchSpacing, &reason));
  EXPECT_EQ(reason, "its process ended: " + std::to_string(child) + " (" + platform::ProcessName(getpid()) + ")");
}

}  // namespace
