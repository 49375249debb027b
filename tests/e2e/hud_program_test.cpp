// The HUD program end to end: started as a child process against channels
// that this test creates, driven the way the tracker drives it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/hud_version.h"
#include "hud_process.h"
#include "platform/channel_names.h"
#include "platform/child_process.h"
#include "platform/robust_mutex.h"
#include "platform/shared_memory_object.h"
#include "support/xvfb_process.h"
#include "test_tracker.h"
#include "tracker/tracker_link.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace e2e {
namespace {

constexpr auto kStartTimeout = 20s;
constexpr auto kStopTimeout = 20s;

// The "[category] message" part of every line of a log file, in order.
std::vector<std::string> LogMessages(const fs::path& path) {
  std::vector<std::string> messages;
  const std::string text = ReadText(path);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    // "YYYY/MM/DD hh:mm:ss.mmm: [thread][category] message"
    const size_t category = line.find("][");
    messages.push_back(category == std::string::npos ? line : line.substr(category + 1));
    start = end + 2;
  }
  return messages;
}

// Index of the first message at or after `from` that begins with `prefix`.
size_t FindMessage(const std::vector<std::string>& messages, const std::string& prefix, size_t from = 0) {
  for (size_t i = from; i < messages.size(); ++i) {
    if (messages[i].rfind(prefix, 0) == 0) return i;
  }
  return std::string::npos;
}

std::string Dump(const std::vector<std::string>& messages) {
  std::string text;
  for (const std::string& m : messages) text += m + "\n";
  return text;
}

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A HUD started against a test tracker, with its log file named.
struct RunningHud {
  Sandbox sandbox;
  fs::path logPath = sandbox.Path("logs") / "hud.log";
  TestTracker tracker;
  HudProcess hud;

  explicit RunningHud(const std::string& program = "ArdentviewHud", bool secondHost = false,
                      const std::vector<std::string>& args = {})
      : tracker(sandbox.ChannelPrefix(), secondHost), hud(sandbox, program, args) {
    fs::create_directories(logPath.parent_path());
  }

  // Names the log file and waits for the answer to a ping.
  std::optional<HudCommand> Attach(const std::string& trackerVersion = "7.1") {
    tracker.SendOption("Logging", logPath.string(), trackerVersion);
    tracker.SendPing(2.5, "attach", "");
    return tracker.WaitFor(kPingReplyCode, kStartTimeout);
  }

  static constexpr int32_t kPingReplyCode = HUD_CMD_PING_REPLY;
};

TEST(HudProgram, StartsLogsAndStopsCleanly) {
  RunningHud run("ArdentviewHud", false, {"-t"});
  ASSERT_TRUE(run.Attach("9.8.7-tracker")) << run.hud.Stderr();
  const auto answered = std::chrono::steady_clock::now();

  const auto stopSent = std::chrono::steady_clock::now();
  run.tracker.SendStop();
  const std::optional<int> status = run.hud.WaitForExit(kStopTimeout);
  const auto stopped = std::chrono::steady_clock::now();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status)) << *status;
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  std::printf("start-up (exec to first ping reply): %.1f ms; stop (stop sent to exit): %.1f ms\n",
              Ms(answered - run.hud.StartedAt()), Ms(stopped - stopSent));

  const std::vector<std::string> log = LogMessages(run.logPath);
  const size_t banner = FindMessage(log, "[System] ArdentviewHud v4.14.25");
  const size_t build = FindMessage(log, "[System] Build: ", banner);
  const size_t dump = FindMessage(log, "[System] Dumping Cached Log Entries", build);
  const size_t dpiStatus = FindMessage(log, "[System] DPI Status: ", dump);
  const size_t scale = FindMessage(log, "[System] DPI Scale: ", dpiStatus);
  const size_t complete = FindMessage(log, "[System] Cached Log Entries Complete", scale);
  EXPECT_EQ(banner, 0u) << Dump(log);
  EXPECT_EQ(log.at(0), "[System] " HUD_PRODUCT_BANNER) << Dump(log);
  // Host mode 0's banner is the HUD's own: the tracker's version is written nowhere.
  for (const std::string& line : log) EXPECT_EQ(line.find("9.8.7"), std::string::npos) << line;
  EXPECT_EQ(build, 1u) << Dump(log);
  EXPECT_EQ(dump, 2u) << Dump(log);
  // A fresh X server sets no "Xft.dpi": 96 dots per inch, scale 1.
  ASSERT_NE(scale, std::string::npos) << Dump(log);
  EXPECT_EQ(log[dpiStatus], "[System] DPI Status: 96 dpi (the X server sets no Xft.dpi from 24 to 960), scale 1.00");
  EXPECT_EQ(log[scale], "[System] DPI Scale: 1.00");
  EXPECT_NE(complete, std::string::npos) << Dump(log);
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 2], "[System] Shutting down") << Dump(log);
  EXPECT_EQ(log[log.size() - 1], "[System] Exiting Hud application") << Dump(log);
}

