/*
 * Tests the per-thread log. Each thread keeps only its latest 64 entries, and DumpThreadLog emits
 * a begin line, then each thread's header and entries in ascending thread id, then an end line,
 * with every entry prefixed by its age as "[+seconds] ". Notes added with AddThreadNote keep a
 * category, a text and an optional number, and are formatted only when dumped. The store keeps at
 * most kThreadLogKeptTexts distinct texts. The process clock and FormatDuration are tested here
 * too, since entry ages and note stamps read that clock.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/process_clock.h"
#include "core/thread_log.h"
#include "platform/thread_id.h"

namespace {

// Collects, as UTF-8, every line DumpThreadLog passes to its callback.
std::vector<std::string> Dump() {
  std::vector<std::string> lines;
  DumpThreadLog([&](const wxString& line) { lines.push_back(line.utf8_string()); });
  return lines;
}

class ThreadLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clearing first keeps entries from earlier tests out of this test's dump, and InitClock gives
    // ages a fresh origin.
    ClearThreadLogForTests();
    InitClock();
  }
  void TearDown() override { ClearThreadLogForTests(); }
};

using ThreadLogThreaded = ThreadLogTest;

// "[+0.0001] cat: msg" -> age and "cat: msg".
std::pair<double, std::string> SplitEntry(const std::string& line) {
  EXPECT_EQ(line.substr(0, 2), "[+") << line;
  const size_t close = line.find("] ");
  return {std::stod(line.substr(2, close - 2)), line.substr(close + 2)};
}

}  // namespace

TEST_F(ThreadLogTest, EmptyDump) {
  EXPECT_EQ(Dump(), (std::vector<std::string>{"Begin Logging Dump", "End Logging Dump"}));
}

TEST_F(ThreadLogTest, KeepsLast64PerThreadOldestFirst) {
  // 65 entries from one thread: the first is dropped, leaving counters 2 through 65.
  for (int i = 1; i <= 65; ++i) AddThreadLogFormatted("Cat", "command: %d", i);
  std::vector<std::string> lines = Dump();
  // The begin and end lines, one thread header and the 64 kept entries.
  ASSERT_EQ(lines.size(), 2u + 1 + 64);
  EXPECT_EQ(lines[1], wxString::Format("Thread: %08X", platform::CurrentThreadId()).utf8_string());
  double previous_age = 1e9;
  for (int i = 0; i < 64; ++i) {
    auto [age, text] = SplitEntry(lines[2 + i]);
    EXPECT_EQ(text, "Cat: command: " + std::to_string(i + 2));
    EXPECT_GE(age, 0.0);
    // Entries come oldest first, so ages shrink or stay equal down the dump; previous_age starts
    // far above any real age.
    EXPECT_LE(age, previous_age);
    previous_age = age;
  }
  // Dumping does not consume entries.
  EXPECT_EQ(Dump().size(), lines.size());  // entries stay
}

TEST_F(ThreadLogThreaded, ThreadsInAscendingIdAndIndependentLimits) {
  AddThreadLog("Main", "one");
  std::thread other([] {
    // 70 entries overflow this thread's own limit of 64 without evicting the main thread's single
    // entry.
    for (int i = 0; i < 70; ++i) AddThreadLog("Other", "x");
  });
  other.join();
  std::vector<std::string> lines = Dump();
  std::vector<unsigned long> ids;
  int main_entries = 0, other_entries = 0;
  for (const std::string& l : lines) {
    // Header lines carry the thread id in hex after "Thread: "; entry lines are told apart by
    // their category.
    if (l.rfind("Thread: ", 0) == 0)
      ids.push_back(std::stoul(l.substr(8), nullptr, 16));
    else if (l.find("] Main: ") != std::string::npos)
      ++main_entries;
    else if (l.find("] Other: ") != std::string::npos)
      ++other_entries;
  }
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_LT(ids[0], ids[1]);
  EXPECT_EQ(main_entries, 1);
  EXPECT_EQ(other_entries, 64);
}

TEST_F(ThreadLogThreaded, DumpGivesUpWhenAnotherThreadHoldsTheStore) {
  AddThreadLog("Cat", "entry");
  // The test thread holds the store's mutex until the test ends, so the dump on another thread
  // cannot take it.
  std::lock_guard<std::mutex> held(ThreadLogLockForTests());
  std::vector<std::string> lines;
  std::thread dumper([&] { lines = Dump(); });
  dumper.join();  // returns although the lock stays held
  // Three lines: begin, the skip notice in place of every thread's entries, and end.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "The thread log is in use by another thread; its entries are skipped");
}

TEST_F(ThreadLogTest, CheapNotesAreFormattedOnlyInTheDump) {
  struct Case {
    std::function<void()> add;
    const char* line;
  } cases[] = {
      {[] { AddThreadNote("HudIpcClient", "thread_dispatch_command: end"); },
       "HudIpcClient: thread_dispatch_command: end"},
      {[] { AddThreadNote("TableItemHud", "command: ", 41); }, "TableItemHud: command: 41"},
      {[] { AddThreadNote("Cat", "n: ", -7); }, "Cat: n: -7"},
      {[] { AddThreadNote("Cat", "big: ", int64_t{1} << 40); }, "Cat: big: 1099511627776"},
      {[] { AddThreadNoteHex("TableItemHudMenu", "setProfile", 0xBEEFu); }, "TableItemHudMenu: [0000BEEF] setProfile"},
      {[] { AddThreadLog(wxString::FromUTF8("Caf\xc3\xa9"), wxString::FromUTF8("\xe2\x82\xac 5")); },
       "Caf\xc3\xa9: \xe2\x82\xac 5"},
  };
  // Clearing per case leaves exactly four lines in each dump: begin, one header, the entry and
  // end.
  for (const Case& c : cases) {
    ClearThreadLogForTests();
    c.add();
    std::vector<std::string> lines = Dump();
    ASSERT_EQ(lines.size(), 4u) << c.line;
    EXPECT_EQ(SplitEntry(lines[2]).second, c.line);
  }
}

TEST_F(ThreadLogTest, NoteStampIsTheClockReading) {
  const double before = ElapsedSeconds();
  // AddThreadNote returns the clock reading it stamped on the note, so the stamp must fall between
  // readings taken around the call.
  const double stamp = AddThreadNote("Cat", "x");
  EXPECT_LE(before, stamp);
  EXPECT_LE(stamp, ElapsedSeconds());
}

TEST_F(ThreadLogTest, TextsOfAnyKindAreKeptOnlySoMany) {
  // Writes one more distinct text than the store keeps; with 64 entries per thread, the dump shows
  // only the last 64 counters.
  for (size_t i = 0; i <= kThreadLogKeptTexts; ++i) AddThreadLogFormatted("Cat", "counter %zu", i);
  std::vector<std::string> lines = Dump();
  ASSERT_EQ(lines.size(), 2u + 1 + 64);
  // "Cat" took one of the places: the last two counters found none.
  EXPECT_EQ(SplitEntry(lines[2 + 61]).second, "Cat: counter " + std::to_string(kThreadLogKeptTexts - 2));
  EXPECT_EQ(SplitEntry(lines[2 + 62]).second, "Cat: (text not kept: too many distinct notes)");
  EXPECT_EQ(SplitEntry(lines[2 + 63]).second, "Cat: (text not kept: too many distinct notes)");
  // A text kept before is still found.
  AddThreadLog("Cat", "counter 0");
  // The new entry is last in the dump and reuses the text already kept, so it needs no new place.
  EXPECT_EQ(SplitEntry(Dump()[2 + 63]).second, "Cat: counter 0");
}

// A dump taken while another thread writes shows only whole notes, in the
// order they were written, and never more than a thread keeps.
TEST_F(ThreadLogThreaded, DumpWhileAnotherThreadWrites) {
  std::atomic<bool> stop{false};
  std::atomic<int64_t> last{-1};
  // Writes ever larger numbers until told to stop; last lets the main thread know that a note
  // exists.
  std::thread writer([&] {
    for (int64_t i = 0; !stop.load(); ++i) {
      AddThreadNote("Writer", "note: ", i);
      last.store(i);
    }
  });
  while (last.load() < 0) std::this_thread::yield();
  int dumps_with_notes = 0;
  for (int round = 0; round < 200; ++round) {
    int64_t previous = -1;
    int notes = 0;
    for (const std::string& line : Dump()) {
      if (line.find("] Writer: ") == std::string::npos) continue;
      const std::string text = SplitEntry(line).second;
      ASSERT_EQ(text.rfind("Writer: note: ", 0), 0u) << text;
      // 14 is the length of "Writer: note: ", so only the number is left.
      const int64_t n = std::stoll(text.substr(14));
      // Strictly rising numbers within one dump show that notes come out in write order, with none
      // duplicated or torn.
      EXPECT_GT(n, previous);
      previous = n;
      ++notes;
    }
    EXPECT_LE(notes, 64);
    dumps_with_notes += notes > 0;
  }
  // A thread that writes as fast as it can may lap a dump now and then.
  EXPECT_GT(dumps_with_notes, 100);
  stop.store(true);
  writer.join();
}

TEST(ProcessClock, ReadingsBeforeAndAfterInit) {
  ResetClockForTests();
  // Before InitClock every reading is zero.
  EXPECT_EQ(ElapsedSeconds(), 0.0);
  EXPECT_EQ(ElapsedMs(), 0);
  EXPECT_EQ(ClockSeconds(), 0.0);
  InitClock();
  const double a = ElapsedSeconds();
  const double b = ElapsedSeconds();
  EXPECT_GE(a, 0.0);
  EXPECT_LE(a, b);
  EXPECT_GT(ClockSeconds(), 0.0);
  EXPECT_GE(ElapsedMs(), 0);
}

TEST(ProcessClock, FormatDuration) {
  struct Case {
    double seconds;
    const char* text;
  } cases[] = {
      {0, "-"},        {90, "1.50m"},       {60, "60.00s"}, {1, "1000ms"}, {0.0005, "0.5000ms"},
      {0.015, "15ms"}, {0.001, "1.0000ms"}, {2.5, "2.50s"},
  };
  // Zero prints "-". One second or less prints in milliseconds, with four decimals for the
  // smallest values. Up to 60 seconds prints in seconds with two decimals, and beyond that in
  // minutes, so 90 s gives 1.50m.
  for (const Case& tc : cases) EXPECT_EQ(FormatDuration(tc.seconds), tc.text) << tc.seconds;
}
