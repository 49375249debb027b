// The example tracker of docs/protocol.md, written without our C++, against
// the real HUD: it must attach, lay a cover with its statistic and hand number
// over a test table, get its ping answered, hear of a click on the hand number
// and see the HUD end with status 0 on its stop.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "hud_process.h"
#include "platform/child_process.h"
#include "test_table_screen.h"

namespace {

using namespace std::chrono_literals;

// The example's panel colour, and the box of its hand number.
constexpr unsigned long kPanelBlue = 0x1565C0;
constexpr unsigned long kHandGold = 0xFFD700;

struct ExampleRun {
  std::optional<platform::ChildProcess> process;
  std::string outputPath;
  std::string Output() const { return e2e::ReadText(outputPath); }
};

// python3 docs/examples/minimal_tracker.py ARGS..., standard error with its output.
ExampleRun StartExample(const e2e::Sandbox& sandbox, const std::vector<std::string>& args) {
  ExampleRun run;
  run.outputPath = sandbox.Path("example.out").string();
  std::vector<std::string> shellArgs = {"-c", "exec python3 \"$0\" \"$@\" 2>&1",
                                        HUD_SOURCE_DIR "/docs/examples/minimal_tracker.py"};
  shellArgs.insert(shellArgs.end(), args.begin(), args.end());
  const std::vector<std::string> env = {"HOME=" + sandbox.Path("home").string(),
                                        "XDG_DATA_HOME=" + sandbox.Path("data").string(),
                                        "TMPDIR=" + sandbox.Path("tmp").string()};
  std::string error;
  run.process = platform::ChildProcess::Start("/bin/sh", shellArgs, env, &error, run.outputPath);
  EXPECT_TRUE(run.process) << error;
  return run;
}

TEST(ExampleTracker, LaysACoverHearsAClickOnItsHandNumberAndStopsTheHud) {
  XTEST_REQUIRE_SERVER();
  e2e::Sandbox sandbox;
  auto table = e2e::StartTestTable();
  ASSERT_NE(table->id(), 0u);
  char hexId[16];
  std::snprintf(hexId, sizeof hexId, "0x%x", table->id());
  const std::string log = sandbox.Path("hud.log").string();

  ExampleRun run = StartExample(sandbox, {HUD_BINARY_DIR "/ArdentviewHud", hexId, "--log", log, "--hold", "4"});
  ASSERT_TRUE(run.process);
  EXPECT_TRUE(xtest::PumpUntil([] { return e2e::PixelsOverTable(kPanelBlue) > 100; }, 30000))
      << "no statistic panel over the table\n"
      << run.Output();
  const auto hand = e2e::CentreOverTable(kHandGold);
  ASSERT_TRUE(hand) << "no hand number on the panel";
  ASSERT_TRUE(xtest::Click(int(hand->x), int(hand->y)));
  EXPECT_TRUE(
      xtest::PumpUntil([&] { return run.Output().find("the HUD sent code 12: ['4711']") != std::string::npos; }, 10000))
      << run.Output();
  const std::optional<int> status = run.process->WaitFor(60s);
  ASSERT_TRUE(status.has_value()) << run.Output();
  EXPECT_EQ(*status, 0) << run.Output();
  const std::string output = run.Output();
  EXPECT_NE(output.find("ping answered"), std::string::npos) << output;
  EXPECT_NE(output.find("the HUD ended with status 0"), std::string::npos) << output;
  EXPECT_NE(e2e::ReadText(log).find("Exiting Hud application"), std::string::npos);
}

// A HUD that ends at once: the example says so in one line and fails.
TEST(ExampleTracker, SaysWhenTheHudEndsBeforeItAttaches) {
  XTEST_REQUIRE_SERVER();
  e2e::Sandbox sandbox;
  ExampleRun run = StartExample(sandbox, {"/bin/false", "12345"});
  ASSERT_TRUE(run.process);
  const std::optional<int> status = run.process->WaitFor(30s);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 1);
  EXPECT_NE(run.Output().find("minimal_tracker: the HUD ended with status 1 while waiting for attach"),
            std::string::npos)
      << run.Output();
}

}  // namespace
