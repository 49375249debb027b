/*
 * Tests the one-line text form of a HudCommand. A line is "cmd CODE" followed by KIND:VALUE words,
 * where y is a byte, u a uint32, s a quoted string, d a double, i an int32, b a bool and B a bare
 * tag. Formatting a command and parsing the result must give byte-identical records. Each
 * malformed line must fail with an error that names the reason.
 */
#include "tracker/command_text.h"
#include "tracker/command_builder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(CommandText, EveryArgumentKindParses) {
  HudCommand command;
  std::string error;
  // A byte can be written in decimal or as a quoted character, and a uint32 can be written in hex.
  // B:200 adds a valueless argument whose tag is 200, as the check on index 6 shows.
  ASSERT_TRUE(ParseCommandText(R"(cmd 5 y:41 u:7 s:"te xt" d:0.5 i:-3 b:1 B:200 y:')' u:0xFF00FF00)", &command, &error))
      << error;
  EXPECT_EQ(command.Code(), 5);
  ASSERT_EQ(command.ArgCount(), 9u);
  EXPECT_EQ(command.GetByteArg(0), 41);
  EXPECT_EQ(command.GetUIntArg(1), 7u);
  EXPECT_EQ(command.GetUtf8Arg(2), "te xt");
  EXPECT_EQ(command.GetDoubleArg(3), 0.5);
  EXPECT_EQ(command.GetIntArg(4), -3);
  EXPECT_TRUE(command.GetBoolArg(5));
  EXPECT_EQ(command.ArgTag(6), 200);
  EXPECT_EQ(command.GetByteArg(7), ')');
  EXPECT_EQ(command.GetUIntArg(8), 0xFF00FF00u);
  // 8 header + 2 + 5 + 8 + 9 + 5 + 2 + 1 + 2 + 5
  EXPECT_EQ(command.Size(), 47u);
}

TEST(CommandText, FormattedLinesParseBackToTheSameRecord) {
  // The string covers every character the formatter must escape, as well as non-ASCII UTF-8. The
  // extremes INT32_MIN and UINT32_MAX, together with 0.1 and -1e300, need enough printed digits to
  // come back exact. The empty string and valueless tag 0 cover the degenerate cases.
  const HudCommand command =
      MakeHudCommand(HUD_CMD_PING_REPLY, false, uint8_t{255}, INT32_MIN, UINT32_MAX, 0.1, -1e300,
                     "quote \" back \\ nl \n cr \r tab \t bell \x07 é", "", HudCommandArg::Valueless(0));

  std::string line = FormatCommandText(command);
  HudCommand parsed;
  std::string error;
  ASSERT_TRUE(ParseCommandText(line, &parsed, &error)) << error << "\n" << line;
  // Comparing the serialized bytes instead of single fields makes tags, order and values all
  // count.
  std::vector<uint8_t> a, b;
  command.AppendTo(a);
  parsed.AppendTo(b);
  EXPECT_EQ(a, b) << line;
  // The newline and carriage return inside the string must leave the line as one line.
  EXPECT_EQ(line.find('\n'), std::string::npos);
}

TEST(CommandText, FormatsReadably) {
  // Doubles print in their shortest form, so 1.0 appears as "1", and true appears as b:1.
  const HudCommand command = MakeHudCommand(HUD_CMD_PING_REPLY, 1.0, 0.25, "hud-tracker", true);
  EXPECT_EQ(FormatCommandText(command), R"(cmd 9 d:1 d:0.25 s:"hud-tracker" b:1)");
}

TEST(CommandText, BadLinesSayWhy) {
  struct Case {
    const char* line;
    const char* says;
  };
  // Each bad line is paired with a fragment of the error it must produce. 256 is one past the byte
  // range, 2147483648 is one past INT32_MAX, and a lone \xFF byte is not valid UTF-8.
  const Case cases[] = {
      {"cmd", "cmd CODE"},
      {"send 5", "cmd CODE"},
      {"cmd 256", "0..255"},
      {"cmd 5 y:256", "bad byte"},
      {"cmd 5 y:'ab'", "bad byte"},
      {"cmd 5 i:2147483648", "bad int32"},
      {"cmd 5 u:-1", "bad uint32"},
      {"cmd 5 d:abc", "bad double"},
      {"cmd 5 b:2", "bad bool"},
      {"cmd 5 B:3", "bare tag"},
      {"cmd 5 s:\"open", "unclosed quote"},
      {"cmd 5 s:\"bad \\q\"", "unknown escape"},
      {"cmd 5 s:\"\\x4\"", "two hex digits"},
      {"cmd 5 s:\"\\xFF\"", "not valid UTF-8"},
      {"cmd 5 z:1", "unknown argument kind"},
      {"cmd 5 7", "KIND:VALUE"},
  };
  for (const Case& c : cases) {
    HudCommand command;
    std::string error;
    EXPECT_FALSE(ParseCommandText(c.line, &command, &error)) << c.line;
    // Only a substring is matched, so the wording around each reason can change without breaking
    // the test.
    EXPECT_NE(error.find(c.says), std::string::npos) << c.line << " -> " << error;
  }
}

}  // namespace