TEST(HudProgram, AnswersAPingWithItsValues) {
  RunningHud run;
  ASSERT_TRUE(run.Attach()) << run.hud.Stderr();
  run.tracker.SendPing(41.25, "first text", "second");
  const std::optional<HudCommand> reply = run.tracker.WaitFor(RunningHud::kPingReplyCode, kStartTimeout);
  ASSERT_TRUE(reply);
  ASSERT_EQ(reply->ArgCount(), 4u);
  EXPECT_EQ(reply->GetDoubleArg(0), 41.25);
  EXPECT_GT(reply->GetDoubleArg(1), 0.0);  // the HUD's clock
  EXPECT_EQ(reply->GetUtf8Arg(2), "first text");
  EXPECT_EQ(reply->GetUtf8Arg(3), "second");
}

TEST(HudProgram, HudAppOptionSelectsTheSecondHostBanner) {
  RunningHud run;
  run.tracker.SendBoolOption("HudApp", true);
  ASSERT_TRUE(run.Attach("3.2.1")) << run.hud.Stderr();
  run.tracker.SendStop();
  ASSERT_TRUE(run.hud.WaitForExit(kStopTimeout));
  const std::vector<std::string> log = LogMessages(run.logPath);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0], "[System] BL3 Hud Process v3.2.1") << Dump(log);
}

// Without a tracker a person reads one plain line on standard error; the
// client's own error lines are for the log.
TEST(HudProgram, MissingChannelsEndTheProgramWithOnePlainLine) {
  Sandbox sandbox;  // no tracker: nothing to open
  HudProcess hud(sandbox, "ArdentviewHud");
  const std::optional<int> status = hud.WaitForExit(kStartTimeout);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
  const std::string err = hud.Stderr();
  EXPECT_NE(err.find("ArdentviewHud: no tracker is running (there is no channel /" + sandbox.ChannelPrefix() +
                     "av4_hud_client_ipc_mutex); the tracker starts the HUD, it is not started by hand\n"),
            std::string::npos)
      << err;
  EXPECT_EQ(err.find("(Error)"), std::string::npos) << err;
  EXPECT_EQ(err.find("unable to create"), std::string::npos) << err;
}

