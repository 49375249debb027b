/*
 * Tests a plain-text INI reader and editor. FindIniValue reads one value by section and key,
 * SetIniValue rewrites one key and leaves the rest of the text alone, and CheckIniEdit refuses
 * names and values that cannot be written. Table-driven parameterized suites run each case under a
 * label, which PrintTo and the failure messages print. Every edit is also read back through
 * FindIniValue, so the reader and the writer must agree on quoting and matching. A randomized test
 * builds files from sections, keys, values and junk lines, edits one key, and checks that no other
 * key reads differently and that repeating the edit changes nothing.
 */
#include "platform/ini_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <random>
#include <string>

using platform::CheckIniEdit;
using platform::FindIniValue;
using platform::IniEditStatus;
using platform::SetIniValue;

namespace {

// One lookup and its answer; an expected std::nullopt means the key must be absent, which is
// distinct from "" for a key that is present but empty.
struct ReadCase {
  const char* label;
  std::string text;
  const char* section;
  const char* key;
  std::optional<std::string> expected;
};

// The UTF-8 byte-order mark; read cases prefix it to show the reader skips it, and edit cases show
// the editor keeps it in front.
const std::string kBom = "\xEF\xBB\xBF";

// GoogleTest finds this overload by argument-dependent lookup, so a failing case prints its label
// instead of the struct's raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.label; }

class IniTextRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniTextRead, FindsValue) {
  const ReadCase& c = GetParam();
  // Comparing whole optionals keeps "missing" and "empty" apart, as in the "present but empty"
  // case.
  EXPECT_EQ(FindIniValue(c.text, c.section, c.key), c.expected) << c.label;
}

