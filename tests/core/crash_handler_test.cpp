// Crash reports: each fatal case runs in a forked child that installs the
// handler and crashes; the parent checks how the child died and what the
// crash log says.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "core/crash_handler.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened yields an empty string.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Pads to at least eight uppercase hex digits, matching the report's thread ids; for example, pid
// 4242 gives "00001092".
std::string Hex8(unsigned long value) {
  char text[32];
  std::snprintf(text, sizeof(text), "%08lX", value);
  return text;
}

// A private folder per test.
class TempDir {
 public:
  // mkdtemp replaces the X's in place, so the pattern must be a writable array and not a string
  // literal.
  TempDir() {
    char pattern[] = "/tmp/crash_test_XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~TempDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Set before the crash, either in the child or in the parent before fork, so the signal-time
// callback needs no allocation to find its file.
fs::path g_notes;  // where the child's notification callback writes

// Runs in signal context: plain system calls only.
void NoteToFile(int kind, const char* text) {
  const int fd = open(g_notes.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (fd < 0) return;
  const char prefix[2] = {static_cast<char>('0' + kind), ' '};
  (void)!write(fd, prefix, 2);
  (void)!write(fd, text, strlen(text));
  (void)!write(fd, "\n", 1);
  close(fd);
}

// Kind 9 sets messages about unhandled exceptions apart from the crash notifications.
void SinkToFile(const std::string& text) { NoteToFile(9, text.c_str()); }

struct ChildResult {
  int status = 0;
  pid_t pid = 0;
};

// Runs `crash` in a child that has the handler installed on `dir`.
ChildResult RunCrashingChild(const fs::path& dir, const std::function<void()>& crash) {
  // Flushing before fork stops buffered output from being written twice, once by each process.
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    // A zero core limit keeps the crashing children from leaving core dumps.
    rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    g_notes = dir / "notes.txt";
    InstallCrashHandler("TestApp v1.2", dir.string());
    SetCrashNotification(NoteToFile);
    SetUnhandledExceptionSink(SinkToFile);
    crash();
    // Reached only if the crash returns. The parent then sees a normal exit and the WIFSIGNALED
    // checks fail. _exit skips the test framework's exit handlers in the child.
    _exit(0);
  }
  ChildResult result;
  result.pid = pid;
  waitpid(pid, &result.status, 0);
  return result;
}

// Counts every entry whose name holds "-Crash_"; notes.txt and sender.txt do not match. It returns
// the last match, or an empty path when there is none.
fs::path OnlyCrashLog(const fs::path& dir) {
  fs::path found;
  int count = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().filename().string().find("-Crash_") != std::string::npos) {
      found = entry.path();
      ++count;
    }
  }
  EXPECT_EQ(count, 1);
  return found;
}

int* volatile g_null = nullptr;  // volatile, so the compiler cannot see the null
// noinline gives each fault its own frame, and the sanitizer attributes keep sanitizer builds from
// instrumenting these functions.
__attribute__((noinline, no_sanitize_undefined, no_sanitize_address)) void NullWrite() { *g_null = 1; }
__attribute__((noinline, no_sanitize_undefined, no_sanitize_address)) int NullRead() { return *g_null; }
volatile int g_zero = 0;
volatile int g_sink = 0;  // keeps results the compiler would otherwise drop
__attribute__((noinline, no_sanitize_undefined)) int DivideByZero() { return 7 / g_zero; }
// Each frame holds a 512-byte volatile block that is read after the call returns, so the call is
// not a tail call and frames pile up. depth starts at 0 and only grows, so in practice the
// recursion ends in a stack overflow.
__attribute__((noinline)) int Recurse(int depth) {
  volatile char block[512];
  block[0] = static_cast<char>(depth);
  if (depth < 0) return 0;
  return Recurse(depth + 1) + block[0];
}

struct FatalCase {
  const char* label;
  std::function<void()> crash;
  // The signal expected to end the child.
  int signal;
  const char* codeLine;  // the start of the "Code:" line
  const char* fault;     // the start of the fault's one-line description
};

class CrashHandlerFatal : public ::testing::TestWithParam<int> {};