// A tracker's channel object that the HUD refuses is named with the reason,
// not taken for a missing tracker nor for a failed attach.
TEST(HudProgram, RefusedChannelIsNamedWithItsReason) {
  struct Row {
    const char* object;  // after the prefix
    int mode;            // 0: the mode is left as it is
    int size;            // bytes, or -1: the size is left as it is
    std::string reason;
  };
  const Row rows[] = {
      {"av4_hud_client_ipc_mutex", 0660, -1, "readable or writable by group or others"},
      {"av4_hud_client_ipc_mutex", 0, 16, "too small (16 bytes, need 40)"},
      {"av4_hud_client_ipc_event", 0, 2, "too small (2 bytes, need 4)"},
      {"av4_hud_server_ipc_event", 0, 2, "too small (2 bytes, need 4)"},
      {"av4_hud_server_ipc_map", 0, 10, "too small (10 bytes, need 20)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.object) + ": " + row.reason);
    Sandbox sandbox;
    TestTracker tracker(sandbox.ChannelPrefix(), false);
    const std::string name = "/" + sandbox.ChannelPrefix() + row.object;
    if (row.mode != 0) {
      ASSERT_EQ(chmod(("/dev/shm" + name).c_str(), row.mode), 0);
    }
    if (row.size >= 0) fs::resize_file("/dev/shm" + name, row.size);
    HudProcess hud(sandbox, "ArdentviewHud");
    const std::optional<int> status = hud.WaitForExit(kStartTimeout);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
    EXPECT_NE(
        hud.Stderr().find("ArdentviewHud: the tracker's channel cannot be used: " + name + ": " + row.reason + "\n"),
        std::string::npos)
        << hud.Stderr();
  }
}

// --help and --version need neither a display nor a tracker.
TEST(HudProgram, HelpAndVersionNeedNoDisplay) {
  struct Row {
    const char* program;
    std::vector<std::string> args;
    int exitCode;
    std::string out;  // found in standard output
    std::string err;  // found in standard error
  };
  const Row rows[] = {
      {"ArdentviewHud", {"--help"}, 0, "Usage: ArdentviewHud [-h | --help] [--version] [-t | --test]\n", ""},
      {"ArdentviewHud", {"-t", "-h"}, 0, "av4_hud_server_ipc   commands from the tracker\n", ""},
      {"BrightledgerHud", {"--help"}, 0, "bl3_hud_client_ipc   the HUD's commands to the tracker\n", ""},
      {"ArdentviewHud", {"--version"}, 0, "ArdentviewHud " HUD_VERSION "\n", ""},
      {"BrightledgerHud", {"--version"}, 0, "BrightledgerHud " HUD_VERSION "\n", ""},
      {"ArdentviewHud", {"--bogus"}, 2, "", "ArdentviewHud: unknown option --bogus (see --help)\n"},
      // A terminal title and colour change reach the terminal only as text.
      {"ArdentviewHud",
       {"--\x1B]0;owned\x07\x1B[31m"},
       2,
       "",
       "ArdentviewHud: unknown option --\\x1B]0;owned\\x07\\x1B[31m (see --help)\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.program) + " " + row.args.back());
    Sandbox sandbox;
    HudProcess hud(sandbox, row.program, row.args, {{"DISPLAY", ""}});
    const std::optional<int> status = hud.WaitForExit(kStartTimeout);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == row.exitCode) << *status;
    EXPECT_NE(hud.Stdout().find(row.out), std::string::npos) << hud.Stdout();
    EXPECT_NE(hud.Stderr().find(row.err), std::string::npos) << hud.Stderr();
    if (row.exitCode == 0) {
      EXPECT_EQ(hud.Stderr(), "");
    }
    EXPECT_EQ(hud.Stderr().find('\x1B'), std::string::npos) << "an escape sequence reached the terminal";
  }
}

// The file name picks the channels: each program opens only its own pair.
TEST(HudProgram, EachNameOpensOnlyItsOwnChannels) {
  struct Row {
    const char* program;
    bool secondHostChannels;
    bool connects;
  };
  const Row rows[] = {
      {"ArdentviewHud", false, true},
      {"BrightledgerHud", true, true},
      {"BrightledgerHud", false, false},
      {"ArdentviewHud", true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.program) + (row.secondHostChannels ? " with bl3" : " with av4"));
    RunningHud run(row.program, row.secondHostChannels);
    if (row.connects) {
      ASSERT_TRUE(run.Attach()) << run.hud.Stderr();
      run.tracker.SendStop();
      const std::optional<int> status = run.hud.WaitForExit(kStopTimeout);
      ASSERT_TRUE(status.has_value());
      EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    } else {
      const std::optional<int> status = run.hud.WaitForExit(kStartTimeout);
      ASSERT_TRUE(status.has_value());
      EXPECT_NE(run.hud.Stderr().find("no tracker is running"), std::string::npos) << run.hud.Stderr();
    }
  }
}

TEST(HudProgram, UnknownOptionEndsBeforeAnyWindow) {
  Sandbox sandbox;
  TestTracker tracker(sandbox.ChannelPrefix(), false);
  HudProcess hud(sandbox, "ArdentviewHud", {"--bogus"});
  const std::optional<int> status = hud.WaitForExit(kStartTimeout);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) != 0) << *status;
  EXPECT_FALSE(tracker.WaitFor(RunningHud::kPingReplyCode, 200ms));
}

