#include "core/thread_log.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "core/log.h"
#include "core/process_clock.h"
#include "platform/thread_id.h"

namespace {

struct ThreadLogEntry {
  double seconds;
  wxString category;
  wxString message;
};

struct ThreadLogStore {
  std::mutex lock;
  std::map<uint32_t, std::deque<ThreadLogEntry>> threads;
};

// Never destroyed: a crash report may dump it during exit.
ThreadLogStore& Store() {
  static ThreadLogStore* store = new ThreadLogStore;
  return *store;
}

}  // namespace

void AddThreadLog(const wxString& category, const wxString& message) {
  const double now = ElapsedSeconds();
  const uint32_t id = platform::CurrentThreadId();
  ThreadLogStore& store = Store();
  std::lock_guard<std::mutex> guard(store.lock);
  std::deque<ThreadLogEntry>& entries = store.threads[id];
  entries.push_back(ThreadLogEntry{now, category, message});
  if (entries.size() > kThreadLogEntries) entries.pop_front();
}

void DumpThreadLog(const std::function<void(const wxString& line)>& write) {
  ThreadLogStore& store = Store();
  std::unique_lock<std::mutex> guard(store.lock, std::try_to_lock);
  for (int tries = 0; !guard.owns_lock() && tries < 100; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    guard.try_lock();
  }
  write("Begin Logging Dump");
  if (!guard.owns_lock()) {
    write("The thread log is in use by another thread; its entries are skipped");
  } else {
    const double now = ElapsedSeconds();
    for (const auto& [id, entries] : store.threads) {
      write(wxString::Format("Thread: %08X", id));
      for (const ThreadLogEntry& e : entries)
        write(wxString::Format("[+%06.4f] %s: %s", now - e.seconds, e.category, e.message));
    }
  }
  write("End Logging Dump");
}

void DumpThreadLog() {
  DumpThreadLog([](const wxString& line) { Log("ThreadLog", line); });
}

void ClearThreadLogForTests() {
  ThreadLogStore& store = Store();
  std::lock_guard<std::mutex> guard(store.lock);
  store.threads.clear();
}

std::mutex& ThreadLogLockForTests() { return Store().lock; }
