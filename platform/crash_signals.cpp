/*
 * Catches fatal signals on a per-thread alternate stack, lets one thread report at a time, and
 * then lets the process die by the same signal. The handler fills a CrashSignalInfo from siginfo
 * and the machine context and passes it to the installed handler. That handler can use the helpers
 * here: a lock-free local time based on the offset captured at install, a fixed-buffer text
 * builder, a checked append-only file, the module list, an unwinder backtrace starting at the
 * faulting pc, and a frame-pointer walk that probes memory before reading it. InstallCrashSignals
 * comes first: it records the handler, main thread, UTC offset and executable path, and loads the
 * unwinder before any signal is hooked.
 */
#include "platform/crash_signals.h"

#include <fcntl.h>
#include <link.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>
#include <unwind.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace platform {
namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP};
constexpr int kSignalCount = sizeof(kFatalSignals) / sizeof(kFatalSignals[0]);
// PrepareThreadForCrashes keeps a thread's existing alternate stack when it is at least half this
// size.
constexpr size_t kAltStackSize = 128 * 1024;
// A report that hangs (a lock held by the crashed code) is cut short after this.
constexpr unsigned kWatchdogSeconds = 5;
// A fault this close to the stack pointer is taken for a stack overflow.
constexpr uint64_t kStackOverflowReach = 64 * 1024;

CrashSignalHandler g_handler = nullptr;
// The actions replaced at install, in the order of kFatalSignals; RemoveCrashSignals puts them
// back.
struct sigaction g_previous[kSignalCount];
std::atomic<bool> g_installed{false};
uint32_t g_main_thread = 0;
long g_utc_offset_seconds = 0;
// Filled once at install. CollectModule uses it for the unnamed first module, since the handler
// cannot call readlink on its own.
char g_exe_path[4096];

// Only one thread writes a report at a time; the others wait their turn, and
// the process ends once every thread that entered the handler has reported.
std::atomic<uint32_t> g_owner{0};
// Counts the threads inside the handler, both the one reporting and those waiting for g_owner.
// g_last_signal tells the watchdog which signal to die by.
std::atomic<int> g_reporting{0};
std::atomic<int> g_last_signal{0};

uint32_t KernelThreadId() { return static_cast<uint32_t>(syscall(SYS_gettid)); }

void SleepMs(long ms) {
  timespec ts{0, ms * 1000000L};
  nanosleep(&ts, nullptr);
}

// The signal being handled stays blocked during its handler, so raise only leaves it pending.
// Unblocking it then delivers it with the default action, and _exit runs only if that delivery
// does not end the process.
[[noreturn]] void DieBySignal(int sig) {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  raise(sig);  // pending while the handler blocks it
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  _exit(128 + sig);
}

// The process ends by the fatal signal, not by SIGALRM, so its exit looks the same as a finished
// report.
void OnWatchdog(int) { DieBySignal(g_last_signal.load()); }

void ArmWatchdog(int sig) {
  g_last_signal.store(sig);
  struct sigaction act {};
  act.sa_handler = OnWatchdog;
  sigemptyset(&act.sa_mask);
  sigaction(SIGALRM, &act, nullptr);
  // alarm replaces any earlier alarm, so each thread that takes its turn to report gets the full
  // five seconds.
  alarm(kWatchdogSeconds);
}

const char* SignalName(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    case SIGTRAP: return "SIGTRAP";
    default: return "signal";
  }
}