// A HUD_CHANNEL_PREFIX the HUD cannot use never falls back to the plain
// channel names, the user's real tracker's: the HUD says why in one line and
// ends with status 1 before it opens anything, also when asked for --help.
TEST(HudProgram, UnusableChannelPrefixIsRefused) {
  struct Row {
    const char* what;
    std::string prefix;
    std::vector<std::string> args;
  };
  const Row rows[] = {
      {"a slash", "bad/pre", {}},
      {"a blank", "bad pre", {}},
      {"201 characters", std::string(201, 'p'), {}},
      {"empty", "", {}},
      {"a path", "../evil/", {}},
      {"a letter beyond ASCII",
       "pr\xC3\xA4"
       "fix",
       {}},
      {"an escape sequence", "\x1B[31m", {}},
      {"asked for help", "bad/pre", {"--help"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Sandbox sandbox;
    HudProcess hud(sandbox, "ArdentviewHud", row.args, {{"HUD_CHANNEL_PREFIX", row.prefix}});
    const std::optional<int> status = hud.WaitForExit(kStartTimeout);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
    EXPECT_EQ(hud.Stderr(),
              "ArdentviewHud: HUD_CHANNEL_PREFIX must be 1 to 200 letters (A-Z, a-z), digits, '_', '-' or '.'; no "
              "channel was opened\n");
    EXPECT_EQ(hud.Stdout(), "");
  }
}

// A fatal signal leaves a crash log in the per-user folder, or, when that
// folder does not exist, next to the log file; the log gets a copy. The
// crash log's name says which program crashed.
TEST(HudProgram, FatalSignalLeavesACrashLog) {
  struct Row {
    const char* program;
    bool secondHost;
    bool userFolderExists;
    std::string name;
  };
  const Row rows[] = {
      {"ArdentviewHud", false, true, "ArdentviewHud v4.14.25"},
      {"ArdentviewHud", false, false, "ArdentviewHud v4.14.25"},
      {"BrightledgerHud", true, true, "BrightledgerHudv4.14.25"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.program) + (row.userFolderExists ? " with" : " without") + " per-user folder");
    RunningHud run(row.program, row.secondHost);
    const fs::path userFolder = run.sandbox.UserDataFolder(row.secondHost);
    if (row.userFolderExists) fs::create_directories(userFolder);
    ASSERT_TRUE(run.Attach()) << run.hud.Stderr();
    // The crash-log folder follows the log file within a third of a second.
    std::this_thread::sleep_for(1000ms);
    run.hud.Signal(SIGSEGV);
    const std::optional<int> status = run.hud.WaitForExit(kStopTimeout);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGSEGV) << *status;

    const fs::path folder = row.userFolderExists ? userFolder : run.logPath.parent_path();
    fs::path crashLog;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().filename().string().rfind(row.name + "-Crash_", 0) == 0) crashLog = entry.path();
    }
    ASSERT_FALSE(crashLog.empty()) << folder;
    const std::string text = ReadText(crashLog);
    EXPECT_EQ(text.rfind("\nArdentview 4 Crash Dump (" + row.name + ")\n", 0), 0u) << text;
    // This test process sent the signal: the report names it, not a fault.
    const std::string sender = "SIGSEGV sent by process " + std::to_string(getpid());
    EXPECT_NE(text.find("Code: 0x40000015 (" + sender + ") Flags: 0x00000000"), std::string::npos) << text;
    EXPECT_NE(text.find("End Stack Backtrace"), std::string::npos) << text;

    const std::vector<std::string> log = LogMessages(run.logPath);
    // A signal sent by another process: its sender, flags 0 (SI_USER).
    EXPECT_NE(FindMessage(log, "[SEH] (Error)" + sender + " (Flags: 0; Address: 0x"), std::string::npos) << Dump(log);
    const size_t dump = FindMessage(log, "[ThreadLog] Begin Logging Dump");
    const size_t written = FindMessage(log, "[Exception (Error)] Crash Information written to " + crashLog.string());
    const size_t copy = FindMessage(log, "[Exception] Ardentview 4 Crash Dump (" + row.name + ")");
    EXPECT_NE(dump, std::string::npos) << Dump(log);
    EXPECT_LT(dump, written) << Dump(log);
    EXPECT_NE(written, std::string::npos) << Dump(log);
    EXPECT_LT(written, copy) << Dump(log);
    EXPECT_NE(copy, std::string::npos) << Dump(log);
  }
}

// The HUD ended the normal way: status 0 and the two last lines of a stop.
void ExpectNormalExit(HudProcess& hud, const fs::path& logPath, const std::string& cause) {
  const std::optional<int> status = hud.WaitForExit(kStopTimeout);
  ASSERT_TRUE(status.has_value()) << "still running; its log:\n" << ReadText(logPath);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  const std::vector<std::string> log = LogMessages(logPath);
  const size_t said = FindMessage(log, cause);
  EXPECT_NE(said, std::string::npos) << Dump(log);
  ASSERT_GE(log.size(), 2u);
  EXPECT_LT(said, log.size() - 2) << Dump(log);
  EXPECT_EQ(log[log.size() - 2], "[System] Shutting down") << Dump(log);
  EXPECT_EQ(log[log.size() - 1], "[System] Exiting Hud application") << Dump(log);
}
void ExpectNormalExit(RunningHud& run, const std::string& cause) { ExpectNormalExit(run.hud, run.logPath, cause); }

