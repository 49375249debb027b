/*
 * Tests StringTokenizer, which splits text at delimiter characters but keeps delimiters inside a
 * registered opening and closing pair, and the Exception it throws. Containers are added with
 * AddContainer before Tokenize is called. They are flat unless the third argument asks for
 * nesting, and nesting depth is capped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/exception.h"
#include "core/string_tokenizer.h"

namespace {
// Converts the wxString tokens to UTF-8 std::strings so whole vectors compare with EXPECT_EQ.
std::vector<std::string> Tokens(const StringTokenizer& t, const char* text, const char* delimiters) {
  std::vector<std::string> out;
  for (const wxString& s : t.Tokenize(wxString::FromUTF8(text), delimiters)) out.push_back(s.utf8_string());
  return out;
}
}  // namespace

TEST(StringTokenizer, Cases) {
  StringTokenizer brackets;
  brackets.AddContainer("[", "]");
  StringTokenizer quotes;
  quotes.AddContainer("\"", "\"");
  struct Case {
    const StringTokenizer* tokenizer;
    const char* text;
    const char* delimiters;
    std::vector<std::string> tokens;
  } cases[] = {
      {&brackets, "a;b", ";", {"a", "b"}},
      {&brackets, ";;a;;", ";", {"a"}},
      {&brackets, "", ";", {}},
      {&brackets, "x[1;2]y;z", ";", {"x[1;2]y", "z"}},
      {&brackets, "a;[b;c", ";", {"a", "[b;c"}},
      {&brackets, "[A:B]:5", ":", {"[A:B]", "5"}},
      {&brackets, "a[b]c", "]", {"a[b", "c"}},
      {&brackets, "[a[b;c]d;e]", ";", {"[a[b;c]d", "e]"}},  // no nesting
      {&quotes, "\"Ann, Bo\",Cy,\"\"", ",", {"\"Ann, Bo\"", "Cy", "\"\""}},
      {&quotes, "Zoë;\"é;ü\"", ";", {"Zoë", "\"é;ü\""}},
  };
  // The table shows that empty pieces are dropped, that an unclosed opener swallows the rest of
  // the text, and that without nesting the first closer ends the container.
  for (const Case& tc : cases) EXPECT_EQ(Tokens(*tc.tokenizer, tc.text, tc.delimiters), tc.tokens) << tc.text;
}

TEST(StringTokenizer, EmptyResultIsEmptyArray) {
  StringTokenizer t;
  EXPECT_EQ(t.Tokenize("", ";").size(), 0);
  EXPECT_EQ(t.Tokenize(";;", ";").size(), 0);
}

TEST(StringTokenizer, OpenContainerLimit) {
  StringTokenizer flat;
  flat.AddContainer("(", ")");
  // A flat container tracks only one open at a time, so 500 unmatched openers never reach the
  // depth limit.
  EXPECT_NO_THROW(flat.Tokenize(std::string(500, '('), ";"));  // one open at a time

  StringTokenizer nesting;
  nesting.AddContainer("(", ")", true);
  // With nesting, 100 open levels are still accepted; the 101st throws.
  EXPECT_EQ(nesting.Tokenize(std::string(100, '(') + ";", ";").size(), 1);
  try {
    nesting.Tokenize(std::string(101, '('), ";");
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Too many containers for StringTokenizer to parse");
  }
  EXPECT_EQ(Tokens(nesting, "(a;(b;c);d);e", ";"), (std::vector<std::string>{"(a;(b;c);d)", "e"}));
}

TEST(Exception, WhatGivesUtf8OfTheMessage) {
  try {
    throw Exception(wxString::FromUTF8("Fehler: Größe ♠"));
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Fehler: Größe ♠");
  }
  Exception copy = Exception("abc");
  EXPECT_EQ(copy.message(), "abc");
}
