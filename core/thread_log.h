#pragma once
// ThreadLog: per thread, the last 64 notes the command handlers made while
// they worked, kept in memory and written to the log after a crash.

#include <cstddef>
#include <functional>
#include <mutex>

#include <wx/string.h>

constexpr size_t kThreadLogEntries = 64;

// Add a note for the calling thread, stamped with ElapsedSeconds; the
// thread's oldest note goes when it has more than 64.
void AddThreadLog(const wxString& category, const wxString& message);

// printf-style: AddThreadLogFormatted("HudIpcClient", "command: %d", code).
template <typename... Args>
void AddThreadLogFormatted(const wxString& category, const wxFormatString& format, Args... args) {
  AddThreadLog(category, wxString::Format(format, args...));
}

// Write every note through Log under "ThreadLog": "Begin Logging Dump",
// then per thread in ascending id "Thread: %08X" and its notes oldest first
// as "[+age] category: message", then "End Logging Dump". The notes stay.
// Safe while the process is failing: when another thread holds the store
// (it may have crashed inside it), the dump waits briefly and then writes
// only a line saying it was skipped.
void DumpThreadLog();
// The same, writing each line through `write`.
void DumpThreadLog(const std::function<void(const wxString& line)>& write);

// Drop every note. For tests.
void ClearThreadLogForTests();
// The store's lock, for tests that hold it to see the dump give up.
std::mutex& ThreadLogLockForTests();