uint32_t CodeFor(int sig, int si_code, uint64_t fault, uint64_t sp, int senderPid) {
  // Sent from outside: no instruction of ours faulted, whatever the signal says.
  if (senderPid != 0) return crash_code::kFatalAppExit;
  switch (sig) {
    case SIGSEGV: {
      // si_code above 0 means the kernel raised the fault. For example, with sp 0x70000000 and a
      // fault at 0x6FFFF000 the distance is 4096, which is within 65536, so the result is
      // kStackOverflow.
      uint64_t distance = fault > sp ? fault - sp : sp - fault;
      if (si_code > 0 && distance <= kStackOverflowReach) return crash_code::kStackOverflow;
      return crash_code::kAccessViolation;
    }
    case SIGBUS: return si_code == BUS_ADRALN ? crash_code::kDatatypeMisalignment : crash_code::kPageError;
    case SIGILL:
      return (si_code == ILL_PRVOPC || si_code == ILL_PRVREG) ? crash_code::kPrivilegedInstruction
                                                              : crash_code::kIllegalInstruction;
    case SIGFPE:
      switch (si_code) {
        case FPE_INTDIV: return crash_code::kIntegerDivideByZero;
        case FPE_INTOVF: return crash_code::kIntegerOverflow;
        case FPE_FLTDIV: return crash_code::kFloatDivideByZero;
        case FPE_FLTOVF: return crash_code::kFloatOverflow;
        case FPE_FLTUND: return crash_code::kFloatUnderflow;
        case FPE_FLTRES: return crash_code::kFloatInexact;
        case FPE_FLTSUB: return crash_code::kArrayBoundsExceeded;
        default: return crash_code::kFloatInvalid;
      }
    case SIGTRAP: return si_code == TRAP_TRACE ? crash_code::kSingleStep : crash_code::kBreakpoint;
    default: return crash_code::kFatalAppExit;
  }
}

// Copies the program counter and eight registers from the machine context. On other architectures
// only the names are set, and pc, the values, and the frame and stack pointers stay 0.
void FillRegisters(CrashSignalInfo& info, const ucontext_t* uc) {
  CrashRegisters& r = info.registers;
#if defined(__x86_64__)
  const greg_t* g = uc->uc_mcontext.gregs;
  static const char* const names[8] = {"RAX", "RBX", "RCX", "RDX", "RSI", "RDI", "RBP", "RSP"};
  const int regs[8] = {REG_RAX, REG_RBX, REG_RCX, REG_RDX, REG_RSI, REG_RDI, REG_RBP, REG_RSP};
  r.pcName = "RIP";
  r.pc = static_cast<uint64_t>(g[REG_RIP]);
  for (int i = 0; i < 8; ++i) {
    r.names[i] = names[i];
    r.values[i] = static_cast<uint64_t>(g[regs[i]]);
  }
  info.framePointer = static_cast<uint64_t>(g[REG_RBP]);
  info.stackPointer = static_cast<uint64_t>(g[REG_RSP]);
  if (info.signal == SIGSEGV && info.signalCode > 0) {
    // The page-fault error code: bit 1 a write, bit 4 an instruction fetch.
    const uint64_t error = static_cast<uint64_t>(g[REG_ERR]);
    // For example, an error code of 0x6 has bit 0x2 set but not 0x10, giving 1 (write), and 0x14
    // gives 8. Any other signal or source keeps -1.
    info.accessKind = (error & 0x10) ? 8 : (error & 0x2) ? 1 : 0;
  }
#elif defined(__aarch64__)
  const auto& m = uc->uc_mcontext;
  static const char* const names[8] = {"X0", "X1", "X2", "X3", "X4", "X5", "FP", "SP"};
  r.pcName = "PC";
  r.pc = m.pc;
  for (int i = 0; i < 6; ++i) {
    r.names[i] = names[i];
    r.values[i] = m.regs[i];
  }
  r.names[6] = names[6];
  r.values[6] = m.regs[29];
  r.names[7] = names[7];
  r.values[7] = m.sp;
  info.framePointer = m.regs[29];
  info.stackPointer = m.sp;
#else
  (void)uc;
  static const char* const names[8] = {"R0", "R1", "R2", "R3", "R4", "R5", "R6", "R7"};
  for (int i = 0; i < 8; ++i) r.names[i] = names[i];
#endif
  info.address = r.pc;
}

