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
      // A soft hyphen, a line separator, a variation selector.
      {"soft\xC2\xAD"
       "line\xE2\x80\xA8"
       "\xE2\x99\xA0\xEF\xB8\x8F",
       "soft\\u00ADline\\u2028\xE2\x99\xA0\\uFE0F"},
      // Tag characters (first, a letter, last), interlinear annotation, the
      // Mongolian vowel separator.
      {"\xF3\xA0\x80\x80\xF3\xA0\x81\x81\xF3\xA0\x81\xBF", "\\U000E0000\\U000E0041\\U000E007F"},
      {"\xEF\xBF\xB9x\xEF\xBF\xBAy\xEF\xBF\xBB", "\\uFFF9x\\uFFFAy\\uFFFB"},
      {"a\xE1\xA0\x8E"
       "b",
       "a\\u180Eb"},
      // Not UTF-8: a lone CSI byte, overlong forms, a cut sequence, encoded
      // surrogates (first and last), beyond U+10FFFF; the UTF-8 around them
      // stays readable.
      {"--\x9B"
       "31m",
       "--\\x9B31m"},
      {"\xC0\xAF", "\\xC0\\xAF"},
      {"\xE0\x80\xAF\xF0\x80\x80\xAF", "\\xE0\\x80\\xAF\\xF0\\x80\\x80\\xAF"},
      {"ok\xE2\x80", "ok\\xE2\\x80"},
      {"\xED\xA0\x80|\xED\xBF\xBF", "\\xED\\xA0\\x80|\\xED\\xBF\\xBF"},
      {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
      {"gr\xC3\xB6\xC3\x9F"
       "e\xFF\xE2\x82\xAC",
       "gr\xC3\xB6\xC3\x9F"
       "e\\xFF\xE2\x82\xAC"},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeForTerminal(c.in), c.out) << c.out;
}

}  // namespace