// Terminal and session signals end the HUD as the tracker's stop does.
TEST(HudProgram, TerminationSignalsEndTheHudTheNormalWay) {
  const std::pair<int, const char*> rows[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
  for (const auto& [sig, name] : rows) {
    SCOPED_TRACE(name);
    struct sigaction inherited {};
    sigaction(sig, nullptr, &inherited);
    if (inherited.sa_handler == SIG_IGN) continue;  // ignored here, so ignored by the HUD too (nohup)
    RunningHud run;
    ASSERT_TRUE(run.Attach()) << run.hud.Stderr();
    run.hud.Signal(sig);
    ExpectNormalExit(run, std::string("[System] Received ") + name + "; shutting down");
  }
}

// A tracker that is gone (its objects removed, or any object of either
// channel cut short under the HUD's mapping) ends the HUD cleanly instead of
// leaving it waiting, or crashing on the cut object.
TEST(HudProgram, LostTrackerEndsTheHud) {
  struct Row {
    bool receiveChannel;
    const char* cutObject;  // "_map", "_mutex" or "_event"; nullptr: every object is removed
    std::string reason;
  };
  const Row rows[] = {{true, nullptr, "was removed"},
                      {true, "_map", "_map was cut shorter than its mapping"},
                      {true, "_mutex", "_mutex was cut shorter than its mapping"},
                      {true, "_event", "_event was cut shorter than its mapping"},
                      {false, "_mutex", "_mutex was cut shorter than its mapping"},
                      {false, "_event", "_event was cut shorter than its mapping"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.receiveChannel ? "receive" : "send") + (row.cutObject ? row.cutObject : " removed"));
    RunningHud run;
    ASSERT_TRUE(run.Attach()) << run.hud.Stderr();
    const TrackerLinkConfig config = TrackerLinkConfig::ForHostMode(false, run.sandbox.ChannelPrefix());
    for (const std::string& base : {config.receive_base, config.send_base}) {
      const platform::ChannelObjectNames names = platform::ChannelNamesFor(base);
      if (row.cutObject) {
        if ((base == config.receive_base) == row.receiveChannel) fs::resize_file("/dev/shm/" + base + row.cutObject, 0);
      } else {
        for (const std::string& name : {names.map, names.mutex, names.event})
          EXPECT_TRUE(platform::SharedMemoryObject::Unlink(name)) << name;
      }
    }
    // The answer makes the HUD take the send channel's mutex and set its
    // event at once, before its next look at the objects.
    if (!row.receiveChannel) run.tracker.SendPing(3.5, "after the cut", "");
    ExpectNormalExit(run, "[HudIpcClient] (Error): the tracker is gone (");
    const std::vector<std::string> log = LogMessages(run.logPath);
    const size_t gone = FindMessage(log, "[HudIpcClient] (Error): the tracker is gone (");
    ASSERT_NE(gone, std::string::npos);
    EXPECT_NE(log[gone].find(row.reason), std::string::npos) << log[gone];
  }
}

// The stand-in program as the tracker, in a process of its own that knows
// nothing of being watched: it names the HUD's log and runs a script.
struct ScriptedTracker {
  Sandbox sandbox;
  fs::path logPath = sandbox.Path("hud.log");
  fs::path output = sandbox.Path("tracker.out");
  std::optional<platform::ChildProcess> process;
  std::unique_ptr<HudProcess> hud;