void OnFatalSignal(int sig, siginfo_t* si, void* context) {
  const int saved_errno = errno;
  const uint32_t me = KernelThreadId();
  g_reporting.fetch_add(1);
  uint32_t expected = 0;
  // g_owner holds the kernel thread id of the reporting thread; a failed exchange leaves that
  // owner in expected.
  if (!g_owner.compare_exchange_strong(expected, me)) {
    // The same thread entering again means it faulted while writing its report. It dies at once
    // instead of waiting on itself forever.
    if (expected == me) DieBySignal(sig);  // a fault inside our own report
    do {
      SleepMs(5);
      expected = 0;
    } while (!g_owner.compare_exchange_weak(expected, me));
  }
  // The watchdog is armed only after the turn is won, so time spent waiting for other threads is
  // not counted against this report.
  ArmWatchdog(sig);

  CrashSignalInfo info;
  info.signal = sig;
  info.signalCode = si ? si->si_code : 0;
  info.signalName = SignalName(sig);
  // si_code 0 or below: kill(), sigqueue() or tgkill(), not the processor.
  if (si && si->si_code <= 0 && si->si_pid != getpid()) info.senderPid = si->si_pid;
  info.faultAddress = si ? reinterpret_cast<uint64_t>(si->si_addr) : 0;
  info.threadId = me;
  info.mainThread = me == g_main_thread;
  info.context = context;
  if (context) FillRegisters(info, static_cast<const ucontext_t*>(context));
  // This must follow FillRegisters, which supplies the stack pointer. Without a context the stack
  // pointer is 0.
  info.code = CodeFor(sig, info.signalCode, info.faultAddress, info.stackPointer, info.senderPid);
  if (g_handler) g_handler(info);

  // The owner is released before the wait so the next thread can report. Every thread then waits
  // until the count reaches zero, so no report is cut off by another thread's death.
  g_owner.store(0);
  g_reporting.fetch_sub(1);
  while (g_reporting.load() > 0) SleepMs(5);
  errno = saved_errno;
  DieBySignal(sig);
}

// Each thread's alternate signal stack, with an inaccessible page below it.
struct AltStack {
  void* memory = nullptr;
  size_t length = 0;
  // The destructor runs at thread exit. The alternate stack is disabled before it is unmapped, so
  // the thread never keeps a stack of freed memory.
  ~AltStack() {
    if (!memory) return;
    stack_t ss{};
    ss.ss_flags = SS_DISABLE;
    sigaltstack(&ss, nullptr);
    munmap(memory, length);
  }
};
thread_local AltStack t_alt_stack;

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  // The epoch is shifted to 0000-03-01 so that the leap day ends each year, and days are grouped
  // into 400-year eras of 146097. Day 0 gives era 4, doe 135080, yoe 369, doy 306, mp 10, and so
  // 1970-01-01.
  z += 719468;
  // For a negative z, the era rounds toward minus infinity and not toward zero.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

bool Readable(uint64_t address, size_t length) {
  char probe[16];
  if (length > sizeof(probe)) return false;
  iovec local{probe, length};
  iovec remote{reinterpret_cast<void*>(address), length};
  // Reading through process_vm_readv returns an error on an unmapped address instead of faulting
  // inside the handler.
  return process_vm_readv(getpid(), &local, 1, &remote, 1, 0) == static_cast<ssize_t>(length);
}

struct UnwindState {
  const CrashSignalInfo* info;
  CrashFrame* out;
  int capacity;
  int count;
  bool started;
  int skipped;
};

_Unwind_Reason_Code CollectFrame(_Unwind_Context* ctx, void* arg) {
  auto* state = static_cast<UnwindState*>(arg);
  int before_insn = 0;
  const uint64_t ip = _Unwind_GetIPInfo(ctx, &before_insn);
  if (!state->started) {
    // Frames of the handler itself and the kernel's trampoline come first.
    if (ip != state->info->address) {
      return ++state->skipped > 32 ? _URC_END_OF_STACK : _URC_NO_REASON;
    }
    state->started = true;
  }
  if (ip == 0 || state->count >= state->capacity) return _URC_END_OF_STACK;
  CrashFrame& frame = state->out[state->count];
  frame.pc = ip;
  frame.frame = _Unwind_GetCFA(ctx);
  // A frame's stack is its callee's CFA, and the first frame uses the fault's stack pointer. A
  // frame's return address is filled in when its caller is reached, so the last one collected
  // keeps 0.
  frame.stack = state->count == 0 ? state->info->stackPointer : state->out[state->count - 1].frame;
  frame.returnAddress = 0;
  if (state->count > 0) state->out[state->count - 1].returnAddress = ip;
  ++state->count;
  return _URC_NO_REASON;
}

}  // namespace

