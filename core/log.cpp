#include "core/log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/hud_version.h"
#include "core/terminal_text.h"
#include "core/tracker_options.h"
#include "platform/local_time.h"
#include "platform/thread_id.h"

namespace {

struct LogState {
  std::recursive_mutex lock;
  wxString path;  // the path named by the tracker
  std::FILE* file = nullptr;
  bool cache_open = true;
  std::vector<std::pair<wxString, wxString>> cache;
  size_t dropped = 0;  // lines that did not fit in the cache
};

// Never destroyed, so that logging from static destructors stays safe.
LogState& State() {
  static LogState* state = new LogState;
  return *state;
}

std::atomic<bool> g_enabled{false};
std::atomic<uint32_t> g_gui_thread{0};

std::string ThreadName() {
  if (IsGuiThread()) return "Hud Main";
  char id[16];
  std::snprintf(id, sizeof id, "%08X", unsigned(platform::CurrentThreadId()));
  return id;
}

// Prefix the time stamp, append CR LF, write and flush. Log lock held.
void WriteLogLine(LogState& s, const std::string& text) {
  if (s.file == nullptr) {
    s.file = std::fopen(s.path.utf8_str(), "ab");
    if (s.file == nullptr) return;  // logging never reports its own failures
  }
  const platform::LocalTime t = platform::CurrentLocalTime();
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d %02d:%02d:%02d.%03d: ", t.year, t.month, t.day, t.hour, t.minute,
                t.second, t.millisecond);
  const std::string line = stamp + text + "\r\n";
  std::fwrite(line.data(), 1, line.size(), s.file);
  std::fflush(s.file);
}

// Log with the log lock held. The category and the message are escaped
// here, the one way into the file: either may carry the tracker's text (a
// face name, a hand's board, its version), which must not end the line,
// forge lines of its own or send escape sequences to whoever follows the
// file on a terminal.
void LogLocked(LogState& s, const wxString& category, const wxString& message) {
  if (!s.path.empty()) {
    WriteLogLine(s, "[" + ThreadName() + "][" + EscapeForLogLine(category) + "] " + EscapeForLogLine(message));
  } else if (s.cache_open) {
    if (s.cache.size() < kLogCacheLimit)
      s.cache.emplace_back(category, message);
    else
      ++s.dropped;
  }
}

}  // namespace

void Log(const wxString& category, const wxString& message) {
  if (!g_enabled.load(std::memory_order_relaxed)) return;
  LogState& s = State();
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  LogLocked(s, category, message);
}

void StartLogging(const wxString& path, const wxString& tracker_version) {
  LogState& s = State();
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  // The whole start runs under the lock so that lines of other threads
  // cannot slip in between the banner and the cached lines.
  if (!path.empty() && g_enabled.load()) {
    s.path = path;
    const wxString banner =
        IsSecondHost() ? wxString(HUD_SECOND_HOST_BANNER_PREFIX) + tracker_version : wxString(HUD_PRODUCT_BANNER);
    LogLocked(s, "System", banner);
    LogLocked(s, "System", "Build: " HUD_BUILD_STAMP);
    if (s.cache_open) {
      s.cache_open = false;
      std::vector<std::pair<wxString, wxString>> cached;
      cached.swap(s.cache);
      LogLocked(s, "System", "Dumping Cached Log Entries");
      for (const auto& [category, message] : cached) LogLocked(s, category, message);
      LogLocked(s, "System", "Cached Log Entries Complete");
      if (s.dropped > 0)
        LogLocked(s, "System",
                  wxString::Format("%zu more cached log entries were dropped (the cache keeps %zu)", s.dropped,
                                   kLogCacheLimit));
    }
  } else if (!path.empty()) {
    s.path = path;
  }
  s.cache_open = false;
  s.cache.clear();
  s.cache.shrink_to_fit();
  s.dropped = 0;
}

wxString GetLogFilePath() {
  LogState& s = State();
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  return s.path;
}

void SetLoggingEnabled(bool enabled) { g_enabled.store(enabled); }

bool IsLoggingEnabled() { return g_enabled.load(std::memory_order_relaxed); }

void MarkGuiThread() { g_gui_thread.store(platform::CurrentThreadId()); }

bool IsGuiThread() {
  const uint32_t gui = g_gui_thread.load(std::memory_order_relaxed);
  return gui != 0 ? gui == platform::CurrentThreadId() : platform::IsProcessMainThread();
}

int ShowMessage(const wxString& message, const wxString& caption) {
  Log("Message", message + " (" + caption + ")");
  return 4;  // wxOK
}

void ResetLoggingForTests() {
  LogState& s = State();
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  if (s.file != nullptr) std::fclose(s.file);
  s.file = nullptr;
  s.path.clear();
  s.cache_open = true;
  s.cache.clear();
  s.dropped = 0;
  g_enabled.store(false);
  g_gui_thread.store(0);
}
