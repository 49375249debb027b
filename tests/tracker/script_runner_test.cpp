/*
 * Drives a ScriptRunner one line at a time against a real TrackerLink whose two HUD endpoints the
 * fixture opens by hand, so no HUD program has to run. Commands the runner sends are read back
 * from the HUD's receive endpoint and formatted as text lines for comparison. Commands the test
 * appends to the HUD's send endpoint come out in the runner's output stream. A last test checks on
 * its own how SecondsToDuration clamps its input.
 */
#include "tracker/script_runner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "core/hud_command_batch.h"
#include "tracker/command_builder.h"
#include "tracker/command_text.h"
#include "tracker/tracker_link.h"

namespace {

// The stand-in's link, and the HUD's two endpoints driven by hand.
class ScriptRunnerTest : public ::testing::Test {
 protected:
  // Unique names keep runs from colliding with each other or with leftovers. Opening both HUD
  // endpoints after Create is what makes the link see the HUD as attached.
  void SetUp() override {
    config_ = TrackerLinkConfig::Unique();
    config_.area_size = 8192;
    ASSERT_TRUE(link_.Create(config_, nullptr));
    ASSERT_TRUE(hud_receive_.Open(config_.receive_base));
    ASSERT_TRUE(hud_send_.Open(config_.send_base));
  }
  bool Run(const std::string& line) {
    // Cleared first so each check sees only this line's reason.
    error_.clear();
    return runner_.RunLine(line, &error_);
  }
  // Lines of the commands that reached the HUD.
  std::vector<std::string> HudReceived() {
    std::vector<std::string> lines;
    ReceiveBuffer buffer;
    // Takes every record queued so far, so an expected list must hold all the commands sent since
    // SetUp.
    auto taken = hud_receive_.TakeRecords(buffer);
    if (taken)
      DecodeHudCommands(buffer.data(), buffer.data() + *taken,
                        [&](HudCommand& c) { lines.push_back(FormatCommandText(c)); });
    return lines;
  }
  // A fatal assertion here returns only from this helper, not from the calling test.
  void HudSends(const HudCommand& command) { ASSERT_TRUE(hud_send_.Append(command)); }

