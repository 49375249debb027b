// The browser helper's real entry, built against a labelled test fake of the
// engine's entry point (tests/fake_cef_engine), run as a program of its own.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/child_process.h"

namespace {

// The helper built against the fake engine. Its path is argv[0], so the expected record's first
// arg line is this path.
const std::string kHelper = std::string(HUD_BINARY_DIR) + "/tests/browserhelper_with_fake_engine";

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Outcome {
  int exitStatus = -1;
  std::string record;  // what the fake engine wrote down
};

// The record file name holds this process's id and the engine result, so cases and concurrent test
// runs never share a file. It is removed first so a stale record cannot pass for this run's.
Outcome RunHelper(const std::vector<std::string>& args, int engineResult) {
  std::filesystem::path record = std::filesystem::temp_directory_path() /
                                 ("fake_cef_record_" + std::to_string(getpid()) + "_" + std::to_string(engineResult));
  std::filesystem::remove(record);
  std::string error;
  auto child = platform::ChildProcess::Start(
      kHelper, args, {"FAKE_CEF_RECORD=" + record.string(), "FAKE_CEF_RESULT=" + std::to_string(engineResult)}, &error);
  Outcome outcome;
  if (!child) {
    ADD_FAILURE() << error;
    return outcome;
  }
  // Waits up to 10 seconds. A helper that does not finish, or whose status is unavailable, gives
  // -1, which no case expects.
  outcome.exitStatus = child->WaitFor(std::chrono::seconds(10)).value_or(-1);
  // If the helper never wrote the record, the file does not open and the record reads as empty.
  outcome.record = ReadFile(record);
  std::filesystem::remove(record);
  return outcome;
}

// Runs a shell command; its exit status and everything it printed.
std::pair<int, std::string> Shell(const std::string& command) {
  std::string output;
  // Runs the command in a subshell with stderr merged into stdout, so cmake's messages are
  // captured whichever stream they use.
  FILE* pipe = popen(("(" + command + ") 2>&1").c_str(), "r");
  if (!pipe) return {-1, output};
  std::array<char, 4096> chunk;
  while (size_t n = fread(chunk.data(), 1, chunk.size(), pipe)) output.append(chunk.data(), n);
  int status = pclose(pipe);
  // pclose gives a wait status; a shell killed by a signal is reported as -1, not as an exit code.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(BrowserHelper, EntryCallsTheEngineOnceWithTheArgumentsAndNoApplication) {
  struct Case {
    std::vector<std::string> args;
    int engineResult;
    int exitStatus;
  };
  // Expected argc is the argument count plus one for argv[0]. An engine result of -1 exits as 255
  // because the OS keeps only the low 8 bits of an exit code.
  const Case cases[] = {
      {{}, 0, 0},  // started without the engine's sub-process arguments
      {{"--type=renderer", "--lang=en-US", "--renderer-client-id=4"}, 7, 7},
      {{"--type=gpu-process", "with space",
        "\xc3\xbcnic\xc3\xb6"
        "de",
        ""},
       255,
       255},
      {{"--type=utility"}, -1, 255},  // the engine's failure value reaches the exit status as the OS keeps it
  };
  for (const Case& c : cases) {
    Outcome outcome = RunHelper(c.args, c.engineResult);
    EXPECT_EQ(outcome.exitStatus, c.exitStatus) << c.engineResult;
    std::string expected =
        "call argc=" + std::to_string(c.args.size() + 1) + " app=null sandbox=null\narg " + kHelper + "\n";
    for (const std::string& arg : c.args) expected += "arg " + arg + "\n";
    EXPECT_EQ(outcome.record, expected);
  }
}

std::string ConfigureCommand(const std::string& extra) {
  // Each run configures into a directory named by this process's id. The directory is removed
  // before and after, and status=$? keeps cmake's result, so the cleanup cannot hide a failure.
  std::string dir = std::filesystem::temp_directory_path() / ("browserhelper_configure_" + std::to_string(getpid()));
  return "rm -rf '" + dir + "' && cmake -S '" + HUD_SOURCE_DIR + "' -B '" + dir +
         "' -DHUD_BUILD_TESTS=OFF -DHUD_BUILD_BENCH=OFF " + extra + "; status=$?; rm -rf '" + dir + "'; exit $status";
}

// With the helper on and CEF_ROOT pointing nowhere, configuring must fail and name both the
// variable and the path given.
TEST(BrowserHelper, ConfigureWithoutADistributionStopsNamingCefRoot) {
  auto [status, output] = Shell(ConfigureCommand("-DHUD_BROWSER_HELPER=ON -DCEF_ROOT=/nonexistent/cef"));
  EXPECT_NE(status, 0) << output;
  EXPECT_NE(output.find("CEF_ROOT"), std::string::npos) << output;
  EXPECT_NE(output.find("/nonexistent/cef"), std::string::npos) << output;
}

// Without options, configuring must succeed and say that the helper is skipped.
TEST(BrowserHelper, ConfigureByDefaultSaysTheHelperIsSkipped) {
  auto [status, output] = Shell(ConfigureCommand(""));
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("Browser helper skipped"), std::string::npos) << output;
}

}  // namespace
