#pragma once
// Fatal-signal interception for crash reports.
//
// The handler runs in signal context: everything it offers works from fixed,
// pre-allocated storage and uses only async-signal-safe system calls (open,
// write, close, clock_gettime, readlink). Nothing here allocates or throws.

#include <cstddef>
#include <cstdint>

namespace platform {

// Exception codes that name a fatal signal in crash reports.
namespace crash_code {
constexpr uint32_t kDatatypeMisalignment = 0x80000002u;
constexpr uint32_t kBreakpoint = 0x80000003u;
constexpr uint32_t kSingleStep = 0x80000004u;
constexpr uint32_t kAccessViolation = 0xC0000005u;
constexpr uint32_t kPageError = 0xC0000006u;
constexpr uint32_t kIllegalInstruction = 0xC000001Du;
constexpr uint32_t kNoncontinuableException = 0xC0000025u;
constexpr uint32_t kInvalidDisposition = 0xC0000026u;
constexpr uint32_t kArrayBoundsExceeded = 0xC000008Cu;
constexpr uint32_t kFloatDenormal = 0xC000008Du;
constexpr uint32_t kFloatDivideByZero = 0xC000008Eu;
constexpr uint32_t kFloatInexact = 0xC000008Fu;
constexpr uint32_t kFloatInvalid = 0xC0000090u;
constexpr uint32_t kFloatOverflow = 0xC0000091u;
constexpr uint32_t kFloatStackCheck = 0xC0000092u;
constexpr uint32_t kFloatUnderflow = 0xC0000093u;
constexpr uint32_t kIntegerDivideByZero = 0xC0000094u;
constexpr uint32_t kIntegerOverflow = 0xC0000095u;
constexpr uint32_t kPrivilegedInstruction = 0xC0000096u;
constexpr uint32_t kStackOverflow = 0xC00000FDu;
// abort() and signals sent by another process have no processor exception.
constexpr uint32_t kFatalAppExit = 0x40000015u;
}  // namespace crash_code

// The processor state at the fault, laid out for a report: the program
// counter, then eight general registers (two lines of four).
struct CrashRegisters {
  const char* pcName = "PC";
  uint64_t pc = 0;
  const char* names[8] = {};
  uint64_t values[8] = {};
};

// Everything a report needs about one fatal signal.
struct CrashSignalInfo {
  int signal = 0;
  int signalCode = 0;           // si_code
  const char* signalName = "";  // "SIGSEGV", ...
  // The process that sent the signal with kill() or the like; 0 when the
  // signal is the program's own (a fault, abort(), raise()).
  int senderPid = 0;
  uint32_t code = 0;     // exception code (crash_code above)
  uint64_t address = 0;  // where it happened (the program counter)
  uint64_t faultAddress = 0;
  // For an access violation: 0 read, 1 write, 8 instruction fetch; -1 unknown.
  int accessKind = -1;
  uint32_t threadId = 0;
  bool mainThread = false;
  uint64_t framePointer = 0;
  uint64_t stackPointer = 0;
  CrashRegisters registers;
  const void* context = nullptr;  // the ucontext_t, for the backtrace
};

// Local calendar time, computed without locks (the UTC offset is taken when
// the handlers are installed).
struct CrashTime {
  int year, month, day, hour, minute, second, millisecond;
};

using CrashSignalHandler = void (*)(const CrashSignalInfo& info);

// Installs handlers for SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT and SIGTRAP
// on an alternate stack. The calling thread counts as the main thread and is
// prepared as PrepareThreadForCrashes does. After `handler` returns the
// signal is raised again with its default action, so the process dies by it.
void InstallCrashSignals(CrashSignalHandler handler);
// Puts the previous signal actions back.
void RemoveCrashSignals();
bool CrashSignalsInstalled();

// Every thread calls this once when it starts: gives it its own alternate
// signal stack, so that a stack overflow can still be reported. Released
// when the thread ends.
void PrepareThreadForCrashes();

CrashTime CrashLocalTime();

// Text builder on a caller's fixed buffer; output that does not fit is cut.
class SafeText {
 public:
  SafeText(char* buffer, size_t capacity);
  SafeText& Add(const char* text);
  SafeText& Add(char c);
  // Hexadecimal, zero-padded to at least `digits`.
  SafeText& Hex(uint64_t value, int digits, bool lowerCase = false);
  // Decimal, zero-padded to at least `digits`.
  SafeText& Dec(int64_t value, int digits = 1);
  const char* c_str() const { return buffer_; }
  size_t size() const { return length_; }
  void Clear();

 private:
  char* buffer_;
  size_t capacity_;
  size_t length_ = 0;
};

// Append-only file written with plain system calls.
class SafeFile {
 public:
  // Opens for appending, creates 0600. Refuses (IsOpen false) a symbolic
  // link, anything but a regular file, a file of another user and a file
  // with a second name (a hard link planted in a shared folder).
  explicit SafeFile(const char* path);
  ~SafeFile();
  SafeFile(const SafeFile&) = delete;
  SafeFile& operator=(const SafeFile&) = delete;
  bool IsOpen() const { return fd_ >= 0; }
  void Write(const char* text, size_t length);
  void Write(const SafeText& text) { Write(text.c_str(), text.size()); }
  void Write(const char* text);

 private:
  int fd_ = -1;
};

struct CrashModule {
  uint64_t base;
  uint64_t size;
  const char* name;
};
// Fills `out` with the loaded modules, unsorted. Returns how many; false in
// `complete` when there were more than fit.
size_t CollectModules(CrashModule* out, size_t capacity, bool* complete);

struct CrashFrame {
  uint64_t pc;
  uint64_t returnAddress;
  uint64_t frame;
  uint64_t stack;
};
// The unwinder's view of the faulting thread's stack, starting at the fault.
// Returns the number of frames, or -1 when the unwinder cannot reach the
// faulting frame from the handler.
int UnwindBacktrace(const CrashSignalInfo& info, CrashFrame* out, int capacity);

struct FrameLink {
  uint64_t frame;
  uint64_t returnAddress;
};
// Follows the saved frame-pointer chain from `frame`. Stops at a null,
// misaligned or unmapped frame, a zero return address, a chain that does
// not move up the stack, or after `capacity` links.
int WalkFramePointers(uint64_t frame, FrameLink* out, int capacity);

}  // namespace platform
