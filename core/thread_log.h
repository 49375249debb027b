#pragma once
// ThreadLog: per thread, the last 64 notes the command handlers made while
// they worked, kept in memory and written to the log after a crash.
//
// A note is a fixed-size record (a kind, pointers to its static texts, a
// number and its time) in a ring that belongs to the writing thread: adding
// one takes no lock and formats nothing. The text is made only when the
// trace is dumped.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

#include <wx/string.h>

constexpr size_t kThreadLogEntries = 64;
// Distinct texts AddThreadLog keeps.
constexpr size_t kThreadLogKeptTexts = 4096;

// The cheap notes, for hot paths. `category` and `text` must outlive the
// process's last dump (string literals): only their addresses are kept.
// Each is stamped with ElapsedSeconds, which it returns, so a caller that
// times its work need not read the clock again.
//   AddThreadNote("HudIpcClient", "thread_dispatch_command: end")
double AddThreadNote(const char* category, const char* text);
// The text followed by the number in decimal:
//   AddThreadNote("TableItemHud", "command: ", 41)        -> "command: 41"
double AddThreadNote(const char* category, const char* text, int64_t number);
// The number as eight hexadecimal digits in brackets, then the text:
//   AddThreadNoteHex("TableItemHudMenu", "setProfile", 0x1234) -> "[00001234] setProfile"
double AddThreadNoteHex(const char* category, const char* text, uint32_t number);

// A note of any text, for rare notes whose text is not static: each distinct
// text is kept once for the life of the process (up to a bound, past which
// the note reads "(text not kept: too many distinct notes)"), so it costs a
// lock and a lookup.
void AddThreadLog(const wxString& category, const wxString& message);

// printf-style, on the same terms: AddThreadLogFormatted("Cat", "made %s", name).
template <typename... Args>
void AddThreadLogFormatted(const wxString& category, const wxFormatString& format, Args... args) {
  AddThreadLog(category, wxString::Format(format, args...));
}

// Write every note through Log under "ThreadLog": "Begin Logging Dump",
// then per thread in ascending id "Thread: %08X" and its notes oldest first
// as "[+age] category: message", then "End Logging Dump". The notes stay.
// Safe while the process is failing: when another thread holds the list of
// threads (it may have crashed inside it), the dump waits briefly and then
// writes only a line saying it was skipped; a note being written while the
// dump reads it is left out rather than shown half made.
void DumpThreadLog();
// The same, writing each line through `write`.
void DumpThreadLog(const std::function<void(const wxString& line)>& write);

// Drop every note. For tests, while no other thread adds notes.
void ClearThreadLogForTests();
// The lock on the list of threads, for tests that hold it to see the dump
// give up.
std::mutex& ThreadLogLockForTests();
