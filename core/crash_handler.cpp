/*
 * Writes a crash log when a fatal signal arrives, and reports allocation failures and escaped
 * exceptions. InstallCrashHandler copies the application name and the folder into fixed buffers,
 * registers CrashFilter with the platform signal layer, and on the first install chains the
 * new-handler and the terminate handler. On a signal, CrashFilter builds a dated path,
 * WriteCrashReport appends the header, registers, modules and a backtrace using only static
 * buffers with SafeText and SafeFile, and the notification callback then gets the fault line and
 * the path. The folder lives in two slots switched by an atomic index, so a new folder is written
 * into the slot not currently published.
 */
#include "core/crash_handler.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>

#include "platform/user_folders.h"

namespace {

using platform::SafeFile;
using platform::SafeText;

constexpr size_t kNameCapacity = 64;  // 63 characters and the terminator
constexpr size_t kDirectoryCapacity = 4096;
// This is room for the folder, a separator, the name and the fixed "-Crash_YYYYMMDD.log" suffix.
constexpr size_t kPathCapacity = kDirectoryCapacity + kNameCapacity + 32;
constexpr size_t kMaxModules = 1024;
constexpr int kMaxFrames = 128;

// Filled at installation, read in signal context.
char g_app_name[kNameCapacity];
// Two slots so the folder can be replaced while a crash may be reading it.
char g_directory[2][kDirectoryCapacity];
// This is the slot that readers use; it changes only after the other slot has been fully written.
std::atomic<int> g_directory_slot{0};
// This lock serializes setters, so two calls never fill the same spare slot at once.
std::mutex g_directory_lock;

std::atomic<CrashNotification> g_notification{nullptr};
std::atomic<UnhandledExceptionSink> g_exception_sink{nullptr};
std::new_handler g_previous_new_handler = nullptr;
std::terminate_handler g_previous_terminate = nullptr;
// Set on the first install, so a second InstallCrashHandler does not record OnAllocationFailure
// and OnTerminate as the handlers to restore or chain to.
bool g_installed = false;

// Storage of one report; only the thread that holds the crash lock uses it.
char g_path[kPathCapacity];
char g_line[1024];
char g_fault[256];
platform::CrashModule g_modules[kMaxModules];
platform::CrashFrame g_frames[kMaxFrames];
platform::FrameLink g_links[kMaxFrames];

// Copies at most capacity - 1 bytes and terminates the result, e.g. a 70-character name put into
// the 64-byte buffer keeps 63 characters; capacity must be at least 1.
void CopyText(char* out, size_t capacity, const std::string& text) {
  const size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
  text.copy(out, n);
  out[n] = '\0';
}

struct ExceptionName {
  uint32_t code;
  const char* name;
};
namespace code = platform::crash_code;
constexpr ExceptionName kExceptionNames[] = {
    {code::kDatatypeMisalignment, "Datatype misalignment"},
    {code::kBreakpoint, "Breakpoint was encountered"},
    {code::kSingleStep, "Single step"},
    {code::kAccessViolation, "Access violation"},
    {code::kPageError, "Page error"},
    {code::kIllegalInstruction, "Illegal instruction"},
    {code::kNoncontinuableException, "Noncontinuable exception"},
    {code::kInvalidDisposition, "Invalid disposition"},
    {code::kArrayBoundsExceeded, "Array bounds exceeded"},
    {code::kFloatDenormal, "Float: Denormal operand"},
    {code::kFloatDivideByZero, "Float: Divide by zero"},
    {code::kFloatInexact, "Float: Inexact result"},
    {code::kFloatInvalid, "Float: Invalid operation"},
    {code::kFloatOverflow, "Float: Overflow"},
    {code::kFloatStackCheck, "Float: Stack check"},
    {code::kFloatUnderflow, "Float: Underflow"},
    {code::kIntegerDivideByZero, "Integer: Divide by zero"},
    {code::kIntegerOverflow, "Integer: Overflow"},
    {code::kPrivilegedInstruction, "Privledged Instruction"},
    {code::kStackOverflow, "Stack overflow"},
    {code::kFatalAppExit, "Abort"},
};

// The name of the fault in the report: the exception's, or the signal and
// its sender when another process sent it.
void AddFaultName(SafeText& text, const platform::CrashSignalInfo& info, bool describeUnknown) {
  // A nonzero sender means another process raised the signal, so the signal name and the sender's
  // id replace the exception name.
  if (info.senderPid != 0) {
    text.Add(info.signalName).Add(" sent by process ").Dec(info.senderPid);
    return;
  }
  const char* name = ExceptionCodeName(info.code);
  // Only DescribeFault asks for the numeric form; the report line already prints the code in hex
  // before the name.
  if (describeUnknown && std::strcmp(name, "Unknown") == 0)
    text.Add("Unknown exception code: ").Dec(static_cast<int32_t>(info.code));
  else
    text.Add(name);
}

void WriteModules(SafeFile& file, SafeText& line) {
  bool complete = true;
  const size_t count = platform::CollectModules(g_modules, kMaxModules, &complete);
  // When the platform could not list every module, the report notes it but still prints the ones
  // it got.
  if (!complete) file.Write("Error: Enumation Failed\n");
  // Insertion sort by base address: stable, and needs no allocation.
  for (size_t i = 1; i < count; ++i) {
    // m is copied out first because the shifts below overwrite its slot.
    const platform::CrashModule m = g_modules[i];
    size_t j = i;
    while (j > 0 && g_modules[j - 1].base > m.base) {
      g_modules[j] = g_modules[j - 1];
      --j;
    }
    g_modules[j] = m;
  }
  file.Write("Loaded Modules:\n");
  for (size_t i = 0; i < count; ++i) {
    line.Clear();
    line.Hex(g_modules[i].base, 8).Add(' ').Hex(g_modules[i].size, 8).Add(' ').Add(g_modules[i].name).Add('\n');
    file.Write(line);
  }
}

// This is the path taken when the platform unwinder succeeded: the module list comes first, then
// the entries g_frames[0..frames) filled by UnwindBacktrace.
void WriteStackWalk(SafeFile& file, SafeText& line, int frames) {
  WriteModules(file, line);
  file.Write("\n");
  file.Write("Microsoft Stack Backtrace:\n\n");
  file.Write("PC       Return   Frame    Stack\n");
  for (int i = 0; i < frames; ++i) {
    const platform::CrashFrame& f = g_frames[i];
    line.Clear();
    line.Hex(f.pc, 8).Add(' ').Hex(f.returnAddress, 8).Add(' ').Hex(f.frame, 8).Add(' ').Hex(f.stack, 8).Add('\n');
    file.Write(line);
  }
  file.Write("\nEnd Stack Backtrace\n\n");
}

// This is the fallback when unwinding failed: it follows the saved frame-pointer chain from the
// faulting frame and prints each frame and its return address.
void WriteFrameWalk(SafeFile& file, SafeText& line, uint64_t framePointer) {
  file.Write("Stack Backtrace:\n\n");
  file.Write("Frame\tAddress\n");
  const int links = platform::WalkFramePointers(framePointer, g_links, kMaxFrames);
  for (int i = 0; i < links; ++i) {
    line.Clear();
    line.Add("0x").Hex(g_links[i].frame, 1, true).Add('\t');
    line.Add("0x").Hex(g_links[i].returnAddress, 1, true).Add('\n');
    file.Write(line);
  }
  file.Write("\nEnd Stack Backtrace\n\n");
}

// The handler of every fatal signal: write the report, then notify.
void CrashFilter(const platform::CrashSignalInfo& info) {
  // The path is rebuilt for each crash from the current time, so a crash goes into that day's log,
  // and appending keeps earlier reports of the day.
  BuildCrashLogPath(g_path, sizeof(g_path), platform::CrashLocalTime());
  WriteCrashReport(g_path, info);
  // The callback is loaded once, so a concurrent SetCrashNotification cannot change it between the
  // two calls; the fault line goes out before the path.
  if (CrashNotification notify = g_notification.load()) {
    DescribeFault(g_fault, sizeof(g_fault), info);
    notify(kFaultDescribed, g_fault);
    notify(kCrashLogWritten, g_path);
  }
}

void OnAllocationFailure() {
  // This is per thread and stops recursion when the notification itself fails to allocate and
  // re-enters this handler.
  static thread_local bool reporting = false;
  if (!reporting) {
    reporting = true;
    // The standard new-handler is not told the size it failed on.
    OutOfMemoryHandler(0);
    reporting = false;
  }
  // Chains to the handler that was in place before installation. Without one, throwing bad_alloc
  // makes the failed new throw as it would with no handler set.
  if (g_previous_new_handler) {
    g_previous_new_handler();
    return;
  }
  throw std::bad_alloc();
}

// Any call to std::terminate is reported and aborted. A call with no active exception is reported
// as "no exception".
[[noreturn]] void OnTerminate() { AbortOnUnhandledException("terminate"); }

}  // namespace