  TrackerLinkConfig config_;
  TrackerLink link_;
  IpcBuffer hud_receive_;
  IpcBuffer hud_send_;
  std::ostringstream out_;
  // Built from link_ and out_, and members initialise in declaration order, so this line must stay
  // below both of them.
  ScriptRunner runner_{link_, out_};
  std::string error_;
};

TEST_F(ScriptRunnerTest, SendsCommandsOptionsAndStop) {
  EXPECT_TRUE(Run("cmd 5 y:41 u:7 s:\"two words\""));
  EXPECT_TRUE(Run("  option CoverOverlap i:4"));
  EXPECT_TRUE(Run("option Logging s:\"/tmp/hud.log\" s:\"4.14\""));
  EXPECT_TRUE(Run("item 7 text s:\"x\""));
  // An unknown item sub-command fails, and the expected list below shows it sends nothing.
  EXPECT_FALSE(Run("item 7 paint"));
  EXPECT_TRUE(Run("stop"));
  // Comment lines and empty lines succeed without sending anything.
  EXPECT_TRUE(Run("# a comment, it's skipped"));
  EXPECT_TRUE(Run(""));
  // The traced mappings are: an option becomes code 2 with its name as a string, item text becomes
  // code 5 with byte 44 before the id, and stop becomes code 3 with no arguments.
  EXPECT_EQ(HudReceived(), (std::vector<std::string>{
                               "cmd 5 y:41 u:7 s:\"two words\"",
                               "cmd 2 s:\"CoverOverlap\" i:4",
                               "cmd 2 s:\"Logging\" s:\"/tmp/hud.log\" s:\"4.14\"",
                               "cmd 5 y:44 u:7 s:\"x\"",
                               "cmd 3",
                           }));
}

TEST_F(ScriptRunnerTest, PrintsWhatTheHudSendsAsCommandLines) {
  HudSends(MakeHudCommand(HUD_CMD_ITEM_MOVED, HUD_ITEM_MOVED_MARKER, 3u, 0.5, -0.25));
  HudSends(MakeHudCommand(HUD_CMD_TEXT_CLICKED, "click"));
  // Sleeping polls the link, so both queued HUD commands are printed, one text line each, in the
  // order they were sent.
  EXPECT_TRUE(Run("sleep 0.01"));
  EXPECT_EQ(out_.str(), "cmd 11 y:52 u:3 d:0.5 d:-0.25\ncmd 12 s:\"click\"\n");
}

TEST_F(ScriptRunnerTest, WaitSucceedsOnlyWhenTheCodeArrives) {
  // Nothing is queued yet, so the 0.01-second wait times out, and its reason names the code.
  EXPECT_FALSE(Run("wait 12 0.01"));
  EXPECT_NE(error_.find("no command 12"), std::string::npos) << error_;
  HudSends(MakeHudCommand(HUD_CMD_TEXT_CLICKED, "x"));
  EXPECT_TRUE(Run("wait 12 1")) << error_;
  EXPECT_NE(out_.str().find("cmd 12 s:\"x\""), std::string::npos);
}

TEST_F(ScriptRunnerTest, AttachStatusAndEcho) {
  EXPECT_TRUE(Run("attach 1")) << error_;
  EXPECT_TRUE(Run("status"));
  EXPECT_TRUE(Run("echo it's \"free\" text"));
  std::string out = out_.str();
  EXPECT_NE(out.find("# attached\n"), std::string::npos) << out;
  // The status line shows the receive channel's header: nothing queued, no overflow, and the
  // area_size set in SetUp.
  EXPECT_NE(out.find("# to HUD: used 0 overflow 0 flags 1 size 8192 protocol 6\n"), std::string::npos) << out;
  EXPECT_NE(out.find("# it's \"free\" text\n"), std::string::npos) << out;
}

TEST_F(ScriptRunnerTest, BadLinesFailWithAReason) {
  const char* lines[] = {"launch", "cmd 5 y:999", "wait", "wait x", "sleep -1", "ping 0", "stop now", "option"};
  for (const char* line : lines) {
    EXPECT_FALSE(Run(line)) << line;
    EXPECT_FALSE(error_.empty()) << line;
  }
  // None of the failing lines may have sent anything.
  EXPECT_TRUE(HudReceived().empty());
}

TEST_F(ScriptRunnerTest, PingPrintsItsRoundTrip) {
  // The reply is waiting before the ping goes out: no HUD thread needed.
  HudSends(MakeHudCommand(HUD_CMD_PING_REPLY, 1.0, 100.0, "hud-tracker"));
  EXPECT_TRUE(Run("ping")) << error_;
  EXPECT_NE(out_.str().find("# ping 1: "), std::string::npos) << out_.str();
  // The ping goes out as code 1 with token 1, the program name and an empty string. The queued
  // reply's token 1.0 matches it.
  EXPECT_EQ(HudReceived(), (std::vector<std::string>{"cmd 1 d:1 s:\"hud-tracker\" s:\"\""}));
}

TEST(ScriptRunnerSeconds, WaitsStayWithinZeroAndAYear) {
  using std::chrono::nanoseconds;
  constexpr nanoseconds kYear = std::chrono::hours(24 * 365);
  const struct {
    double seconds;
    nanoseconds expected;
  } cases[] = {
      {0, nanoseconds::zero()},
      {1.5, std::chrono::milliseconds(1500)},
      {-1, nanoseconds::zero()},
      {std::nan(""), nanoseconds::zero()},
      {1e300, kYear},
      {HUGE_VAL, kYear},
  };
  // Negative and NaN inputs clamp to zero, and anything past a year, infinity included, clamps to
  // exactly a year.
  for (const auto& c : cases) EXPECT_EQ(SecondsToDuration(c.seconds), c.expected) << c.seconds;
}

}  // namespace