  // The stand-in, once its channels exist.
  ::testing::AssertionResult StartTracker(const std::string& script) {
    const fs::path file = sandbox.Path("tracker.script");
    std::ofstream(file) << "option Logging s:\"" << logPath.string() << "\" s:\"7.1\"\n" << script;
    std::string error;
    process = platform::ChildProcess::Start(
        HUD_BINARY_DIR "/tracker/hud-tracker",
        {"--prefix", sandbox.ChannelPrefix(), "--attach-timeout", "20", file.string()}, {}, &error, output.string(),
        platform::ChildProcess::Group::kOwn);  // a test stops it
    if (!process) return ::testing::AssertionFailure() << error;
    if (!WaitUntil([&] { return fs::exists(ObjectPath("av4_hud_server_ipc_map")); }, kStartTimeout))
      return ::testing::AssertionFailure() << "no channels: " << ReadText(output);
    return ::testing::AssertionSuccess();
  }
  void StartHud() { hud = std::make_unique<HudProcess>(sandbox, "ArdentviewHud"); }
  // The stand-in printed "# remark" (its echo lines).
  bool Said(const std::string& remark) {
    return WaitUntil([&] { return ReadText(output).find("# " + remark + "\n") != std::string::npos; }, kStartTimeout);
  }
  fs::path ObjectPath(const std::string& name) const { return "/dev/shm/" + sandbox.ChannelPrefix() + name; }
  // What a killed tracker leaves behind.
  void RemoveChannels() {
    for (const char* name : {"av4_hud_server_ipc_map", "av4_hud_server_ipc_mutex", "av4_hud_server_ipc_event",
                             "av4_hud_client_ipc_map", "av4_hud_client_ipc_mutex", "av4_hud_client_ipc_event"})
      platform::SharedMemoryObject::Unlink("/" + sandbox.ChannelPrefix() + name);
  }
};

// A tracker killed outright leaves its channel objects behind: the HUD sees its
// process end and stops as on the tracker's stop. One that is only stopped
// (SIGSTOP) is alive, and the HUD waits for it.
TEST(HudProgram, KilledTrackerEndsTheHudAndAStoppedOneDoesNot) {
  for (const int sig : {SIGKILL, SIGSTOP}) {
    SCOPED_TRACE(sig == SIGKILL ? "SIGKILL" : "SIGSTOP");
    ScriptedTracker run;
    ASSERT_TRUE(run.StartTracker("ping 1\necho answered\nsleep 4\nstop\n"));
    run.StartHud();
    HudProcess& hud = *run.hud;
    platform::ChildProcess& tracker = *run.process;
    // After the ping's answer: the stand-in's own "# attached" comes as soon as
    // the HUD opens the channels, before the HUD has looked for the tracker.
    ASSERT_TRUE(run.Said("answered")) << ReadText(run.output) << hud.Stderr();

    ASSERT_EQ(kill(tracker.pid(), sig), 0);
    if (sig == SIGKILL) {
      const auto killed = std::chrono::steady_clock::now();
      EXPECT_TRUE(tracker.WaitFor(5s).has_value());
      ExpectNormalExit(hud, run.logPath,
                       "[HudIpcClient] (Error): the tracker is gone (its process ended: " +
                           std::to_string(tracker.pid()) + " (hud-tracker)); shutting down");
      std::printf("killed tracker to the HUD's exit: %.0f ms\n", Ms(std::chrono::steady_clock::now() - killed));
      EXPECT_TRUE(fs::exists(run.ObjectPath("av4_hud_server_ipc_map")))
          << "the killed tracker's objects are left behind";
      run.RemoveChannels();
    } else {
      // Many looks at the tracker's process while it is stopped.
      EXPECT_FALSE(hud.WaitForExit(2500ms).has_value()) << "a stopped tracker was taken for dead";
      kill(tracker.pid(), SIGCONT);
      // The stand-in sleeps out its script and sends the stop.
      ExpectNormalExit(
          hud, run.logPath,
          "[HudIpcClient] Watching the tracker's process " + std::to_string(tracker.pid()) + " (hud-tracker)");
      EXPECT_EQ(FindMessage(LogMessages(run.logPath), "[HudIpcClient] (Error): the tracker is gone"), std::string::npos)
          << Dump(LogMessages(run.logPath));
      EXPECT_EQ(tracker.WaitFor(kStopTimeout), 0);
    }
  }
}