// A linear search over the table; a code not listed yields "Unknown", the string AddFaultName
// compares against.
const char* ExceptionCodeName(uint32_t code) {
  for (const ExceptionName& entry : kExceptionNames) {
    if (entry.code == code) return entry.name;
  }
  return "Unknown";
}

std::string TemporaryDirectory() {
  // Shared temporary folders let other users plant links where the report goes.
  std::string folder = platform::PrivateTemporaryFolder();
  if (!folder.empty()) return folder;
  // TMPDIR is used only when it is absolute; a relative value would depend on the current
  // directory.
  const char* tmp = std::getenv("TMPDIR");
  if (tmp && tmp[0] == '/') return tmp;
  return "/tmp";
}

std::string ChooseCrashDirectory(const std::string& userDataDirectory, const std::string& logFilePath) {
  if (!userDataDirectory.empty()) return userDataDirectory;
  const size_t slash = logFilePath.rfind('/');
  // The check slash > 0 rejects a log file directly under "/", e.g. "/hud.log", so the root folder
  // is not chosen.
  if (slash != std::string::npos && slash > 0) return logFilePath.substr(0, slash);
  return TemporaryDirectory();
}

void SetCrashDirectory(const std::string& crashDirectory) {
  std::lock_guard<std::mutex> lock(g_directory_lock);
  std::string dir = crashDirectory;
  // A folder that would not fit the fixed buffer is replaced by the temporary folder instead of
  // being cut, because a cut path could name a different folder.
  if (dir.empty() || dir.size() >= kDirectoryCapacity) dir = TemporaryDirectory();
  // Fill the slot not in use and then publish it with the atomic store, so a reader that loads
  // g_directory_slot gets a finished string.
  const int next = 1 - g_directory_slot.load();
  CopyText(g_directory[next], kDirectoryCapacity, dir);
  g_directory_slot.store(next);
}

