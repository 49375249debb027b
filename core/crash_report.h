#pragma once
// What the program does around a crash log: the notification that copies
// the crash log and every thread's trace into the normal log, and the choice
// of the folder that crash logs go to.

#include <string>

// The crash notification (kinds of core/crash_handler.h). Kind 1 logs the
// out-of-memory message under "Exception"; kind 2 the fault under "SEH" as
// "(Error)" and its description; kind 0 dumps the thread trace,
// logs "Crash Information written to <path>" under "Exception (Error)" and
// then every line of the crash log under "Exception". Does nothing while
// logging is off.
void OnCrashReport(int kind, const char* text);

// The per-user data folder when it exists, else the log file's folder, else
// the temporary folder.
std::string CurrentCrashDirectory();

// Points the crash handler at CurrentCrashDirectory() when that has changed
// (the log file was named, or the per-user folder created, after start-up).
void RefreshCrashDirectory();