// A function-local static, so the test body and the name generator below index the same table.
// Flags carries the signal code. The two cases sent by raise and abort show -6, which is SI_TKILL
// on Linux. The cases whose flags or address vary match only up to "(Flags: ". For an access
// violation, (1) marks a write and (0) a read.
const std::vector<FatalCase>& Cases() {
  static const std::vector<FatalCase> cases = {
      {"null write", [] { NullWrite(); }, SIGSEGV, "Code: 0xC0000005 (Access violation)",
       "Access violation (1) (Flags: 1; Address: 0x"},
      {"null read", [] { g_sink = NullRead(); }, SIGSEGV, "Code: 0xC0000005 (Access violation)",
       "Access violation (0) (Flags: 1; Address: 0x"},
      {"divide by zero", [] { g_sink = DivideByZero(); }, SIGFPE, "Code: 0xC0000094 (Integer: Divide by zero)",
       "Integer: Divide by zero (Flags: 1; Address: 0x"},
      {"illegal instruction", [] { __builtin_trap(); }, SIGILL, "Code: 0xC000001D (Illegal instruction)",
       "Illegal instruction (Flags: "},
      {"breakpoint", [] { raise(SIGTRAP); }, SIGTRAP, "Code: 0x80000003 (Breakpoint was encountered)",
       "Breakpoint was encountered (Flags: -6; Address: 0x"},
      {"stack overflow", [] { Recurse(0); }, SIGSEGV, "Code: 0xC00000FD (Stack overflow)", "Stack overflow (Flags: "},
      {"abort", [] { std::abort(); }, SIGABRT, "Code: 0x40000015 (Abort)", "Abort (Flags: -6; Address: 0x"},
  };
  return cases;
}