std::string GetCrashDirectory() { return g_directory[g_directory_slot.load()]; }

void BuildCrashLogPath(char* out, size_t capacity, const platform::CrashTime& day) {
  SafeText path(out, capacity);
  const char* dir = g_directory[g_directory_slot.load()];
  path.Add(dir);
  // A separator is added only when the folder lacks one, e.g. "/x" becomes "/x/" and "/x/" stays
  // as it is.
  if (path.size() == 0 || path.c_str()[path.size() - 1] != '/') path.Add('/');
  path.Add(g_app_name).Add("-Crash_").Dec(day.year, 4).Dec(day.month, 2).Dec(day.day, 2).Add(".log");
}

void WriteCrashReport(const char* path, const platform::CrashSignalInfo& info) {
  SafeFile file(path);
  if (!file.IsOpen()) return;
  SafeText line(g_line, sizeof(g_line));

  line.Add("\nArdentview 4 Crash Dump (").Add(g_app_name).Add(")\n");
  file.Write(line);

  const platform::CrashTime now = platform::CrashLocalTime();
  line.Clear();
  line.Dec(now.year, 4).Add('/').Dec(now.month, 2).Add('/').Dec(now.day, 2).Add(' ');
  line.Dec(now.hour, 2).Add(':').Dec(now.minute, 2).Add(':').Dec(now.second, 2).Add('.').Dec(now.millisecond, 3);
  line.Add("\n\n");
  file.Write(line);

  line.Clear();
  // The main thread gets the tag "(Main)" after its id; other threads get no tag.
  line.Add("Thread: 0x").Hex(info.threadId, 8).Add(' ').Add(info.mainThread ? "(Main)" : "").Add('\n');
  file.Write(line);

  line.Clear();
  line.Add("Code: 0x").Hex(info.code, 8).Add(" (");
  AddFaultName(line, info, false);
  line.Add(") Flags: 0x");
  // signalCode is printed as the flags field, cast so that a negative code shows its 32-bit
  // pattern.
  line.Hex(static_cast<uint32_t>(info.signalCode), 8).Add("  Addr: 0x").Hex(info.address, 8).Add("\n\n");
  file.Write(line);

  const platform::CrashRegisters& r = info.registers;
  line.Clear();
  line.Add(r.pcName).Add(": 0x").Hex(r.pc, 8).Add('\n');
  // Prints eight general registers, four per line; a name the platform left null prints as "?".
  for (int i = 0; i < 8; ++i) {
    line.Add(r.names[i] ? r.names[i] : "?").Add(": 0x").Hex(r.values[i], 8);
    line.Add(i % 4 == 3 ? "\n" : "  ");
  }
  line.Add('\n');
  file.Write(line);

  // A negative count means the unwinder could not run, so the frame-pointer walk is used. Zero
  // frames still takes the first branch and prints an empty table.
  const int frames = platform::UnwindBacktrace(info, g_frames, kMaxFrames);
  if (frames >= 0) {
    WriteStackWalk(file, line, frames);
  } else {
    WriteFrameWalk(file, line, info.framePointer);
  }
}