// A tracker that forks after the attach and leaves its channels to the child
// is not gone: the HUD watches the child, which keeps the mappings, answers its
// ping, and ends when the child is killed in turn.
TEST(HudProgram, TrackerThatForksKeepsItsHudUntilTheChildEnds) {
  // The child of the fork is an orphan: it comes to this process to be reaped.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  ScriptedTracker run;
  ASSERT_TRUE(run.StartTracker("ping 1\necho answered\nfork\nsleep 1\nping 1\necho child answered\nsleep 30\n"));
  run.StartHud();
  ASSERT_TRUE(run.Said("answered")) << ReadText(run.output) << run.hud->Stderr();
  EXPECT_EQ(run.process->WaitFor(5000ms), 0) << "the first process ends at the fork";
  const std::string forked = "# forked: the script goes on in process ";
  ASSERT_TRUE(WaitUntil([&] { return ReadText(run.output).find(forked) != std::string::npos; }, kStartTimeout))
      << ReadText(run.output);
  const std::string out = ReadText(run.output);
  const int child = std::atoi(out.c_str() + out.find(forked) + forked.size());
  ASSERT_GT(child, 0) << out;
  const bool answered = run.Said("child answered");
  if (!answered) kill(child, SIGKILL);
  ASSERT_TRUE(answered) << ReadText(run.output) << "\nits log:\n" << ReadText(run.logPath);
  EXPECT_TRUE(run.hud->Running());

  ASSERT_EQ(kill(child, SIGKILL), 0);
  waitpid(child, nullptr, 0);
  const std::string parent = std::to_string(run.process->pid()) + " (hud-tracker)";
  const std::string heir = std::to_string(child) + " (hud-tracker)";
  ExpectNormalExit(*run.hud, run.logPath,
                   "[HudIpcClient] (Error): the tracker is gone (its process ended: " + heir + "); shutting down");
  EXPECT_NE(FindMessage(LogMessages(run.logPath), "[HudIpcClient] Watching the tracker's process " + heir +
                                                      ", which holds its channels now that " + parent + " ended"),
            std::string::npos)
      << ReadText(run.logPath);
  run.RemoveChannels();
}

// True while process `hud` watches process `pid` (holds a pidfd of it).
bool Watches(pid_t hud, pid_t pid) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(hud) + "/fdinfo", error)) {
    if (ReadText(entry.path()).find("\nPid:\t" + std::to_string(pid) + "\n") != std::string::npos) return true;
  }
  return false;
}

// A second HUD on the same channels (the program started twice, here a copy
// in another folder under another name) maps them as the tracker does, yet
// neither HUD takes the other for the tracker: killing the tracker ends both.
TEST(HudProgram, TwoHudsOnOneTrackerBothEndWhenItIsKilled) {
  ScriptedTracker run;
  ASSERT_TRUE(run.StartTracker("ping 1\necho answered\nsleep 30\n"));
  run.StartHud();
  ASSERT_TRUE(run.Said("answered")) << ReadText(run.output) << run.hud->Stderr();
  const fs::path copy = run.sandbox.Path("elsewhere") / "ArdentviewHudBeta";
  fs::create_directories(copy.parent_path());
  fs::copy_file(HUD_BINARY_DIR "/ArdentviewHud", copy);
  HudProcess second(run.sandbox, copy.string());
  const pid_t tracker = run.process->pid();
  for (HudProcess* hud : {run.hud.get(), &second}) {
    ASSERT_TRUE(WaitUntil([&] { return Watches(hud->Pid(), tracker); }, kStartTimeout)) << hud->Stderr();
  }
  EXPECT_FALSE(Watches(second.Pid(), run.hud->Pid())) << "the second HUD takes the first for the tracker";

  ASSERT_EQ(kill(tracker, SIGKILL), 0);
  const auto killed = std::chrono::steady_clock::now();
  EXPECT_TRUE(run.process->WaitFor(5s).has_value());
  HudProcess* const huds[] = {run.hud.get(), &second};
  double endedAfter[2] = {-1, -1};
  WaitUntil(
      [&] {
        for (int i = 0; i < 2; ++i) {
          if (endedAfter[i] < 0 && !huds[i]->Running()) endedAfter[i] = Ms(std::chrono::steady_clock::now() - killed);
        }
        return endedAfter[0] >= 0 && endedAfter[1] >= 0;
      },
      kStopTimeout);
  for (int i = 0; i < 2; ++i) {
    const std::optional<int> status = huds[i]->WaitForExit(0ms);
    ASSERT_TRUE(status.has_value()) << "HUD " << i + 1 << " still runs; it "
                                    << (Watches(huds[i]->Pid(), huds[1 - i]->Pid()) ? "watches" : "does not watch")
                                    << " the other";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    std::printf("killed tracker to HUD %d's exit: %.0f ms\n", i + 1, endedAfter[i]);
  }
  // Whichever HUD took the tracker's "Logging" says why it ended.
  EXPECT_NE(FindMessage(LogMessages(run.logPath), "[HudIpcClient] (Error): the tracker is gone (its process ended: " +
                                                      std::to_string(tracker) + " (hud-tracker)); shutting down"),
            std::string::npos)
      << ReadText(run.logPath);
  run.RemoveChannels();
}