TEST_P(CrashHandlerFatal, WritesTheReportAndDiesByTheSignal) {
  const FatalCase& c = Cases()[static_cast<size_t>(GetParam())];
  SCOPED_TRACE(c.label);
  TempDir dir;
  const ChildResult child = RunCrashingChild(dir.path(), c.crash);
  ASSERT_TRUE(WIFSIGNALED(child.status)) << "status " << child.status;
  EXPECT_EQ(WTERMSIG(child.status), c.signal);

  const fs::path log = OnlyCrashLog(dir.path());
  const std::string name = log.filename().string();
  // rfind with position 0 returning 0 is a starts-with test.
  EXPECT_EQ(name.rfind("TestApp v1.2-Crash_", 0), 0u) << name;
  // Equal length with the template means the day part has eight characters.
  EXPECT_EQ(name.size(), std::string("TestApp v1.2-Crash_YYYYMMDD.log").size()) << name;

  const std::string text = ReadFile(log);
  EXPECT_EQ(text.rfind("\nArdentview 4 Crash Dump (TestApp v1.2)\n", 0), 0u) << text;
  // The main thread of a forked child has the child's process id.
  EXPECT_NE(text.find("\n\nThread: 0x" + Hex8(static_cast<unsigned long>(child.pid)) + " (Main)\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find(c.codeLine), std::string::npos) << text;
  EXPECT_NE(text.find("End Stack Backtrace\n\n"), std::string::npos) << text;

  // The notifications describe the fault, then name the crash log.
  const std::string notes = ReadFile(dir.path() / "notes.txt");
  // The first note is the kind-2 fault description. Below it, a kind-0 note names the crash log on
  // the line after one ending in ")".
  EXPECT_EQ(notes.rfind(std::string("2 ") + c.fault, 0), 0u) << notes;
  EXPECT_NE(notes.find(")\n0 " + log.string() + "\n"), std::string::npos) << notes;
}

// The range must match the seven entries of Cases(). Spaces become underscores because test names
// accept only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CrashHandlerFatal, ::testing::Range(0, 7),
                         [](const ::testing::TestParamInfo<int>& info) {
                           std::string name = Cases()[static_cast<size_t>(info.param)].label;
                           for (char& c : name) c = c == ' ' ? '_' : c;
                           return name;
                         });

// The unwinder's backtrace starts at the faulting instruction, after the
// module list that names this test program.
TEST(CrashHandler, BacktraceStartsAtTheFault) {
  TempDir dir;
  RunCrashingChild(dir.path(), [] { NullWrite(); });
  const std::string text = ReadFile(OnlyCrashLog(dir.path()));
  const size_t addr = text.find("Addr: 0x");
  ASSERT_NE(addr, std::string::npos) << text;
  // Skips the eight characters of "Addr: 0x" and takes the rest of the line. The test expects that
  // value to equal the RIP line and to start the first frame after the backtrace header.
  const std::string pc = text.substr(addr + 8, text.find('\n', addr) - addr - 8);
  EXPECT_NE(text.find("RIP: 0x" + pc + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Loaded Modules:\n"), std::string::npos) << text;
  // The module list names the test binary itself.
  EXPECT_NE(text.find("core_tests\n"), std::string::npos) << text;
  const std::string header = "Microsoft Stack Backtrace:\n\nPC       Return   Frame    Stack\n";
  const size_t frames = text.find(header);
  ASSERT_NE(frames, std::string::npos) << text;
  EXPECT_EQ(text.substr(frames + header.size(), pc.size() + 1), pc + " ") << text;
}

TEST(CrashHandler, TwoCrashesOfOneDayShareOneFile) {
  TempDir dir;
  RunCrashingChild(dir.path(), [] { NullWrite(); });
  RunCrashingChild(dir.path(), [] { std::abort(); });
  const std::string text = ReadFile(OnlyCrashLog(dir.path()));
  size_t headers = 0;
  // Restarting each search one past the last match counts every report header in the shared file.
  for (size_t at = text.find("\nArdentview 4 Crash Dump ("); at != std::string::npos;
       at = text.find("\nArdentview 4 Crash Dump (", at + 1)) {
    ++headers;
  }
  EXPECT_EQ(headers, 2u);
  // The reports are appended in the order of the crashes.
  EXPECT_LT(text.find("(Access violation)"), text.find("(Abort)"));
}

TEST(CrashHandler, UnwritableFolderLeavesNoFileButStillNotifies) {
  TempDir dir;
  // Set in the parent, so the forked child inherits the notes path.
  g_notes = dir.path() / "notes.txt";
  const fs::path missing = dir.path() / "missing";
  const pid_t pid = fork();
  if (pid == 0) {
    rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    InstallCrashHandler("TestApp", missing.string());
    SetCrashNotification(NoteToFile);
    NullWrite();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status));
  // The handler does not create a missing crash folder. The kind-0 note still names the path it
  // would have written.
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_NE(ReadFile(g_notes).find("\n0 " + missing.string() + "/TestApp-Crash_"), std::string::npos);
}

TEST(CrashHandlerThreaded, FaultOnSecondThreadNamesThatThread) {
  TempDir dir;
  const ChildResult child = RunCrashingChild(dir.path(), [] {
    std::thread worker([] {
      // The worker installs its own guard before faulting.
      InstallThreadCrashGuard();
      NullWrite();
    });
    worker.join();
  });
  ASSERT_TRUE(WIFSIGNALED(child.status));
  EXPECT_EQ(WTERMSIG(child.status), SIGSEGV);
  const std::string text = ReadFile(OnlyCrashLog(dir.path()));
  const size_t line = text.find("Thread: 0x");
  ASSERT_NE(line, std::string::npos);
  const std::string threadLine = text.substr(line, text.find('\n', line) - line);
  // The length of "Thread: 0x", eight hex digits and a space, with no "(Main)". The id printed
  // must not be the child's pid, which names the main thread.
  EXPECT_EQ(threadLine.size(), std::string("Thread: 0x12345678 ").size()) << threadLine;
  EXPECT_EQ(threadLine.find("(Main)"), std::string::npos);
  EXPECT_EQ(threadLine.find(Hex8(static_cast<unsigned long>(child.pid))), std::string::npos);
  EXPECT_NE(text.find("(Access violation)"), std::string::npos);
}

TEST(CrashHandlerThreaded, StackOverflowOnSecondThreadIsReported) {
  TempDir dir;
  const ChildResult child = RunCrashingChild(dir.path(), [] {
    std::thread worker([] {
      InstallThreadCrashGuard();
      Recurse(0);
    });
    worker.join();
  });
  ASSERT_TRUE(WIFSIGNALED(child.status));
  EXPECT_EQ(WTERMSIG(child.status), SIGSEGV);
  EXPECT_NE(ReadFile(OnlyCrashLog(dir.path())).find("(Stack overflow)"), std::string::npos);
}

TEST(CrashHandlerThreaded, ExceptionEscapingAThreadIsLoggedThenAborts) {
  TempDir dir;
  const ChildResult child = RunCrashingChild(dir.path(), [] {
    // An exception leaving a thread function calls std::terminate. The handler's sink reports the
    // message with kind 9, and the abort that follows produces the kind-2 note and the crash log.
    std::thread worker([] { throw std::runtime_error("receive loop broke"); });
    worker.join();
  });
  ASSERT_TRUE(WIFSIGNALED(child.status));
  EXPECT_EQ(WTERMSIG(child.status), SIGABRT);
  const std::string notes = ReadFile(dir.path() / "notes.txt");
  // The message comes first, then the crash log of the abort.
  EXPECT_EQ(notes.rfind("9 Unhandled exception (terminate): receive loop broke\n2 Abort (Flags: ", 0), 0u) << notes;
  EXPECT_NE(ReadFile(OnlyCrashLog(dir.path())).find("(Abort)"), std::string::npos);
}

// A fatal signal that another process sent names that process, not a fault
// of ours; the same signal raised by the program itself does not.
TEST(CrashHandler, SignalSentByAnotherProcessNamesTheSender) {
  TempDir dir;
  const fs::path senderFile = dir.path() / "sender.txt";
  const ChildResult child = RunCrashingChild(dir.path(), [&senderFile] {
    const pid_t target = getpid();
    int ready[2];
    // If the pipe fails, the child exits normally with status 2, and the WIFSIGNALED assertion
    // fails.
    if (pipe(ready) != 0) _exit(2);
    const pid_t sender = fork();
    if (sender == 0) {
      char go;
      // The sender waits on the pipe until the child has recorded its pid in sender.txt, so the
      // file is written before the signal arrives.
      if (read(ready[0], &go, 1) == 1) kill(target, SIGSEGV);
      _exit(0);
    }
    std::ofstream(senderFile) << sender;
    (void)!write(ready[1], "g", 1);
    // Only the incoming signal can end the child.
    for (;;) pause();
  });
  ASSERT_TRUE(WIFSIGNALED(child.status));
  EXPECT_EQ(WTERMSIG(child.status), SIGSEGV);
  const std::string sender = ReadFile(senderFile);
  ASSERT_FALSE(sender.empty());
  EXPECT_NE(sender, std::to_string(child.pid));
  const std::string text = ReadFile(OnlyCrashLog(dir.path()));
  // A signal sent with kill reports code 0x40000015 with the sender's description in place of a
  // fault name, and Flags 0, the signal code kill gives.
  EXPECT_NE(text.find("Code: 0x40000015 (SIGSEGV sent by process " + sender + ") Flags: 0x00000000"), std::string::npos)
      << text;
  EXPECT_EQ(text.find("Access violation"), std::string::npos) << text;
  const std::string notes = ReadFile(dir.path() / "notes.txt");
  EXPECT_EQ(notes.rfind("2 SIGSEGV sent by process " + sender + " (Flags: 0; Address: 0x", 0), 0u) << notes;
}

TEST(CrashHandler, ExceptionNamesFollowTheTable) {
  const std::pair<uint32_t, const char*> rows[] = {
      {0x80000002u, "Datatype misalignment"},
      {0x80000003u, "Breakpoint was encountered"},
      {0xC0000005u, "Access violation"},
      {0xC0000096u, "Privledged Instruction"},
      {0xC00000FDu, "Stack overflow"},
      {0x40000015u, "Abort"},
      {0xE06D7363u, "Unknown"},
      {0u, "Unknown"},
  };
  // Codes not in the table, including 0, give "Unknown".
  for (const auto& [code, name] : rows) EXPECT_STREQ(ExceptionCodeName(code), name) << std::hex << code;
}

TEST(CrashHandler, CrashFolderFallsBackToTheLogFolderThenTemp) {
  struct Row {
    const char* userDir;
    const char* logPath;
    std::string expected;
  };
  // A non-empty user folder is used as given, trailing slash included. Otherwise the log file's
  // folder is used without its slash. An empty log path, a bare file name or a file at the root
  // all fall back to the temporary folder.
  const Row rows[] = {
      {"/home/u/.local/share/Ardentview 4/", "/var/log/hud.log", "/home/u/.local/share/Ardentview 4/"},
      {"", "/var/log/hud/hud.log", "/var/log/hud"},
      {"", "", TemporaryDirectory()},
      {"", "hud.log", TemporaryDirectory()},   // no folder in the path
      {"", "/hud.log", TemporaryDirectory()},  // never the file-system root
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ChooseCrashDirectory(row.userDir, row.logPath), row.expected) << row.logPath;
  }
}

TEST(CrashHandler, PathJoinsFolderNameAndDay) {
  // This test and the two that follow run in the test process, so each uninstalls the handler or
  // clears the callback before it ends.
  InstallCrashHandler("ArdentviewHud v4.14.25", "/data/dir/");
  char path[512];
  BuildCrashLogPath(path, sizeof(path), platform::CrashTime{2026, 3, 7, 0, 0, 0, 0});
  // The folder, the application name, "-Crash_" and the day as YYYYMMDD are joined. A trailing
  // slash on the folder is not doubled, and a folder without one gets one.
  EXPECT_STREQ(path, "/data/dir/ArdentviewHud v4.14.25-Crash_20260307.log");
  SetCrashDirectory("/data/other");
  BuildCrashLogPath(path, sizeof(path), platform::CrashTime{2026, 12, 31, 0, 0, 0, 0});
  EXPECT_STREQ(path, "/data/other/ArdentviewHud v4.14.25-Crash_20261231.log");
  SetCrashDirectory("");
  // An empty crash folder falls back to the temporary folder.
  EXPECT_EQ(GetCrashDirectory(), TemporaryDirectory());
  UninstallCrashHandler();
  EXPECT_FALSE(CrashHandlerInstalled());
}

TEST(CrashHandler, OutOfMemoryMessageCarriesTheSize) {
  TempDir dir;
  g_notes = dir.path() / "notes.txt";
  SetCrashNotification(NoteToFile);
  // With a callback set, the handler sends kind 1 with the size in parentheses and returns 0. With
  // no callback, the call for 5 adds nothing, so the file holds one line.
  EXPECT_EQ(OutOfMemoryHandler(1000), 0);
  SetCrashNotification(nullptr);
  OutOfMemoryHandler(5);  // no callback: nothing
  EXPECT_EQ(ReadFile(g_notes), "1 Fatal Error: Out of Memory (1000)\n");
}

TEST(CrashHandler, ReportOfAFabricatedSignalHasEveryPart) {
  TempDir dir;
  InstallCrashHandler("Fabricated", dir.path().string());
  platform::CrashSignalInfo info;
  info.code = 0xC0000094u;
  info.signalCode = 1;
  info.threadId = 0x1A2B;
  info.mainThread = false;
  info.address = 0x401000;
  info.registers.pcName = "RIP";
  info.registers.pc = 0x401000;
  const char* names[8] = {"RAX", "RBX", "RCX", "RDX", "RSI", "RDI", "RBP", "RSP"};
  for (int i = 0; i < 8; ++i) {
    info.registers.names[i] = names[i];
    info.registers.values[i] = static_cast<uint64_t>(i + 1);
  }
  const fs::path log = dir.path() / "report.log";
  WriteCrashReport(log.c_str(), info);
  UninstallCrashHandler();
  const std::string text = ReadFile(log);
  EXPECT_NE(text.find("\nArdentview 4 Crash Dump (Fabricated)\n"), std::string::npos);
  // threadId 0x1A2B prints as 0x00001A2B. mainThread false leaves only the trailing space after
  // the id. Flags and register values are eight hex digits, and registers come four to a line with
  // two spaces between them: values i+1 give RAX 1 through RSP 8.
  EXPECT_NE(text.find("\n\nThread: 0x00001A2B \nCode: 0xC0000094 (Integer: Divide by zero) Flags: 0x00000001  "
                      "Addr: 0x00401000\n\nRIP: 0x00401000\n"
                      "RAX: 0x00000001  RBX: 0x00000002  RCX: 0x00000003  RDX: 0x00000004\n"
                      "RSI: 0x00000005  RDI: 0x00000006  RBP: 0x00000007  RSP: 0x00000008\n\n"),
            std::string::npos)
      << text;
  // No signal context, so the unwinder cannot find the fault: the frame walk.
  EXPECT_NE(text.find("Stack Backtrace:\n\nFrame\tAddress\n\nEnd Stack Backtrace\n\n"), std::string::npos) << text;
}

}  // namespace
