/*
 * Tests the settings-file readers and writers against a real hud.ini in a temporary tree. Store
 * writes raw text for the readers to parse, and File returns the bytes the writers left. Each
 * reader takes a section, a key and a fallback. The table-driven cases pin how stored text becomes
 * a value and when the fallback wins. Writers return false and leave the file untouched when a key
 * or value holds a line break, when no config file is set, or when the path is a FIFO.
 */
#include "core/config.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <charconv>
#include <set>
#include <string>
#include <utility>

#include "core/log.h"
#include "core/tracker_options.h"
#include "support/temp_tree.h"

namespace {

class ConfigTest : public ::testing::Test {
 protected:
  // Options are reset here and again in TearDown, so option state one test changes, such as the
  // theme deck set at the end of this file, does not reach the next test.
  void SetUp() override {
    ResetTrackerOptions();
    path_ = tree_.Path("hud.ini");
    SetConfigFile(wxString::FromUTF8(path_));
  }
  void TearDown() override { ResetTrackerOptions(); }

  void Store(const std::string& text) { tree_.Write("hud.ini", text); }
  std::string File() const { return tree_.Read("hud.ini"); }

  TempTree tree_;
  std::string path_;
};

TEST_F(ConfigTest, BoolReadsTheTrueWordsInAnyCase) {
  struct Row {
    const char* stored;
    bool fallback;
    bool expected;
  };
  // An empty value reads as the fallback. Any other word besides Y, T, 1, Yes and True, in any
  // case, reads false even when the fallback is true: "Yess" with fallback true gives false, and
  // "tRUE" with fallback false gives true.
  const Row rows[] = {
      {"Y", false, true},    {"y", false, true},   {"T", false, true},   {"1", false, true},
      {"Yes", false, true},  {"YES", false, true}, {"yes", false, true}, {"True", false, true},
      {"tRUE", false, true}, {"N", true, false},   {"No", true, false},  {"0", true, false},
      {"Yess", true, false}, {"2", true, false},   {"", true, true},     {"", false, false},
  };
  for (const Row& r : rows) {
    Store(std::string("[HudMenu]\nLocked=") + r.stored + "\n");
    EXPECT_EQ(ReadConfigBool("HudMenu", "Locked", r.fallback), r.expected)
        << "'" << r.stored << "' default " << r.fallback;
  }
}

TEST_F(ConfigTest, MissingKeyGivesTheDefault) {
  Store("[HudMenu]\nOther=N\n");
  EXPECT_TRUE(ReadConfigBool("HudMenu", "Locked", true));
  EXPECT_FALSE(ReadConfigBool("HudMenu", "Locked", false));
  EXPECT_EQ(ReadConfigInt("HudGui", "NotesWindowX", 450), 450);
  EXPECT_EQ(ReadConfigInt("HudGui", "NotesWindowX", -7), -7);
  EXPECT_EQ(ReadConfigString("HandHistoryViewer", "Size", "d"), "d");
}

TEST_F(ConfigTest, BoolAndIntRoundTrip) {
  ASSERT_TRUE(WriteConfigBool("HudMenu", "Locked", false));
  EXPECT_FALSE(ReadConfigBool("HudMenu", "Locked", true));
  ASSERT_TRUE(WriteConfigBool("HudMenu", "Locked", true));
  EXPECT_TRUE(ReadConfigBool("HudMenu", "Locked", false));
  // The minimum int is spelled -2147483647 - 1 because the literal 2147483648 does not fit in int.
  ASSERT_TRUE(WriteConfigInt("HudGui", "NotesWindowX", -2147483647 - 1));
  EXPECT_EQ(ReadConfigInt("HudGui", "NotesWindowX", 450), -2147483647 - 1);
  // The second write to Locked replaces the first line instead of adding one, a bool is stored as
  // Y or N, and a new section is appended after a blank line.
  EXPECT_EQ(File(), "[HudMenu]\nLocked=Y\n\n[HudGui]\nNotesWindowX=-2147483648\n");
}

TEST_F(ConfigTest, IntReadsTolerantlyButNotANumberIsZero) {
  struct Row {
    const char* stored;
    int expected;
  };
  // Commas are skipped ("1,234" is 1234) and a decimal point ends the number ("12.9" is 12), but
  // any other trailing text gives 0. An empty value also gives 0 rather than the fallback 99,
  // unlike the bool reader.
  const Row rows[] = {
      {"325", 325}, {"-12", -12}, {"1,234", 1234}, {"12.9", 12}, {"12px", 0}, {"abc", 0}, {"", 0},
  };
  for (const Row& r : rows) {
    Store(std::string("[HudGui]\nNotesWindowY=") + r.stored + "\n");
    EXPECT_EQ(ReadConfigInt("HudGui", "NotesWindowY", 99), r.expected) << r.stored;
  }
}

TEST_F(ConfigTest, TextComesBackUnchangedAndTheFileHoldsUtf8) {
  const wxString value = wxString::FromUTF8("Caf\xC3\xA9 \xE2\x99\xA0 800,600");
  ASSERT_TRUE(WriteConfigString("HandHistoryViewer", "Size", value));
  EXPECT_EQ(ReadConfigString("HandHistoryViewer", "Size", ""), value);
  EXPECT_EQ(File(), "[HandHistoryViewer]\nSize=Caf\xC3\xA9 \xE2\x99\xA0 800,600\n");
}

TEST_F(ConfigTest, ValueThatIsNotUtf8ReadsEmpty) {
  Store("[A]\nk=Caf\xE9\n");  // typed in a single-byte code page
  // Bytes that are not valid UTF-8 give an empty string, not the fallback.
  EXPECT_EQ(ReadConfigString("A", "k", "default"), "");
}

TEST_F(ConfigTest, LongValueIsCutAtAWholeCharacter) {
  // B holds 1022 one-byte characters followed by a two-byte one. The read returns only the 1022,
  // dropping the whole character rather than keeping half of it. A's 1100 bytes are cut to exactly
  // kMaxIniValueBytes.
  Store("[A]\nk=" + std::string(1100, 'x') + "\n[B]\nk=" + std::string(1022, 'x') + "\xC3\xA9\n");
  EXPECT_EQ(ReadConfigString("A", "k", "").length(), kMaxIniValueBytes);
  EXPECT_EQ(ReadConfigString("B", "k", ""), wxString(std::string(1022, 'x')));
}

TEST_F(ConfigTest, LineBreaksAreRefused) {
  Store("[A]\nk=1\n");
  // A newline in a value or a carriage return in a key is refused before anything is written, so a
  // value cannot start a new section.
  EXPECT_FALSE(WriteConfigString("A", "k", "2\n[B]\nx=1"));
  EXPECT_FALSE(WriteConfigString("A", "k\r", "2"));
  EXPECT_EQ(File(), "[A]\nk=1\n");
}

TEST_F(ConfigTest, NoConfigFileGivesDefaultsAndIgnoresWrites) {
  Store("[A]\nk=stored\n");
  // With an empty path, reads return their fallbacks and writes fail. ReadIniString, given the
  // path directly, shows the stored value is still in the file.
  SetConfigFile("");
  EXPECT_EQ(GetConfigFilePath(), "");
  EXPECT_EQ(ReadConfigString("A", "k", "default"), "default");
  EXPECT_FALSE(WriteConfigBool("A", "k", true));
  EXPECT_EQ(ReadIniString("A", "k", "default", wxString::FromUTF8(path_)), "stored");
}

// A default the readers cannot parse, or a key named twice, would give a
// setting two meanings.
TEST(ConfigKeys, DefaultsAreValuesOfTheirTypeAndEveryKeyIsNamedOnce) {
  std::set<std::pair<std::string, std::string>> seen;
  for (const IniKey* key : kIniKeys) {
    EXPECT_TRUE(seen.insert({key->section, key->key}).second) << key->section << "/" << key->key;
    const std::string fallback = key->fallback;
    if (key->type == IniType::Bool) {
      EXPECT_TRUE(fallback == "Y" || fallback == "N") << key->key;
    }
    if (key->type == IniType::Int) {
      int value = 0;
      // from_chars must consume the whole default, so text such as "12px" fails the end check even
      // though it starts with digits.
      auto [end, ec] = std::from_chars(fallback.data(), fallback.data() + fallback.size(), value);
      EXPECT_TRUE(ec == std::errc() && end == fallback.data() + fallback.size()) << key->key;
    }
  }
}

TEST_F(ConfigTest, KeysOfTheTableReadTheirDefaultAndWriteTheirSection) {
  // kIniLocked defaults to true and kIniLockedTableSelect to false. Both keys live in HudMenu, and
  // the file lists them in the order they were written.
  EXPECT_TRUE(ReadConfigBool(kIniLocked));
  EXPECT_FALSE(ReadConfigBool(kIniLockedTableSelect));
  EXPECT_TRUE(WriteConfigBool(kIniLocked, false));
  EXPECT_TRUE(WriteConfigBool(kIniLockedTableSelect, true));
  EXPECT_FALSE(ReadConfigBool(kIniLocked));
  EXPECT_TRUE(ReadConfigBool(kIniLockedTableSelect));
  EXPECT_EQ(File(), "[HudMenu]\nLocked=N\nLockedTableSelect=Y\n");
}

// A FIFO named as the settings file reads as defaults at once, and the
// refusal is logged once however often settings are read.
TEST_F(ConfigTest, FifoGivesDefaultsAndIsLoggedOnce) {
  // A FIFO is not a regular file. Three reads and one write follow, yet the refusal line must
  // appear only once.
  ASSERT_EQ(mkfifo(path_.c_str(), 0600), 0);
  ResetLoggingForTests();
  SetLoggingEnabled(true);
  StartLogging(wxString::FromUTF8(tree_.Path("hud.log")), "1.0");
  EXPECT_TRUE(ReadConfigBool("HudMenu", "Locked", true));
  EXPECT_EQ(ReadConfigInt("A", "n", 7), 7);
  EXPECT_FALSE(WriteConfigBool("HudMenu", "Locked", false));
  EXPECT_TRUE(ReadConfigBool("HudMenu", "Locked", true));
  ResetLoggingForTests();
  const std::string log = tree_.Read("hud.log");
  const std::string line = "[Config] (Error): settings file " + path_ + " refused (not a regular file); using defaults";
  const size_t first = log.find(line);
  EXPECT_NE(first, std::string::npos) << log;
  // Searching again from just past the first match would find any second copy.
  EXPECT_EQ(log.find(line, first + 1), std::string::npos) << log;
}

TEST_F(ConfigTest, NamesTheOptionsHold) {
  SetThemeDeck("Classic");
  EXPECT_EQ(GetThemeName(), "Classic");
  EXPECT_EQ(GetConfigFilePath(), wxString::FromUTF8(path_));
}

}  // namespace