void InstallCrashSignals(CrashSignalHandler handler) {
  g_handler = handler;
  g_main_thread = KernelThreadId();
  time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  g_utc_offset_seconds = local.tm_gmtoff;
  ssize_t n = readlink("/proc/self/exe", g_exe_path, sizeof(g_exe_path) - 1);
  // readlink does not add a terminator and returns -1 on failure, which leaves an empty path.
  g_exe_path[n > 0 ? n : 0] = '\0';
  // The unwinder loads its tables on first use; do that now, not in a crash.
  CrashFrame warm[1];
  CrashSignalInfo none;
  // A default info has address 0, which no frame should match, so nothing is collected; only the
  // loading is wanted.
  UnwindBacktrace(none, warm, 1);

  // The handler and thread data are refreshed on every call, but the actions are hooked only once,
  // so g_previous keeps the ones from before the first install.
  PrepareThreadForCrashes();
  if (g_installed.exchange(true)) return;
  for (int i = 0; i < kSignalCount; ++i) {
    struct sigaction act {};
    act.sa_sigaction = OnFatalSignal;
    // Without SA_NODEFER the signal stays blocked while its handler runs, which DieBySignal relies
    // on.
    act.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&act.sa_mask);
    sigaction(kFatalSignals[i], &act, &g_previous[i]);
  }
}

void RemoveCrashSignals() {
  if (!g_installed.exchange(false)) return;
  for (int i = 0; i < kSignalCount; ++i) sigaction(kFatalSignals[i], &g_previous[i], nullptr);
}

bool CrashSignalsInstalled() { return g_installed.load(); }

void PrepareThreadForCrashes() {
  stack_t current{};
  if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE) && current.ss_size >= kAltStackSize / 2) {
    return;  // this thread already has one that is large enough
  }
  if (t_alt_stack.memory) return;
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t length = kAltStackSize + page;
  void* memory = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return;
  // The stack grows down toward the page below ss_sp. Once that page is made inaccessible, running
  // past the stack's end faults instead of writing into other memory.
  mprotect(memory, page, PROT_NONE);  // an overflow of the handler faults, not corrupts
  stack_t ss{};
  ss.ss_sp = static_cast<char*>(memory) + page;
  ss.ss_size = kAltStackSize;
  if (sigaltstack(&ss, nullptr) != 0) {
    munmap(memory, length);
    return;
  }
  t_alt_stack.memory = memory;
  t_alt_stack.length = length;
}

CrashTime CrashLocalTime() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  const int64_t seconds = static_cast<int64_t>(ts.tv_sec) + g_utc_offset_seconds;
  int64_t days = seconds / 86400;
  // Seconds before the epoch round down. For example, -1 gives day -1 and 86399 seconds.
  int64_t rest = seconds % 86400;
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  CrashTime t{};
  CivilFromDays(days, t.year, t.month, t.day);
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest / 60 % 60);
  t.second = static_cast<int>(rest % 60);
  t.millisecond = static_cast<int>(ts.tv_nsec / 1000000);
  return t;
}

SafeText::SafeText(char* buffer, size_t capacity) : buffer_(buffer), capacity_(capacity) {
  if (capacity_) buffer_[0] = '\0';
}

void SafeText::Clear() {
  length_ = 0;
  if (capacity_) buffer_[0] = '\0';
}

SafeText& SafeText::Add(char c) {
  // One byte is kept for the terminator. With capacity 0 nothing is ever written, and with
  // capacity 1 the text stays empty.
  if (length_ + 1 < capacity_) {
    buffer_[length_++] = c;
    buffer_[length_] = '\0';
  }
  return *this;
}

SafeText& SafeText::Add(const char* text) {
  if (!text) return *this;
  while (*text) Add(*text++);
  return *this;
}

SafeText& SafeText::Hex(uint64_t value, int digits, bool lowerCase) {
  const char* alphabet = lowerCase ? "0123456789abcdef" : "0123456789ABCDEF";
  char tmp[17];
  int n = 0;
  do {
    tmp[n++] = alphabet[value & 0xF];
    value >>= 4;
  } while (value && n < 16);
  for (int i = n; i < digits; ++i) Add('0');
  while (n) Add(tmp[--n]);
  return *this;
}

