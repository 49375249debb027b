/*
 * Exercises the logging module end to end by writing to a log file in a temporary tree and reading
 * it back. ReadLog splits the file on CR LF, checks each line's time stamp shape with
 * MatchesShape, and breaks the line into thread, category and message. Messages then turns those
 * parts into "category: message" strings, with the variable build stamp masked. The LogTest
 * fixture resets the process-wide logging and tracker-option state around each test. Lines logged
 * before StartLogging are cached and dumped after the banner, which is why many expected lists
 * begin with the banner, build, dump and complete lines.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/av_logger.h"
#include "core/hud_command.h"
#include "core/hud_command_batch.h"
#include "core/hud_ipc_client.h"
#include "core/hud_version.h"
#include "core/log.h"
#include "core/tracker_options.h"
#include "support/temp_tree.h"
#include "tracker/command_builder.h"

namespace {

// One parsed log line: the three fields that follow the time stamp, with their brackets and
// separators stripped.
struct LogLine {
  std::string thread;
  std::string category;
  std::string message;
};

// True when `text` has the shape of `pattern`, where '9' stands for any digit
// and 'X' for an upper-case hex digit.
bool MatchesShape(const std::string& text, const std::string& pattern) {
  // Lengths must match exactly, so a pattern also fixes how many digits each field has.
  if (text.size() != pattern.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char p = pattern[i];
    const bool ok = p == '9'   ? (c >= '0' && c <= '9')
                    : p == 'X' ? ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))
                               : c == p;
    if (!ok) return false;
  }
  return true;
}

// Read the log file back, checking the time stamp and CR LF of every line.
std::vector<LogLine> ReadLog(const std::string& path) {
  // Binary mode keeps the CR of each CR LF, which the split below depends on; a missing file
  // yields empty text and no lines.
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  const std::string text = all.str();
  const std::string stamp = "9999/99/99 99:99:99.999: ";
  std::vector<LogLine> lines;
  size_t start = 0;
  while (start < text.size()) {
    // A trailing fragment without CR LF fails the test and ends the scan rather than being parsed
    // as a line.
    const size_t end = text.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "line without CR LF";
    if (end == std::string::npos) break;
    const std::string line = text.substr(start, end - start);
    start = end + 2;
    // Only the stamp's shape is checked, since its digits change on every run.
    EXPECT_TRUE(MatchesShape(line.substr(0, stamp.size()), stamp)) << line;
    // "[thread][category] message"
    const size_t thread_end = line.find("][", stamp.size());
    // Worked example: for "<stamp>[Hud Main][A] first", the thread runs from just past the '['
    // after the stamp up to "][" (giving "Hud Main"), the category runs from two past that up to
    // "] " (giving "A"), and the message is everything after "] " (giving "first"). If "][" is
    // absent, thread_end is npos and so is category_end.
    const size_t category_end = line.find("] ", thread_end);
    EXPECT_TRUE(line.size() > stamp.size() && line[stamp.size()] == '[' && category_end != std::string::npos) << line;
    // A line that cannot be split is reported above and skipped, so later lines are still
    // compared.
    if (category_end == std::string::npos) continue;
    lines.push_back({line.substr(stamp.size() + 1, thread_end - stamp.size() - 1),
                     line.substr(thread_end + 2, category_end - thread_end - 2), line.substr(category_end + 2)});
  }
  return lines;
}

// "category: message" per line; the build line's stamp is checked for its
// form ("Jun 27 2017 14:57:17", the day padded with a blank) and then
// replaced by "<stamp>".
std::vector<std::string> Messages(const std::vector<LogLine>& lines) {
  std::vector<std::string> out;
  for (const LogLine& l : lines) {
    if (l.message.rfind("Build: ", 0) == 0) {
      std::string stamp = l.message.substr(7);
      // A single-digit day is padded with a blank, as in " 7"; turning that blank into '0' lets
      // one shape cover both cases.
      if (stamp.size() > 4 && stamp[4] == ' ') stamp[4] = '0';
      // The build stamp must be exactly 20 characters; the three-letter month is skipped and the
      // rest is compared by shape.
      EXPECT_TRUE(stamp.size() == 20 && MatchesShape(stamp.substr(3), " 99 9999 99:99:99")) << l.message;
      out.push_back(l.category + ": Build: <stamp>");
    } else {
      out.push_back(l.category + ": " + l.message);
    }
  }
  return out;
}

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Logging state and tracker options are process-wide, so they are reset on both sides of each
    // test; otherwise one test's open file, cache or options would leak into the next.
    ResetLoggingForTests();
    ResetTrackerOptions();
    // Logging starts enabled, so Log calls made before StartLogging are cached.
    SetLoggingEnabled(true);
  }
  void TearDown() override {
    ResetLoggingForTests();
    ResetTrackerOptions();
  }
  std::string Path() const { return tree_.Path("hud.log"); }
  // Owns the temporary directory that holds hud.log for the test's lifetime.
  TempTree tree_;
};

// The same set-up for tests that log from a second thread.
class LogTestThreaded : public LogTest {};

}  // namespace

// Lines logged before StartLogging appear after the banner and build lines, between the dump
// markers and in their original order, and a line logged after the start follows them directly.
// The newline in B's message is written as a backslash and 'n', so the message stays on one line.
TEST_F(LogTest, CachedLinesFollowBannerInOrder) {
  Log("A", "first");
  Log("B", "second\nwith a break");
  StartLogging(Path(), "9.9");
  Log("C", "after");
  EXPECT_EQ(Messages(ReadLog(Path())),
            (std::vector<std::string>{"System: " HUD_PRODUCT_BANNER, "System: Build: <stamp>",
                                      "System: Dumping Cached Log Entries", "A: first", "B: second\\nwith a break",
                                      "System: Cached Log Entries Complete", "C: after"}));
}

// Whatever a category or a message holds (the tracker's text, often), each
// Log call writes one line, with no control character but tabs in it; every
// other character is written as it is. Cached lines too.
TEST_F(LogTest, ControlCharactersAreEscapedInEveryLine) {
  struct Row {
    std::string category;
    std::string message;
    std::string written;  // after the time stamp
  } rows[] = {
      {"Cat",
       "plain line, gr\xC3\xB6\xC3\x9F"
       "e 5 \xE2\x82\xAC \xE2\x99\xA0",
       "[Cat] plain line, gr\xC3\xB6\xC3\x9F"
       "e 5 \xE2\x82\xAC \xE2\x99\xA0"},
      {"FontCache", "Face\r\n2026/01/01 00:00:00.000: [Hud Main][System] Shutting down",
       "[FontCache] Face\\r\\n2026/01/01 00:00:00.000: [Hud Main][System] Shutting down"},
      {"Cat", "lf\nonly, cr\ronly", "[Cat] lf\\nonly, cr\\ronly"},
      {"Cat",
       "\x1B]0;title\x07\x1B[2J\x1B"
       "c",
       "[Cat] \\x1B]0;title\\x07\\x1B[2J\\x1Bc"},
      {"Cat", "c0 \x01\x08\x0B\x0C\x1F del \x7F", "[Cat] c0 \\x01\\x08\\x0B\\x0C\\x1F del \\x7F"},
      {"Cat",
       "c1 \xC2\x85 \xC2\x9B"
       "2J",
       "[Cat] c1 \\u0085 \\u009B2J"},
      {"Cat",
       "next\xE2\x80\xA8line \xE2\x80\xAE"
       "desrever",
       "[Cat] next\\u2028line \\u202Edesrever"},
      {"Cat", "tab\tkept, back\\slash", "[Cat] tab\tkept, back\\\\slash"},
      {"Cat\r\n[x]", "a category too", "[Cat\\r\\n[x]] a category too"},
  };
  // Logged before StartLogging so that the cache dump goes through the same escaping.
  Log("Early", "cached\r\nline");
  StartLogging(Path(), "");
  for (const Row& row : rows) Log(wxString::FromUTF8(row.category), wxString::FromUTF8(row.message));

  std::vector<std::string> lines;
  const std::string text = tree_.Read("hud.log");
  // Raw lines are split here instead of through ReadLog, so the whole text after the stamp,
  // brackets included, is compared exactly.
  for (size_t start = 0, end; start < text.size(); start = end + 2) {
    end = text.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);
    lines.push_back(text.substr(start, end - start));
  }
  // Only the stamp's length matters here: every stamp has the same fixed width of 25 characters.
  const size_t stamp = std::string("2026/12/12 18:03:07.042: ").size();
  // Five lines come before the rows: banner, build, dump marker, the cached line at index 3, and
  // the complete marker.
  ASSERT_EQ(lines.size(), 5 + std::size(rows));
  EXPECT_EQ(lines[3].substr(stamp), "[Hud Main][Early] cached\\r\\nline");
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(lines[5 + i].substr(stamp), "[Hud Main]" + rows[i].written);
  }
  for (const std::string& line : lines) {
    // Every byte must be a tab, or at least 0x20 and not 0x7F; bytes of 0x80 and up, as in UTF-8
    // text, pass.
    for (unsigned char c : line) EXPECT_TRUE(c == '\t' || (c >= 0x20 && c != 0x7F)) << line;
  }
}

TEST_F(LogTest, SecondHostBannerCarriesTrackerVersion) {
  // In second-host mode the banner carries the version passed to StartLogging, prefixed with v.
  SetSecondHostMode(true);
  StartLogging(Path(), "3.1.7");
  EXPECT_EQ(ReadLog(Path()).at(0).message, "BL3 Hud Process v3.1.7");
}

// A second StartLogging while a file is open keeps writing to that same file. It adds another
// banner and build line but no dump markers, since the cache is already emptied, and the second
// path is never created.
TEST_F(LogTest, SecondStartWritesBannerIntoOpenFileWithoutDump) {
  StartLogging(Path(), "");
  const std::string other = tree_.Path("other.log");
  Log("X", "direct");
  StartLogging(other, "");
  Log("Y", "still here");
  std::vector<std::string> got = Messages(ReadLog(Path()));
  EXPECT_EQ(got, (std::vector<std::string>{"System: " HUD_PRODUCT_BANNER, "System: Build: <stamp>",
                                           "System: Dumping Cached Log Entries", "System: Cached Log Entries Complete",
                                           "X: direct", "System: " HUD_PRODUCT_BANNER, "System: Build: <stamp>",
                                           "Y: still here"}));
  EXPECT_EQ(got.back(), "Y: still here");
  EXPECT_FALSE(std::ifstream(other).good());
}

// An empty path ends caching without opening a file. The cached line is discarded, later lines are
// dropped, and the next real start writes no dump markers because no cache is left.
TEST_F(LogTest, EmptyPathEndsCachingAndDropsLines) {
  Log("A", "cached");
  StartLogging("", "");
  Log("B", "dropped");
  StartLogging(Path(), "");
  std::vector<std::string> got = Messages(ReadLog(Path()));
  EXPECT_EQ(got, (std::vector<std::string>{"System: " HUD_PRODUCT_BANNER, "System: Build: <stamp>"}));
}

TEST_F(LogTest, NothingIsCachedWhileDisabled) {
  // While logging is disabled, Log neither writes nor caches, so after the start only the four
  // fixed lines appear.
  SetLoggingEnabled(false);
  Log("A", "lost");
  SetLoggingEnabled(true);
  StartLogging(Path(), "");
  EXPECT_EQ(Messages(ReadLog(Path())).size(), 4u);  // banner, build, dump, complete
}

TEST_F(LogTest, CacheKeepsFirstTenThousandAndCountsTheRest) {
  // Logs five more lines than the cache holds; the first kLogCacheLimit are kept in order and the
  // other five are only counted.
  for (size_t i = 0; i < kLogCacheLimit + 5; ++i) Log("N", std::to_string(i));
  StartLogging(Path(), "");
  std::vector<LogLine> lines = ReadLog(Path());
  // Three header lines and kLogCacheLimit cached lines, then the complete marker, then a final
  // line reporting the dropped count.
  ASSERT_EQ(lines.size(), 3 + kLogCacheLimit + 2);
  EXPECT_EQ(lines[3].message, "0");
  EXPECT_EQ(lines[3 + kLogCacheLimit - 1].message, std::to_string(kLogCacheLimit - 1));
  EXPECT_EQ(lines[3 + kLogCacheLimit].message, "Cached Log Entries Complete");
  EXPECT_NE(lines.back().message.find("5 more cached log entries were dropped"), std::string::npos)
      << lines.back().message;
}

TEST_F(LogTestThreaded, GuiThreadIsHudMainOthersShowEightHexDigits) {
  // MarkGuiThread makes the calling thread the one named "Hud Main"; any other thread is named by
  // eight upper-case hex digits.
  MarkGuiThread();
  StartLogging(Path(), "");
  Log("Gui", "x");
  std::thread([] { Log("Worker", "y"); }).join();
  std::vector<LogLine> lines = ReadLog(Path());
  // The start writes four fixed lines, so the two logged lines land at indexes 4 and 5.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[4].thread, "Hud Main");
  EXPECT_TRUE(MatchesShape(lines[5].thread, "XXXXXXXX")) << lines[5].thread;
}

TEST_F(LogTest, LoggingOptionStartsTheLog) {
  // The Logging tracker option starts the log at the given path, so the banner is the file's first
  // line and GetLogFilePath reports that path.
  ApplyTrackerOption(OptionCommand("Logging", Path(), "1.0"));
  EXPECT_EQ(GetLogFilePath(), wxString::FromUTF8(Path().c_str()));
  EXPECT_EQ(ReadLog(Path()).at(0).message, HUD_PRODUCT_BANNER);
}

TEST_F(LogTest, ShowMessageLogsTextAndCaption) {
  StartLogging(Path(), "");
  // ShowMessage returns 4 here, and it logs its body and caption under the Message category as
  // "body (caption)".
  EXPECT_EQ(ShowMessage("Body", "Title"), 4);
  EXPECT_EQ(Messages(ReadLog(Path())).back(), "Message: Body (Title)");
}

TEST_F(LogTest, FormattedLogLine) {
  StartLogging(Path(), "");
  LogFormatted("Fmt", "code %d size %zu text %s", 7, size_t{12}, "ok");
  EXPECT_EQ(Messages(ReadLog(Path())).back(), "Fmt: code 7 size 12 text ok");
}

namespace {
// Exposes avLogger's protected DoLogText so the test can feed it text directly.
struct TestLogger : avLogger {
  using avLogger::DoLogText;
};
}  // namespace

TEST_F(LogTest, LibraryMessagesAreFilteredAndDiskFullIsReported) {
  StartLogging(Path(), "");
  wxLogBuffer before;
  // A known target is installed first, so the test can check that the logger replaces it and puts
  // it back when destroyed.
  wxLog* outer = wxLog::SetActiveTarget(&before);
  {
    TestLogger logger;
    // Constructing the logger makes it wx's active log target.
    EXPECT_EQ(wxLog::GetActiveTarget(), &logger);
    // The libpng warning is filtered out and never reaches the file, which is why only seven lines
    // are expected.
    logger.DoLogText("libpng warning: iCCP: known incorrect sRGB profile");
    logger.DoLogText("plain message");
    logger.DoLogText("can't write (error 28: No space left on device)");
  }
  EXPECT_EQ(wxLog::GetActiveTarget(), &before);
  wxLog::SetActiveTarget(outer);
  std::vector<std::string> got = Messages(ReadLog(Path()));
  ASSERT_EQ(got.size(), 7u);
  EXPECT_EQ(got[4], "wxWidgets: plain message");
  EXPECT_EQ(got[5], "wxWidgets: can't write (error 28: No space left on device)");
  // The disk-full text is logged like any other message and also produces a following Message line
  // carrying the out-of-space notice and its caption.
  EXPECT_EQ(got[6],
            "Message: Your disk drive is currently out of disk space.\\n\\nPlease free up some "
            "space and restart Ardentview.\\n\\nArdentview will now exit. (Out of Disk Space)");
}

TEST_F(LogTest, MalformedBatchIsLoggedOnce) {
  StartLogging(Path(), "");
  std::vector<uint8_t> batch;
  // A valid STOP record comes first, then 12 bytes that do not form a valid record. Per the
  // expected text, the STOP record ends at byte 8, so the batch is 20 bytes long.
  MakeHudCommand(HUD_CMD_STOP).AppendTo(batch);
  const std::vector<uint8_t> junk = {3, 0, 0, 0, 0, 1, 0, 0, 9, 9, 9, 9};
  batch.insert(batch.end(), junk.begin(), junk.end());
  int handled = 0;
  // Decoding hands over the valid record, stops at the malformed one, and logs it a single time.
  DecodeHudCommands(batch.data(), batch.data() + batch.size(), [&](HudCommand&) { ++handled; });
  EXPECT_EQ(handled, 1);
  std::vector<std::string> got = Messages(ReadLog(Path()));
  // Four fixed lines plus the one malformed-batch report.
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[4],
            "HudIpcClient: Malformed command record at byte 8 of a 20-byte batch; "
            "the rest of the batch is dropped");
}

// This test uses no fixture, so it resets logging itself at both ends. Three workers log while
// StartLogging runs, racing the switch from caching to writing.
TEST(LogThreaded, ConcurrentLinesStayWholeAcrossStart) {
  TempTree tree;
  ResetLoggingForTests();
  SetLoggingEnabled(true);
  std::vector<std::thread> workers;
  for (int w = 0; w < 3; ++w)
    workers.emplace_back([w] {
      for (int i = 0; i < 300; ++i) Log("W" + std::to_string(w), std::to_string(i));
    });
  StartLogging(tree.Path("hud.log"), "");
  for (std::thread& t : workers) t.join();
  std::vector<LogLine> lines = ReadLog(tree.Path("hud.log"));
  // Four fixed lines plus 3 workers times 300 lines; ReadLog has already checked that each line is
  // whole, with its stamp and CR LF.
  EXPECT_EQ(lines.size(), 4u + 900u);
  // Each worker's lines keep their order, cached or not.
  for (int w = 0; w < 3; ++w) {
    int next = 0;
    for (const LogLine& l : lines)
      if (l.category == "W" + std::to_string(w)) {
        EXPECT_EQ(l.message, std::to_string(next++));
      }
    EXPECT_EQ(next, 300);
  }
  ResetLoggingForTests();
}
