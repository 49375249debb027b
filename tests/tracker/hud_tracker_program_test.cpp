// The hud-tracker program against the HUD's client in this process.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "core/hud_command.h"
#include "core/hud_command_handlers.h"
#include "core/hud_ipc_client.h"
#include "core/hud_version.h"
#include "platform/child_process.h"
#include "support/wx_start.h"
#include "tracker/command_builder.h"
#include "tracker/command_text.h"
#include "tracker/tracker_link.h"

using namespace std::chrono_literals;

namespace {

// The lock is needed because the item handler runs on the client's receive thread while the test
// thread reads g_items.
std::mutex g_items_lock;
std::vector<std::string> g_items;

// Stores each item record in text form, so the check can compare it directly with the script's cmd
// line.
void RecordItem(HudCommand& command) {
  std::lock_guard<std::mutex> guard(g_items_lock);
  g_items.push_back(FormatCommandText(command));
}

// Reads the whole file anew on every call, so the polling loops below see output as it grows.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(HudTrackerProgramThreaded, RunsAScriptAgainstTheHudAndPrintsWhatItSends) {
  ASSERT_TRUE(wxtest::StartWxLibrary());
  const std::string prefix = TrackerLinkConfig::Unique().prefix;
  // The pid in the path keeps test processes that run at the same time from sharing files.
  const std::string base = "/tmp/hudtest_program_" + std::to_string(getpid());
  const std::string script = base + ".script";
  const std::string output = base + ".out";
  {
    std::ofstream file(script);
    file << "# waits for our attach first\n"
            "ping 2\n"
            "wait 12 10\n"
            "cmd 5 y:41 u:7 s:\"text\" d:0.5 i:-3 b:1 B:200\n"
            "stop\n";
  }
  std::string error;
  // The last argument sends the program's output to a file, which the checks below read after it
  // exits.
  auto tracker =
      platform::ChildProcess::Start(HUD_BINARY_DIR "/tracker/hud-tracker",
                                    {"--prefix", prefix, "--attach-timeout", "10", script}, {}, &error, output);
  ASSERT_TRUE(tracker) << error;

  // The handler is registered before the channels open, so the item record cannot arrive
  // unhandled.
  SetHudCommandHandler(HUD_CMD_ITEM, &RecordItem);
  std::atomic<bool> stopped{false};
  HudIpcClient client;
  Connection stop = client.StopSignal().connect([&](gui_signal_e) { stopped = true; });
  // The channel names come from the same prefix the program was given.
  TrackerLinkConfig names = TrackerLinkConfig::ForHostMode(false, prefix);
  // The program creates the channels a moment after it starts.
  auto deadline = std::chrono::steady_clock::now() + 10s;
  // OpenChannels keeps failing until the program has created the channels, so it is retried every
  // 5 ms for up to 10 s.
  while (!client.OpenChannels(names.send_base, names.receive_base)) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no channels";
    std::this_thread::sleep_for(5ms);
  }
  // This is the record the script's "wait 12 10" line is waiting for. The check on output further
  // down expects it printed as cmd 12, with its quotes escaped.
  client.SendCommand(MakeHudCommand(HUD_CMD_TEXT_CLICKED, "seat \"3\""));

  EXPECT_EQ(tracker->WaitFor(20s), 0);
  // The stand-in may end before our receive thread has taken its last records.
  deadline = std::chrono::steady_clock::now() + 10s;
  while (!stopped.load() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
  EXPECT_TRUE(stopped.load());
  client.CloseChannels();
  SetHudCommandHandler(HUD_CMD_ITEM, nullptr);
  {
    std::lock_guard<std::mutex> guard(g_items_lock);
    // The script's cmd 5 line reaches the handler as exactly one item record, and it formats back
    // to the same text.
    EXPECT_EQ(g_items, (std::vector<std::string>{"cmd 5 y:41 u:7 s:\"text\" d:0.5 i:-3 b:1 B:200"}));
  }
  std::string out = ReadFile(output);
  // The output must show the attach remark, the ping reply, the ping summary and the record
  // received from this side.
  EXPECT_NE(out.find("# attached\n"), std::string::npos) << out;
  EXPECT_NE(out.find("cmd 9 d:1 d:"), std::string::npos) << out;
  EXPECT_NE(out.find("# ping 2: "), std::string::npos) << out;
  EXPECT_NE(out.find("cmd 12 s:\"seat \\\"3\\\"\"\n"), std::string::npos) << out;
  // These files are only removed when no ASSERT above has ended the test first.
  unlink(script.c_str());
  unlink(output.c_str());
}

