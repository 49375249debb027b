#pragma once
// TrackerProcesses: the tracker's processes as the HUD sees them, the
// processes of this user that hold its channels (platform/process_watcher.h).
// A killed tracker leaves its channel objects behind; only the end of these
// processes shows that it is gone.
//
// Other HUDs hold the channels too (the program started twice); they are
// never watched, and the first search names them in a warning, as the
// tracker's commands are then split between the HUDs.
//
// The holders are searched for when the link starts. When every watched
// process has ended they are searched for again before the tracker counts as
// gone, because a tracker may have handed its channels on (a fork whose child
// keeps the mappings, a launcher that made them for another process). A
// search reads /proc; after the first search again, the next waits at least
// kSearchSpacing, so a tracker that keeps forking costs at most one search a
// second, each bounded by ProcessWatcher's limits.
//
// Receive thread only (HudIpcClient), no locks.

#include <chrono>
#include <string>
#include <vector>

#include "platform/process_watcher.h"

class TrackerProcesses {
 public:
  static constexpr std::chrono::seconds kSearchSpacing{1};

  // Search for the holders of `channels` and log whom the HUD watches, or
  // warn that none can be seen (then Gone never finds the tracker gone);
  // warn of other HUDs that hold them.
  void Watch(std::vector<platform::ChannelIdentities> channels);
  // True when every watched process has ended and no other process holds
  // the channels; `reason` then says which ended. Looks at pidfds, and
  // searches /proc only once all have ended (never sooner than
  // kSearchSpacing after the search before, the first search again aside).
  bool Gone(std::chrono::steady_clock::time_point now, std::string* reason);

 private:
  // Search, watch what is found, and return the names of the found ("1234 (name), ...").
  std::string Search();

  std::vector<platform::ChannelIdentities> channels_;
  platform::ProcessWatcher watcher_;
  std::string watchedNames_;
  bool searchedAgain_ = false;
  bool warnedOfCutSearch_ = false;
  unsigned long long handOvers_ = 0;  // searches again that found new holders
  std::chrono::steady_clock::time_point nextSearch_{};
};
