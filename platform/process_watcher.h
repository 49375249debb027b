#pragma once
// The processes at the other end of the tracker's channels and whether they
// have ended. The tracker says nothing of its process, and one that is killed
// leaves its channel objects behind, so only the end of the processes that
// hold the channels shows that it is gone. They are found by what they map or
// hold open (/proc), and watched through pidfds, which tell an ended process
// (a zombie too) from one that is stopped or busy.
//
// A process holds a channel when it maps the channel's map, or maps or holds
// open each of the channel's three objects (map, mutex and event). One that
// only has a mutex or an event, or a descriptor on one object, cannot use the
// channel, so it does not keep a killed tracker's HUD alive.
//
// A HUD holds the channels the same way, so a second HUD started on the same
// channels would pass for the tracker, and two HUDs would keep each other
// alive once the tracker is killed. Every HUD program therefore marks itself
// (MarkThisProcessAsHud) and a marked process is never watched.
//
// Any thread; one watcher is used by one thread at a time. A search reads
// /proc: the caller decides how often (the HUD's receive thread, rarely).

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// What names a file whatever its name: device and inode.
struct FileIdentity {
  unsigned long long device = 0;
  unsigned long long inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The three objects of one channel.
struct ChannelIdentities {
  FileIdentity map;
  FileIdentity mutex;
  FileIdentity event;
};

class ProcessWatcher {
 public:
  // One search looks into at most this many of the user's processes and
  // watches at most this many holders; the rest wait for the next search.
  static constexpr std::size_t kMaxExamined = 16384;
  static constexpr std::size_t kMaxWatched = 64;

  ProcessWatcher() = default;
  // Every process of this user but this one that holds one of `channels`
  // and is not marked as a HUD. A process that cannot be looked into
  // (another user's, or one that forbids it) is not found.
  static ProcessWatcher ForHoldersOf(const std::vector<ChannelIdentities>& channels);

  ProcessWatcher(ProcessWatcher&& other) noexcept;
  ProcessWatcher& operator=(ProcessWatcher&& other) noexcept;
  ProcessWatcher(const ProcessWatcher&) = delete;
  ProcessWatcher& operator=(const ProcessWatcher&) = delete;
  ~ProcessWatcher();

  // The watched processes' ids.
  const std::vector<int>& pids() const { return pids_; }
  // The other HUDs found holding the channels (at most kMaxWatched), not watched.
  const std::vector<int>& huds() const { return huds_; }
  // False when the search stopped at kMaxExamined processes of the user.
  bool SearchedAll() const { return searchedAll_; }
  // True once every watched process has ended; false while one lives (also
  // stopped, or stuck) and when none is watched. Never waits.
  bool AllEnded() const;

 private:
  void Release();

  std::vector<int> pids_;
  std::vector<int> pidfds_;
  std::vector<int> huds_;
  bool searchedAll_ = true;
};

inline constexpr char kHudMarkName[] = "tracker-hud-process";

// Marks this process as a HUD for the rest of its life (the HUD program, at
// start, before it opens the channels). The mark is an anonymous memory file
// named kHudMarkName held open: /proc/PID/fd shows it to every process of the
// user that may look into this one, whatever this program's file is called
// or wherever it was built. It is closed at exec, so a program the HUD starts
// is not marked; a child forked without exec runs the HUD's code and is.
// True when this process is marked (also from an earlier call).
bool MarkThisProcessAsHud();

// The process's command name ("hud-tracker"), or the empty text.
std::string ProcessName(int pid);

}  // namespace platform