TEST(HudTrackerProgram, VersionPrintsTheNameAndVersion) {
  const std::string output = "/tmp/hudtest_version_" + std::to_string(getpid()) + ".out";
  std::string error;
  auto tracker =
      platform::ChildProcess::Start(HUD_BINARY_DIR "/tracker/hud-tracker", {"--version"}, {}, &error, output);
  ASSERT_TRUE(tracker) << error;
  EXPECT_EQ(tracker->WaitFor(10s), 0);
  // The output must be exactly the name and the built version followed by a newline.
  EXPECT_EQ(ReadFile(output), "hud-tracker " HUD_VERSION "\n");
  unlink(output.c_str());
}

// Written to a file, each remark is there as soon as it is made, and a
// SIGTERM loses none of them.
TEST(HudTrackerProgram, RemarksReachAFileAtOnce) {
  const std::string base = "/tmp/hudtest_lines_" + std::to_string(getpid());
  const std::string script = base + ".script";
  const std::string output = base + ".out";
  {
    std::ofstream file(script);
    // The 30 s sleep keeps the program running while the first remark is looked for, so finding it
    // proves the remark was written at once and not at exit.
    file << "echo first remark\nsleep 30\n";
  }
  std::string error;
  auto tracker = platform::ChildProcess::Start(
      HUD_BINARY_DIR "/tracker/hud-tracker",
      {"--prefix", TrackerLinkConfig::Unique().prefix, "--attach-timeout", "0", script}, {}, &error, output);
  ASSERT_TRUE(tracker) << error;
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (ReadFile(output).find("# first remark\n") == std::string::npos && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(10ms);
  EXPECT_NE(ReadFile(output).find("# first remark\n"), std::string::npos) << ReadFile(output);
  // Stopping the program during its sleep must not lose the remark that is already in the file.
  tracker->Stop(5s);
  EXPECT_NE(ReadFile(output).find("# first remark\n"), std::string::npos) << ReadFile(output);
  unlink(script.c_str());
  unlink(output.c_str());
}

// A failed line never leaves a session that has stopped listening: read from
// standard input the next lines still run; a script file ends there, and
// the stand-in with it, stopping the program it started.
TEST(HudTrackerProgram, AFailedLineLeavesNoDeafSession) {
  const std::string base = "/tmp/hudtest_failed_" + std::to_string(getpid());
  const std::string script = base + ".script";
  const std::string output = base + ".out";
  {
    std::ofstream file(script);
    // The empty tableWindow makes the first line fail, and the echo shows whether any later line
    // still ran.
    file << "create updater 2 tableWindow= flags=3\necho still listening\n";
  }
  // exec makes the shell become the tracker, so the exit status that WaitFor sees is the tracker's
  // own.
  const std::string tracker = "exec " HUD_BINARY_DIR "/tracker/hud-tracker --prefix " +
                              TrackerLinkConfig::Unique().prefix + " --attach-timeout 0 ";
  struct Case {
    const char* what;
    std::string command;
    bool laterLinesRun;
  };
  // From piped input ("-"), the echo after the failed line still runs. From a script file, the run
  // ends at the failed line. Exiting within 20 s, while the started sleep would last 60 s, shows
  // that the started program does not keep the run alive.
  const Case cases[] = {
      {"piped input", tracker + "- <" + script, true},
      {"script file with a started program", tracker + "--start /bin/sleep --hud-arg 60 " + script, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    auto run = platform::ChildProcess::Start("/bin/sh", {"-c", c.command}, {}, &error, output);
    ASSERT_TRUE(run) << error;
    // Both forms report the failed line with exit status 1.
    EXPECT_EQ(run->WaitFor(20s), 1);
    const std::string out = ReadFile(output);
    EXPECT_EQ(out.find("# still listening\n") != std::string::npos, c.laterLinesRun) << out;
  }
  unlink(script.c_str());
  unlink(output.c_str());
}

}  // namespace