SafeText& SafeText::Dec(int64_t value, int digits) {
  // Negating in unsigned arithmetic handles INT64_MIN, whose 19 digits fit in tmp.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  if (value < 0) Add('-');
  char tmp[21];
  int n = 0;
  do {
    tmp[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  for (int i = n; i < digits; ++i) Add('0');
  while (n) Add(tmp[--n]);
  return *this;
}

SafeFile::SafeFile(const char* path) {
  // The folder may be shared: a planted link, FIFO or another user's file
  // must not receive the report (nor block the dying process).
  fd_ = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
  if (fd_ < 0) return;
  struct stat st {};
  // The checks use fstat on the opened descriptor, so the file checked is the one written.
  if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() || st.st_nlink != 1) {
    close(fd_);
    fd_ = -1;
  }
}

SafeFile::~SafeFile() {
  if (fd_ >= 0) close(fd_);
}

void SafeFile::Write(const char* text, size_t length) {
  while (fd_ >= 0 && length > 0) {
    ssize_t n = write(fd_, text, length);
    // A write interrupted by a signal is retried, and short writes continue from where they
    // stopped. Any other error drops the rest without notice.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text += n;
    length -= static_cast<size_t>(n);
  }
}

void SafeFile::Write(const char* text) { Write(text, strlen(text)); }

namespace {
struct ModuleWalk {
  CrashModule* out;
  size_t capacity;
  size_t count;
  bool complete;
};

// A module's span runs from its lowest to its highest PT_LOAD address, offset by its load address.
// A module with no loadable segment is skipped. Returning 0 keeps the walk going, so an overflow
// is still noted.
int CollectModule(dl_phdr_info* phdr, size_t, void* arg) {
  auto* walk = static_cast<ModuleWalk*>(arg);
  uint64_t low = UINT64_MAX, high = 0;
  for (int i = 0; i < phdr->dlpi_phnum; ++i) {
    const auto& seg = phdr->dlpi_phdr[i];
    if (seg.p_type != PT_LOAD) continue;
    if (seg.p_vaddr < low) low = seg.p_vaddr;
    if (seg.p_vaddr + seg.p_memsz > high) high = seg.p_vaddr + seg.p_memsz;
  }
  if (high == 0) return 0;
  if (walk->count >= walk->capacity) {
    walk->complete = false;
    return 0;
  }
  const char* name = phdr->dlpi_name;
  // The first module reported without a name is taken to be the executable.
  if (!name || !*name) name = walk->count == 0 ? g_exe_path : "?";
  walk->out[walk->count++] = CrashModule{phdr->dlpi_addr + low, high - low, name};
  return 0;
}
}  // namespace

size_t CollectModules(CrashModule* out, size_t capacity, bool* complete) {
  ModuleWalk walk{out, capacity, 0, true};
  dl_iterate_phdr(CollectModule, &walk);
  if (complete) *complete = walk.complete;
  return walk.count;
}

int UnwindBacktrace(const CrashSignalInfo& info, CrashFrame* out, int capacity) {
  UnwindState state{&info, out, capacity, 0, false, 0};
  _Unwind_Backtrace(CollectFrame, &state);
  // The result is -1 when the faulting pc never appeared among the frames.
  return state.started ? state.count : -1;
}

int WalkFramePointers(uint64_t frame, FrameLink* out, int capacity) {
  int count = 0;
  // Each link is read as two words: the caller's saved frame pointer, then the return address.
  // Requiring the next frame to be higher makes the walk end.
  while (count < capacity && frame != 0 && frame % sizeof(void*) == 0 && Readable(frame, 2 * sizeof(void*))) {
    const uintptr_t* slot = reinterpret_cast<const uintptr_t*>(frame);
    const uint64_t next = slot[0];
    const uint64_t ret = slot[1];
    out[count++] = FrameLink{frame, ret};
    if (ret == 0 || next <= frame) break;
    frame = next;
  }
  return count;
}

}  // namespace platform