void DescribeFault(char* out, size_t capacity, const platform::CrashSignalInfo& info) {
  SafeText text(out, capacity);
  AddFaultName(text, info, true);
  if (info.code == platform::crash_code::kAccessViolation)
    text.Add(" (").Dec(info.accessKind < 0 ? 0 : info.accessKind).Add(')');
  text.Add(" (Flags: ").Dec(info.signalCode).Add("; Address: 0x").Hex(info.address, 8, true).Add(')');
}

// OnAllocationFailure passes 0, giving "Fatal Error: Out of Memory (0)". The buffer is local and
// snprintf is used, since this does not run from a signal.
int OutOfMemoryHandler(size_t requested) {
  if (CrashNotification notify = g_notification.load()) {
    char text[256];
    std::snprintf(text, sizeof(text), "Fatal Error: Out of Memory (%d)", static_cast<int>(requested));
    notify(kOutOfMemory, text);
  }
  return 0;
}

void InstallCrashHandler(const std::string& applicationName, const std::string& crashDirectory) {
  // The name and the folder are stored before the signals are installed, so a crash right after
  // installation already has a path.
  CopyText(g_app_name, kNameCapacity, applicationName);
  SetCrashDirectory(crashDirectory);
  platform::InstallCrashSignals(CrashFilter);
  if (!g_installed) {
    g_installed = true;
    g_previous_new_handler = std::set_new_handler(OnAllocationFailure);
    g_previous_terminate = std::set_terminate(OnTerminate);
  }
}

void UninstallCrashHandler() {
  // The previous handlers are restored only if this code installed its own, and they are cleared
  // so that a later install captures fresh ones.
  platform::RemoveCrashSignals();
  if (g_installed) {
    g_installed = false;
    std::set_new_handler(g_previous_new_handler);
    std::set_terminate(g_previous_terminate);
    g_previous_new_handler = nullptr;
    g_previous_terminate = nullptr;
  }
}

bool CrashHandlerInstalled() { return platform::CrashSignalsInstalled(); }

void SetCrashNotification(CrashNotification callback) { g_notification.store(callback); }
CrashNotification GetCrashNotification() { return g_notification.load(); }

void InstallThreadCrashGuard() { platform::PrepareThreadForCrashes(); }

void SetUnhandledExceptionSink(UnhandledExceptionSink sink) { g_exception_sink.store(sink); }

std::string CurrentExceptionMessage() {
  std::exception_ptr current = std::current_exception();
  if (!current) return "no exception";
  try {
    std::rethrow_exception(current);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown";
  }
}

void AbortOnUnhandledException(const char* where) {
  static std::atomic<bool> aborting{false};
  // Only the first caller reports. Any other thread, or a re-entry from the sink, goes straight to
  // the abort.
  if (!aborting.exchange(true)) {
    try {
      const std::string text = std::string("Unhandled exception (") + where + "): " + CurrentExceptionMessage();
      // The message goes to stderr first, so it is still seen when the sink throws or is not set.
      std::fputs((text + "\n").c_str(), stderr);
      if (UnhandledExceptionSink sink = g_exception_sink.load()) sink(text);
    } catch (...) {
      // Reporting must not stop the abort.
    }
  }
  std::abort();
}