// A process that has only part of a channel (a descriptor on one object)
// cannot use it and keeps no killed tracker's HUD alive.
TEST(HudProgram, KilledTrackerEndsTheHudThoughOthersHoldPartsOfItsChannels) {
  ScriptedTracker run;
  ASSERT_TRUE(run.StartTracker("ping 1\necho answered\nsleep 30\n"));
  std::vector<platform::ChildProcess> holders;
  for (const char* object : {"av4_hud_server_ipc_map", "av4_hud_client_ipc_mutex"}) {
    std::string error;
    auto holder = platform::ChildProcess::Start("/bin/sh", {"-c", "exec sleep 60 3<" + run.ObjectPath(object).string()},
                                                {}, &error);
    ASSERT_TRUE(holder) << error;
    holders.push_back(std::move(*holder));
  }
  // The holders have their descriptors before the HUD looks.
  for (platform::ChildProcess& holder : holders) {
    const fs::path comm = "/proc/" + std::to_string(holder.pid()) + "/comm";
    ASSERT_TRUE(WaitUntil([&] { return ReadText(comm) == "sleep\n"; }, kStartTimeout));
  }
  run.StartHud();
  ASSERT_TRUE(run.Said("answered")) << ReadText(run.output) << run.hud->Stderr();
  ASSERT_EQ(kill(run.process->pid(), SIGKILL), 0);
  EXPECT_TRUE(run.process->WaitFor(5s).has_value());
  ExpectNormalExit(*run.hud, run.logPath,
                   "[HudIpcClient] (Error): the tracker is gone (its process ended: " +
                       std::to_string(run.process->pid()) + " (hud-tracker)); shutting down");
  run.RemoveChannels();
}

// A tracker that stalls holding the mutex of the HUD's send channel holds
// nothing up: a ping's answer waits in the queue, the stop is read and the
// HUD ends the normal way.
TEST(HudProgram, StalledTrackerDoesNotHoldTheHud) {
  RunningHud run;
  ASSERT_TRUE(run.Attach()) << run.hud.Stderr();
  const TrackerLinkConfig config = TrackerLinkConfig::ForHostMode(false, run.sandbox.ChannelPrefix());
  auto stalled = platform::RobustMutex::Open(platform::ChannelNamesFor(config.send_base).mutex);
  ASSERT_TRUE(stalled);
  ASSERT_EQ(stalled.value().Lock(), platform::MutexWait::kAcquired);
  run.tracker.SendPing(1.5, "stalled", "");
  run.tracker.SendStop();
  const std::optional<int> status = run.hud.WaitForExit(kStopTimeout);
  stalled.value().Unlock();
  ASSERT_TRUE(status.has_value()) << "the HUD waited on the stalled tracker";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  const std::vector<std::string> log = LogMessages(run.logPath);
  ASSERT_GE(log.size(), 1u);
  EXPECT_EQ(log.back(), "[System] Exiting Hud application") << Dump(log);
}

// Losing the display cannot end in the normal shutdown (that needs the
// display), but it is said in the log before the HUD ends.
TEST(HudProgram, LostDisplayIsLogged) {
  // A private X server for this HUD alone; killing it takes the display away.
  xtest::XvfbProcess server("800x600x24");
  if (server.display().empty()) GTEST_SKIP() << "Xvfb cannot be started";
  Sandbox sandbox;
  const fs::path logPath = sandbox.Path("hud.log");
  TestTracker tracker(sandbox.ChannelPrefix(), false);
  HudProcess hud(sandbox, "ArdentviewHud", {}, {{"DISPLAY", server.display()}});
  tracker.SendOption("Logging", logPath.string(), "7.1");
  tracker.SendPing(2.5, "attach", "");
  ASSERT_TRUE(tracker.WaitFor(RunningHud::kPingReplyCode, kStartTimeout)) << hud.Stderr();
  server.Kill();
  const std::optional<int> status = hud.WaitForExit(kStopTimeout);
  ASSERT_TRUE(status.has_value()) << "still running without a display";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
  const std::vector<std::string> log = LogMessages(logPath);
  EXPECT_NE(FindMessage(log, "[X11] Lost the connection to the X display " + server.display()), std::string::npos)
      << Dump(log);
}

}  // namespace
}  // namespace e2e
