#include "core/tracker_processes.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/ipc_buffer.h"
#include "core/log.h"
#include "platform/process_watcher.h"
#include "support/temp_tree.h"
#include "tracker/tracker_link.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A child that keeps this process's mappings of the channels, marked as a
// HUD when `hud`, and waits; returned once it is so.
pid_t ForkHolder(bool hud = false) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    if (hud && !platform::MarkThisProcessAsHud()) _exit(1);
    if (write(ready[1], "r", 1) != 1) _exit(1);
    for (;;) pause();
  }
  close(ready[1]);
  char byte = 0;
  const bool isReady = pid > 0 && read(ready[0], &byte, 1) == 1;
  close(ready[0]);
  return isReady ? pid : -1;
}

// A tracker's channels, made here, and the HUD's ends of them.
struct Channels {
  TrackerLink link;
  IpcBuffer receive, send;

  ::testing::AssertionResult Open() {
    std::string error;
    const TrackerLinkConfig config = TrackerLinkConfig::Unique();
    if (!link.Create(config, &error)) return ::testing::AssertionFailure() << error;
    if (!receive.Open(config.receive_base) || !send.Open(config.send_base))
      return ::testing::AssertionFailure() << "not attached";
    return ::testing::AssertionSuccess();
  }
  std::vector<platform::ChannelIdentities> Identities() const {
    return {send.ObjectIdentities(), receive.ObjectIdentities()};
  }
};

void Kill(pid_t pid) {
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// When the watched process ends and another holds the channels, the tracker
// is not gone; once none is left it is, but /proc is searched again no sooner
// than a second after the search before.
TEST(TrackerProcesses, LooksAgainBeforeTheTrackerIsGoneAtMostOnceASecond) {
  Channels channels;
  ASSERT_TRUE(channels.Open());

  const pid_t parent = ForkHolder();
  ASSERT_GT(parent, 0);
  TrackerProcesses processes;
  processes.Watch(channels.Identities());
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

// A second HUD on the same channels holds them as the tracker does: the log
// names it, it is never watched, and the tracker is gone once its own
// process ends although the other HUD lives on.
TEST(TrackerProcesses, AnotherHudIsNamedAndNeverWatched) {
  TempTree logs;
  ResetLoggingForTests();
  SetLoggingEnabled(true);
  StartLogging(wxString::FromUTF8(logs.Path("hud.log")), "1.0");
  Channels channels;
  ASSERT_TRUE(channels.Open());

  const pid_t tracker = ForkHolder();
  const pid_t hud = ForkHolder(true);
  ASSERT_GT(tracker, 0);
  ASSERT_GT(hud, 0);
  TrackerProcesses processes;
  processes.Watch(channels.Identities());
  Kill(tracker);
  std::string reason;
  EXPECT_TRUE(processes.Gone(Clock::now(), &reason));
  const std::string name = platform::ProcessName(hud);
  Kill(hud);
  EXPECT_EQ(reason, "its process ended: " + std::to_string(tracker) + " (" + name + ")");
  ResetLoggingForTests();
  const std::string log = logs.Read("hud.log");
  EXPECT_NE(log.find("[HudIpcClient] (Warning): another HUD reads the tracker's channels too: " + std::to_string(hud) +
                     " (" + name + "); each of the tracker's commands reaches only one of them\r\n"),
            std::string::npos)
      << log;
  EXPECT_NE(
      log.find("[HudIpcClient] Watching the tracker's process " + std::to_string(tracker) + " (" + name + ")\r\n"),
      std::string::npos)
      << log;
}

}  // namespace
