#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/process_clock.h"
#include "core/thread_log.h"
#include "platform/thread_id.h"

namespace {

std::vector<std::string> Dump() {
  std::vector<std::string> lines;
  DumpThreadLog([&](const wxString& line) { lines.push_back(line.utf8_string()); });
  return lines;
}

class ThreadLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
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
  for (int i = 1; i <= 65; ++i) AddThreadLogFormatted("Cat", "command: %d", i);
  std::vector<std::string> lines = Dump();
  ASSERT_EQ(lines.size(), 2u + 1 + 64);
  EXPECT_EQ(lines[1], wxString::Format("Thread: %08X", platform::CurrentThreadId()).utf8_string());
  double previous_age = 1e9;
  for (int i = 0; i < 64; ++i) {
    auto [age, text] = SplitEntry(lines[2 + i]);
    EXPECT_EQ(text, "Cat: command: " + std::to_string(i + 2));
    EXPECT_GE(age, 0.0);
    EXPECT_LE(age, previous_age);
    previous_age = age;
  }
  EXPECT_EQ(Dump().size(), lines.size());  // entries stay
}

TEST_F(ThreadLogThreaded, ThreadsInAscendingIdAndIndependentLimits) {
  AddThreadLog("Main", "one");
  std::thread other([] {
    for (int i = 0; i < 70; ++i) AddThreadLog("Other", "x");
  });
  other.join();
  std::vector<std::string> lines = Dump();
  std::vector<unsigned long> ids;
  int main_entries = 0, other_entries = 0;
  for (const std::string& l : lines) {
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
  std::lock_guard<std::mutex> held(ThreadLogLockForTests());
  std::vector<std::string> lines;
  std::thread dumper([&] { lines = Dump(); });
  dumper.join();  // returns although the lock stays held
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "The thread log is in use by another thread; its entries are skipped");
}

TEST(ProcessClock, ReadingsBeforeAndAfterInit) {
  ResetClockForTests();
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
  for (const Case& tc : cases) EXPECT_EQ(FormatDuration(tc.seconds), tc.text) << tc.seconds;
}
