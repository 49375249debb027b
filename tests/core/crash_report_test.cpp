// The crash notification copies a crash log into the program's log.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/crash_handler.h"
#include "core/crash_report.h"
#include "core/log.h"
#include "core/thread_log.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a fresh folder and a new hud.log. Logging and the thread log are cleared on both
// sides so that entries from earlier tests never match.
class CrashReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/crash_report_XXXXXX";
    dir_ = mkdtemp(pattern);
    ResetLoggingForTests();
    ClearThreadLogForTests();
    SetLoggingEnabled(true);
    StartLogging(wxString::FromUTF8((dir_ / "hud.log").string()), "1.0");
  }
  void TearDown() override {
    ResetLoggingForTests();
    ClearThreadLogForTests();
    fs::remove_all(dir_);
  }
  // Read as binary so that the log's "\r\n" endings stay in place.
  std::string LogText() const {
    std::ifstream in(dir_ / "hud.log", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  fs::path dir_;
};

TEST_F(CrashReportTest, CrashLogIsCopiedAfterTheTraceDump) {
  const fs::path crashLog = dir_ / "App-Crash_20260101.log";
  std::ofstream(crashLog) << "\nArdentview 4 Crash Dump (App)\nCode: 0xC0000005 (Access violation)\n";
  AddThreadLog("HudIpcClient", "thread_dispatch_command: 5");
  // In the program log, the thread-log dump comes first, then the "Crash Information written to"
  // line, then each line of the crash log copied with an "[Exception] " prefix, in file order.
  OnCrashReport(kCrashLogWritten, crashLog.c_str());
  const std::string log = LogText();
  const size_t dump = log.find("[ThreadLog] Begin Logging Dump");
  const size_t entry = log.find("HudIpcClient: thread_dispatch_command: 5");
  const size_t written = log.find("[Exception (Error)] Crash Information written to " + crashLog.string() + "\r\n");
  const size_t header = log.find("[Exception] Ardentview 4 Crash Dump (App)\r\n");
  const size_t code = log.find("[Exception] Code: 0xC0000005 (Access violation)\r\n");
  ASSERT_NE(dump, std::string::npos) << log;
  EXPECT_LT(dump, entry) << log;
  EXPECT_LT(entry, written) << log;
  EXPECT_LT(written, header) << log;
  EXPECT_LT(header, code) << log;
}

TEST_F(CrashReportTest, OutOfMemoryIsLoggedUnderException) {
  // kOutOfMemory text is logged under "[Exception]".
  OnCrashReport(kOutOfMemory, "Fatal Error: Out of Memory (1000)");
  EXPECT_NE(LogText().find("[Exception] Fatal Error: Out of Memory (1000)\r\n"), std::string::npos) << LogText();
}

TEST_F(CrashReportTest, FaultIsLoggedUnderSeh) {
  // kFaultDescribed text follows "[SEH] (Error)" with no space in between.
  OnCrashReport(kFaultDescribed, "Access violation (1) (Flags: 1; Address: 0x00401000)");
  EXPECT_NE(LogText().find("[SEH] (Error)Access violation (1) (Flags: 1; Address: 0x00401000)\r\n"), std::string::npos)
      << LogText();
}

TEST(CrashFault, DescriptionFollowsTheTranslatorsForm) {
  struct Row {
    uint32_t code;
    int signalCode;
    int access;
    uint64_t address;
    const char* expected;
    // Only the signal-sent row sets sender and signalName; the other rows keep these defaults.
    int sender = 0;
    const char* signalName = "";
  };
  // An access kind of 1 or 0 is printed in parentheses after the name, and -1 leaves it out. The
  // address has at least eight lowercase hex digits. An unknown code is printed as a signed 32-bit
  // number: 0xE06D7363 gives -529697949. A sender pid replaces the code name with "<signal> sent
  // by process <pid>".
  const Row rows[] = {
      {0xC0000005u, 2, 1, 0x401000, "Access violation (1) (Flags: 2; Address: 0x00401000)"},
      {0xC0000005u, 0, -1, 0x7f00aabbccdd, "Access violation (0) (Flags: 0; Address: 0x7f00aabbccdd)"},
      {0xC0000094u, 1, -1, 0x10, "Integer: Divide by zero (Flags: 1; Address: 0x00000010)"},
      {0x40000015u, -6, -1, 0, "Abort (Flags: -6; Address: 0x00000000)"},
      {0x40000015u, 0, -1, 0x10, "SIGSEGV sent by process 4242 (Flags: 0; Address: 0x00000010)", 4242, "SIGSEGV"},
      {0xE06D7363u, 0, -1, 0, "Unknown exception code: -529697949 (Flags: 0; Address: 0x00000000)"},
  };
  for (const Row& row : rows) {
    platform::CrashSignalInfo info;
    info.code = row.code;
    info.signalCode = row.signalCode;
    info.accessKind = row.access;
    info.address = row.address;
    info.senderPid = row.sender;
    info.signalName = row.signalName;
    char text[256];
    DescribeFault(text, sizeof(text), info);
    EXPECT_STREQ(text, row.expected);
  }
}

TEST_F(CrashReportTest, NothingWhileLoggingIsOffOrForOtherKinds) {
  const std::string before = LogText();
  // Kind 7 is not one OnCrashReport handles, and nothing is logged while logging is off; the log
  // text must stay exactly as before.
  OnCrashReport(7, "unknown kind");
  SetLoggingEnabled(false);
  OnCrashReport(kOutOfMemory, "Fatal Error: Out of Memory (5)");
  SetLoggingEnabled(true);
  EXPECT_EQ(LogText(), before);
}

TEST_F(CrashReportTest, MissingCrashLogStillNamesIt) {
  // The "written to" line still names a crash log that cannot be read.
  OnCrashReport(kCrashLogWritten, (dir_ / "missing.log").c_str());
  EXPECT_NE(LogText().find("Crash Information written to " + (dir_ / "missing.log").string()), std::string::npos);
}

}  // namespace
