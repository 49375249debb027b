/*
 * Connects the crash handler to the normal log: OnCrashReport is the notification callback and
 * copies each message, plus the whole crash log, into Log. The crash folder is recomputed from the
 * data folders and passed on only when it changed.
 */
#include "core/crash_report.h"

#include <fstream>

#include "core/crash_handler.h"
#include "core/data_folders.h"
#include "core/log.h"
#include "core/thread_log.h"

void OnCrashReport(int kind, const char* text) {
  if (!IsLoggingEnabled() || !text) return;
  try {
    if (kind == kOutOfMemory) {
      Log("Exception", wxString::FromUTF8(text));
      return;
    }
    if (kind == kFaultDescribed) {
      Log("SEH", "(Error)" + wxString::FromUTF8(text));
      return;
    }
    if (kind != kCrashLogWritten) return;
    DumpThreadLog();
    Log("Exception (Error)", "Crash Information written to " + wxString::FromUTF8(text));
    // The log is reopened by path after WriteCrashReport has written it; if the file cannot be
    // opened, no lines are copied.
    std::ifstream crashLog(text);
    std::string line;
    while (std::getline(crashLog, line)) Log("Exception", wxString::FromUTF8(line));
  } catch (...) {
    // The process is failing already; copying is best effort.
  }
}

std::string CurrentCrashDirectory() {
  return ChooseCrashDirectory(GetUserDataDirectory().utf8_string(), GetLogFilePath().utf8_string());
}

void RefreshCrashDirectory() {
  if (!CrashHandlerInstalled()) return;
  const std::string directory = CurrentCrashDirectory();
  if (directory != GetCrashDirectory()) SetCrashDirectory(directory);
}
