#pragma once
// The processes at the other end of the tracker's channels and whether they
// have ended. The tracker says nothing of its process, and one that is killed
// leaves its channel objects behind, so only the end of the processes that
// had them open shows that it is gone. They are found once, by what they map
// or hold open (/proc), and watched through pidfds, which tell an ended
// process (a zombie too) from one that is stopped or busy.
//
// Any thread; one watcher is used by one thread at a time.

#include <string>
#include <vector>

namespace platform {

// What names a file whatever its name: device and inode.
struct FileIdentity {
  unsigned long long device = 0;
  unsigned long long inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

class ProcessWatcher {
 public:
  ProcessWatcher() = default;
  // Every process of this user but this one that maps or holds open one of
  // `objects`. A process that cannot be looked into (another user's, or one
  // that forbids it) is not found.
  static ProcessWatcher ForUsersOf(const std::vector<FileIdentity>& objects);

  ProcessWatcher(ProcessWatcher&& other) noexcept;
  ProcessWatcher& operator=(ProcessWatcher&& other) noexcept;
  ProcessWatcher(const ProcessWatcher&) = delete;
  ProcessWatcher& operator=(const ProcessWatcher&) = delete;
  ~ProcessWatcher();

  // The watched processes' ids.
  const std::vector<int>& pids() const { return pids_; }
  // True once every watched process has ended; false while one lives (also
  // stopped, or stuck) and when none is watched. Never waits.
  bool AllEnded() const;

 private:
  void Release();

  std::vector<int> pids_;
  std::vector<int> pidfds_;
};

// The process's command name ("hud-tracker"), or the empty text.
std::string ProcessName(int pid);

}  // namespace platform
