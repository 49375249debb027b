#pragma once
// Crash reports: when the program dies by a fatal signal it appends a crash
// log (exception, registers, modules, backtrace) to
// "<dir>/<application name>-Crash_YYYYMMDD.log" and then tells the
// notification callback, which copies it into the normal log.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/crash_signals.h"

// Notification kinds.
constexpr int kCrashLogWritten = 0;  // text: the crash log's path
constexpr int kOutOfMemory = 1;      // text: the message
// Sent before kCrashLogWritten. text: the fault as one line,
// "<name> (Flags: <flags>; Address: 0x<address>)", where the name of an
// access violation is followed by " (<0 read, 1 write, 8 execute>)".
constexpr int kFaultDescribed = 2;

using CrashNotification = void (*)(int kind, const char* text);

// Installs the fatal-signal handlers and the new-handler. The name is cut to
// 63 characters; a directory that is empty or too long is replaced by the
// temporary folder.
void InstallCrashHandler(const std::string& applicationName, const std::string& crashDirectory);
void UninstallCrashHandler();
bool CrashHandlerInstalled();

// The folder for crash logs may change while the program runs (the log file
// is named later than the handler is installed).
void SetCrashDirectory(const std::string& crashDirectory);
std::string GetCrashDirectory();

// The per-user data folder when it exists, else the log file's folder, else
// the temporary folder; never the file-system root by accident.
std::string ChooseCrashDirectory(const std::string& userDataDirectory, const std::string& logFilePath);
// A folder only this user may use (platform::PrivateTemporaryFolder), else
// $TMPDIR or /tmp, where the crash log still refuses links and others' files.
std::string TemporaryDirectory();

void SetCrashNotification(CrashNotification callback);
CrashNotification GetCrashNotification();

// Every thread calls this first thing (the GUI thread at start-up, the
// receive thread at the top of its loop): its own signal stack, so a stack
// overflow still leaves a crash log.
void InstallThreadCrashGuard();

// Call from inside a catch block (or a terminate handler) when an exception
// has escaped a thread's top level: logs its message under "Exception", then
// aborts, which ends in the crash handler. A program with a dead thread must
// not go on running.
[[noreturn]] void AbortOnUnhandledException(const char* where);
// The message of the exception being handled ("unknown" when it is not a
// standard exception).
std::string CurrentExceptionMessage();
// Called with the message just before the abort; set by the program so that
// it reaches the log.
using UnhandledExceptionSink = void (*)(const std::string& text);
void SetUnhandledExceptionSink(UnhandledExceptionSink sink);

const char* ExceptionCodeName(uint32_t code);

// The crash log's full path for a day, into `out`. Signal-safe.
void BuildCrashLogPath(char* out, size_t capacity, const platform::CrashTime& day);

// Appends one report for `info` to the file at `path`. Signal-safe: it uses
// only fixed storage and plain system calls.
void WriteCrashReport(const char* path, const platform::CrashSignalInfo& info);

// The one-line description of a fault (see kFaultDescribed). Signal-safe.
void DescribeFault(char* out, size_t capacity, const platform::CrashSignalInfo& info);

// Reports an allocation failure of `requested` bytes to the notification
// callback as "Fatal Error: Out of Memory (%d)". Returns 0: the allocation
// then fails as usual.
int OutOfMemoryHandler(size_t requested);