// Test names come from the index, not the label, because labels contain spaces and GoogleTest
// allows none in a name.
INSTANTIATE_TEST_SUITE_P(
    Table, IniTextRead,
    ::testing::Values(ReadCase{"plain", "[A]\nk=v\n", "A", "k", "v"},
                      ReadCase{"section case", "[HudGui]\nk=v\n", "hudgui", "k", "v"},
                      ReadCase{"key case", "[A]\nNotesWindowX=450\n", "A", "NOTESWINDOWX", "450"},
                      ReadCase{"blanks around names and value", "[ A ]\n  k \t=  v w \t\n", "A", "k", "v w"},
                      ReadCase{"blanks in the asked names", "[A]\nk=v\n", " A ", " k ", "v"},
                      ReadCase{"double quotes dropped", "[A]\nk=\"  v \"\n", "A", "k", "  v "},
                      ReadCase{"single quotes dropped", "[A]\nk='v'\n", "A", "k", "v"},
                      ReadCase{"unmatched quotes kept", "[A]\nk=\"v'\n", "A", "k", "\"v'"},
                      ReadCase{"a lone quote kept", "[A]\nk=\"\n", "A", "k", "\""},
                      ReadCase{"equals sign inside value", "[A]\nk=a=b\n", "A", "k", "a=b"},
                      ReadCase{"present but empty", "[A]\nk=\n", "A", "k", ""},
                      ReadCase{"first duplicate key wins", "[A]\nk=1\nK=2\n", "A", "k", "1"},
                      ReadCase{"first duplicate section wins", "[A]\nk=1\n[a]\nk=2\n", "A", "k", "1"},
                      ReadCase{"key only in a later duplicate section", "[A]\nx=1\n[A]\nk=2\n", "A", "k", std::nullopt},
                      ReadCase{"key of another section", "[A]\nk=1\n[B]\nj=2\n", "B", "k", std::nullopt},
                      ReadCase{"missing section", "[A]\nk=1\n", "B", "k", std::nullopt},
                      ReadCase{"key before any section", "k=1\n[A]\n", "A", "k", std::nullopt},
                      ReadCase{"comment lines are not keys", "[A]\n;k=1\n#k=2\nk=3\n", "A", "k", "3"},
                      ReadCase{"CRLF file", "[A]\r\nk=v\r\nj=w\r\n", "A", "k", "v"},
                      ReadCase{"byte-order mark", kBom + "[A]\nk=v\n", "A", "k", "v"},
                      ReadCase{"no final line break", "[A]\nk=v", "A", "k", "v"},
                      ReadCase{"UTF-8 bytes unchanged", "[A]\nk=Z\xC3\xBCrich\n", "A", "k", "Z\xC3\xBCrich"},
                      ReadCase{"header without bracket ignored", "[A\nk=v\n", "A", "k", std::nullopt},
                      ReadCase{"empty text", "", "A", "k", std::nullopt}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// One edit; after is the whole expected text, byte for byte, line endings and byte-order mark
// included.
struct EditCase {
  const char* label;
  std::string before;
  const char* section;
  const char* key;
  const char* value;
  std::string after;
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.label; }

class IniTextEdit : public ::testing::TestWithParam<EditCase> {};

TEST_P(IniTextEdit, RewritesOnlyWhatChanges) {
  const EditCase& c = GetParam();
  std::string after = SetIniValue(c.before, c.section, c.key, c.value);
  EXPECT_EQ(after, c.after) << c.label;
  // The written value must come back unchanged; for example " v" is stored as "\" v\"" and reads
  // back as " v" because matched quotes are dropped.
  EXPECT_EQ(FindIniValue(after, c.section, c.key), std::string(c.value)) << c.label;
}

INSTANTIATE_TEST_SUITE_P(
    Table, IniTextEdit,
    ::testing::Values(
        EditCase{"new file", "", "A", "k", "v", "[A]\nk=v\n"},
        EditCase{"replace in place, comments and order kept", "; top\n[A]\n; about k\nk=1\nj=2\n[B]\nk=3\n", "a", "K",
                 "9", "; top\n[A]\n; about k\nk=9\nj=2\n[B]\nk=3\n"},
        EditCase{"first duplicate replaced", "[A]\nk=1\nk=2\n", "A", "k", "3", "[A]\nk=3\nk=2\n"},
        EditCase{"key appended after the section's last line", "[A]\nk=1\n\n[B]\nx=2\n", "A", "j", "v",
                 "[A]\nk=1\nj=v\n\n[B]\nx=2\n"},
        EditCase{"key appended to the last section without final break", "[A]\nk=1", "A", "j", "v", "[A]\nk=1\nj=v\n"},
        EditCase{"key appended to an empty section", "[A]\n[B]\n", "A", "k", "v", "[A]\nk=v\n[B]\n"},
        EditCase{"new section appended after a blank line", "[A]\nk=1\n", "B", "k", "v", "[A]\nk=1\n\n[B]\nk=v\n"},
        EditCase{"new section after a last line without break", "[A]\nk=1", "B", "k", "v", "[A]\nk=1\n\n[B]\nk=v\n"},
        EditCase{"CRLF kept for new lines", "[A]\r\nk=1\r\n", "A", "j", "2", "[A]\r\nk=1\r\nj=2\r\n"},
        EditCase{"CRLF kept on a replaced line", "[A]\r\nk=1\r\n", "A", "k", "2", "[A]\r\nk=2\r\n"},
        EditCase{"byte-order mark kept", kBom + "[A]\nk=1\n", "A", "k", "2", kBom + "[A]\nk=2\n"},
        EditCase{"file's key spelling kept", "[A]\n  Size = 1 \n", "A", "SIZE", "2", "[A]\nSize=2\n"},
        EditCase{"leading blank value quoted", "", "A", "k", " v", "[A]\nk=\" v\"\n"},
        EditCase{"quoted value quoted again", "", "A", "k", "\"v\"", "[A]\nk=\"\"v\"\"\n"},
        EditCase{"empty value", "[A]\nk=1\n", "A", "k", "", "[A]\nk=\n"},
        EditCase{"UTF-8 value stored as bytes", "", "A", "k", "\xC3\xA9", "[A]\nk=\xC3\xA9\n"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// Each row shows a part that would break the line format: a line break or NUL anywhere, an '=' or
// a leading ';' or '[' in a key, a ']' in a section, or an empty or all-blank name.
TEST(IniTextCheck, RefusesWhatWouldBreakTheFile) {
  struct Row {
    const char* section;
    const char* key;
    std::string value;
    IniEditStatus expected;
  };
  // The value "a\0b" is built with an explicit length of 3; a plain literal would end at the NUL.
  const Row rows[] = {
      {"A", "k", "v", IniEditStatus::Ok},          {"A", "k", "a\nb", IniEditStatus::BadValue},
      {"A", "k", "a\rb", IniEditStatus::BadValue}, {"A", "k", std::string("a\0b", 3), IniEditStatus::BadValue},
      {"A", "k\n", "v", IniEditStatus::BadKey},    {"A", "a=b", "v", IniEditStatus::BadKey},
      {"A", " ", "v", IniEditStatus::BadKey},      {"A", ";k", "v", IniEditStatus::BadKey},
      {"A", "[k", "v", IniEditStatus::BadKey},     {"A\r", "k", "v", IniEditStatus::BadSection},
      {"A]", "k", "v", IniEditStatus::BadSection}, {"", "k", "v", IniEditStatus::BadSection},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(CheckIniEdit(r.section, r.key, r.value), r.expected) << r.section << "/" << r.key << "/" << r.value;
  }
}

}  // namespace

namespace {

// Mirrors the matching rule shown by the read cases: byte-wise ASCII case folding. The cast to
// unsigned char keeps UTF-8 bytes out of the negative range, where std::tolower is undefined.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Random files built from a few kinds of lines, edited at random: the edited
// key must read back, and every other section/key must read as before.
TEST(IniTextRandom, EditChangesOnlyItsOwnKey) {
  // A fixed seed makes each failing round repeat the same way on every run.
  std::mt19937 random(20261212);
  // "b" and "B", and "k" and "K", differ only in case, so duplicate sections and keys and
  // case-blind matching come up often; "Hud Gui" and "x y" carry inner blanks.
  const char* sections[] = {"A", "b", "B", "Hud Gui"};
  const char* keys[] = {"k", "K", "size", "x y"};
  const char* values[] = {"", "1", " padded ", "\"q\"", "'", "a=b", "\xC3\xA9"};
  // Noise includes a header without its bracket and a key without a name, both of which the reader
  // must skip.
  const char* noise[] = {"", "; note", "# note", "junk line", "[broken", "=orphan", "  "};
  auto pick = [&](auto& list) { return list[random() % std::size(list)]; };

  for (int round = 0; round < 300; ++round) {
    std::string text = random() % 4 == 0 ? "\xEF\xBB\xBF" : "";
    const char* nl = random() % 2 ? "\r\n" : "\n";
    // From 0 to 11 lines; 0 lines gives empty text, which exercises the new-file path.
    const int lines = static_cast<int>(random() % 12);
    for (int i = 0; i < lines; ++i) {
      switch (random() % 3) {
        case 0: text += std::string("[") + pick(sections) + "]"; break;
        case 1: text += std::string(pick(keys)) + "=" + pick(values); break;
        default: text += pick(noise); break;
      }
      // The last line gets a break only half the time, which covers files without a final break.
      if (i + 1 < lines || random() % 2) text += nl;
    }
    const std::string section = pick(sections), key = pick(keys), value = pick(values);
    const std::string after = SetIniValue(text, section, key, value);
    // ASSERT ends the test here, since the remaining checks mean nothing if the edit itself did
    // not land.
    ASSERT_EQ(FindIniValue(after, section, key), value) << text;
    for (const char* s : sections) {
      for (const char* k : keys) {
        // Pairs are matched ignoring case, so editing "B"/"K" also marks "b"/"k" as edited and
        // leaves them out of the unchanged check.
        const bool edited = SameIgnoringCase(s, section) && SameIgnoringCase(k, key);
        if (!edited) {
          // Readings are compared, not text, so pairs that were absent must stay absent as well.
          EXPECT_EQ(FindIniValue(after, s, k), FindIniValue(text, s, k)) << text;
        }
      }
    }
    // Writing the same value again changes nothing.
    EXPECT_EQ(SetIniValue(after, section, key, value), after) << text;
  }
}

}  // namespace
