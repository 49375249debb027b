#pragma once
// The program's log file.
//
// Every component logs through Log(category, message), on any thread. Lines
// logged before the tracker names the file (option "Logging") wait in a
// cache of at most 10,000 lines and are written after the start banner.
//
// Line format (UTF-8, CR LF at the end):
//   2026/12/12 18:03:07.042: [Hud Main][Category] message
// where the thread part is "Hud Main" on the GUI thread and the kernel
// thread id as eight upper-case hex digits on every other thread. The
// category and the message are written with their control characters and
// invisible formatting characters escaped (core/terminal_text.h, tabs
// kept), so one call is always one line, whatever text it carries.
//
// Nothing is logged or cached until SetLoggingEnabled(true) (start-up).

#include <cstddef>

#include <wx/string.h>

// Write one line (or cache it while no file is named yet).
void Log(const wxString& category, const wxString& message);

// printf-style convenience: LogFormatted("Cat", "Command: %d", code).
template <typename... Args>
void LogFormatted(const wxString& category, const wxFormatString& format, Args... args);

// Name the log file and write the banner, the build line and the cached
// lines (option "Logging"). An empty path ends caching without writing.
// A later call with another path writes its banner into the file that is
// already open.
void StartLogging(const wxString& path, const wxString& tracker_version);

// The log file path named by the tracker (empty until then).
wxString GetLogFilePath();

void SetLoggingEnabled(bool enabled);
bool IsLoggingEnabled();

// Mark the calling thread as the GUI thread (its lines say "Hud Main").
// Until a thread is marked, the process's first thread is the GUI thread.
void MarkGuiThread();
bool IsGuiThread();

// Log message + " (" + caption + ")" under "Message" instead of showing a
// message box; returns wxOK (4).
int ShowMessage(const wxString& message, const wxString& caption);

// The cache keeps this many lines; later ones are counted and dropped.
constexpr size_t kLogCacheLimit = 10000;

// Back to the state at program start: file closed, no path, cache open and
// empty, logging disabled, no thread marked. For tests.
void ResetLoggingForTests();

template <typename... Args>
void LogFormatted(const wxString& category, const wxFormatString& format, Args... args) {
  if (IsLoggingEnabled()) Log(category, wxString::Format(format, args...));
}
