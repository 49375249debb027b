#include "dialogs/hands/html_text.h"

#include <gtest/gtest.h>

namespace hands_test {
namespace {

TEST(HtmlText, TagEscapingKeepsCharacterReferencesAndEscapesEveryOtherAmpersand) {
  const struct {
    const char* text;
    const char* escaped;
  } cases[] = {
      {"Smith & co", "Smith &amp; co"},
      {"a pair of Aces & Kings & co", "a pair of Aces &amp; Kings &amp; co"},
      {"&", "&amp;"},
      {"&&;", "&amp;&amp;;"},
      {"caf&eacute; &amp; &#233; &#xE9; &#Xe9;", "caf&eacute; &amp; &#233; &#xE9; &#Xe9;"},
      {"&eacute", "&amp;eacute"},  // no semicolon
      {"&;", "&amp;;"},            // no name
      {"&#;", "&amp;#;"},          // no digits
      {"&#x;", "&amp;#x;"},        // no hex digits
      {"&#12a;", "&amp;#12a;"},    // a letter in a decimal reference
      {"&1abc;", "&amp;1abc;"},    // a name starts with a letter
      {"&a b;", "&amp;a b;"},
      {"<b>&lt;</b>", "&lt;b&gt;&lt;&lt;/b&gt;"},
      {"&aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa;", "&amp;aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa;"},  // too long
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeHtmlTags(c.text), c.escaped) << c.text;
  EXPECT_EQ(EscapeHtmlFully("&eacute; & \"x\""), "&amp;eacute; &amp; &quot;x&quot;");
}

}  // namespace
}  // namespace hands_test
