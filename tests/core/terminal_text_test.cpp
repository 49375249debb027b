#include "core/terminal_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TerminalText, ControlsAndInvisibleCharactersBecomeEscapes) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"--bogus", "--bogus"},
      {"", ""},
      // A terminal title and colour change.
      {"--\x1B]0;owned\x07\x1B[31mred", "--\\x1B]0;owned\\x07\\x1B[31mred"},
      {"a\nb\rc\td\\e", "a\\nb\\rc\\td\\\\e"},
      {"del\x7F", "del\\x7F"},
      {"--größe ♠", "--größe ♠"},
      // C1 control CSI, a right-to-left override, a zero-width space, a BOM.
      {"\xC2\x9B"
       "31m",
       "\\u009B31m"},
      {"abc\xE2\x80\xAE"
       "fed",
       "abc\\u202Efed"},
      {"a\xE2\x80\x8B"
       "b\xEF\xBB\xBF",
       "a\\u200Bb\\uFEFF"},
      // Not UTF-8: a lone CSI byte, an overlong slash, a cut sequence.
      {"--\x9B"
       "31m",
       "--\\x9B31m"},
      {"\xC0\xAF", "\\xC0\\xAF"},
      {"ok\xE2\x80", "ok\\xE2\\x80"},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeForTerminal(c.in), c.out) << c.out;
}

}  // namespace
