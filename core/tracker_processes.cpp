/*
 * Tracks which processes hold the tracker's channels and decides when the tracker is gone. Watch
 * stores the channel identities and runs a first search, and Gone is then polled with the current
 * time. Gone searches again only after every watched process has ended, and it takes newly found
 * holders as the tracker. Search replaces the watcher each time it runs.
 */
#include "core/tracker_processes.h"

#include "core/log.h"

namespace {

const char kCategory[] = "HudIpcClient";

// "1234 (name), ..."
std::string Names(const std::vector<int>& pids) {
  std::string names;
  for (int pid : pids) {
    if (!names.empty()) names += ", ";
    names += std::to_string(pid) + " (" + platform::ProcessName(pid) + ")";
  }
  return names;
}

}  // namespace

std::string TrackerProcesses::Search() {
  watcher_ = platform::ProcessWatcher::ForHoldersOf(channels_);
  // The flag persists across searches, so a cut search is reported once per object however often
  // Gone searches again.
  if (!watcher_.SearchedAll() && !warnedOfCutSearch_) {
    warnedOfCutSearch_ = true;
    Log(kCategory, wxString::Format("(Warning): looked for the tracker's processes among only %zu of this user's "
                                    "processes",
                                    platform::ProcessWatcher::kMaxExamined));
  }
  return Names(watcher_.pids());
}

void TrackerProcesses::Watch(std::vector<platform::ChannelIdentities> channels) {
  channels_ = std::move(channels);
  watchedNames_ = Search();
  // Each batch of the tracker's commands is taken by one reader.
  if (!watcher_.huds().empty())
    Log(kCategory,
        "(Warning): another HUD reads the tracker's channels too: " + wxString::FromUTF8(Names(watcher_.huds())) +
            "; each of the tracker's commands reaches only one of them");
  if (watchedNames_.empty()) {
    Log(kCategory,
        "(Warning): no other process holds the tracker's channels; a tracker that ends without removing them "
        "is not noticed");
    return;
  }
  Log(kCategory, "Watching the tracker's process " + wxString::FromUTF8(watchedNames_));
}

bool TrackerProcesses::Gone(std::chrono::steady_clock::time_point now, std::string* reason) {
  if (!watcher_.AllEnded()) return false;
  // searchedAgain_ exempts only the first repeat search from the spacing; from then on nextSearch_
  // is moved forward before each search.
  if (searchedAgain_ && now < nextSearch_) return false;
  searchedAgain_ = true;
  nextSearch_ = now + kSearchSpacing;
  // Kept because watchedNames_ is replaced below before the hand-over line names the processes
  // that ended.
  const std::string ended = watchedNames_;
  const std::string found = Search();
  if (found.empty()) {
    *reason = "its process ended: " + ended;
    return true;
  }
  watchedNames_ = found;
  // A tracker that keeps handing its channels on is said at 1, 2, 4, ... hand-overs.
  ++handOvers_;
  // True when handOvers_ is a power of two: counts 1, 2, 4 and 8 are logged, while 3 and 5 to 7
  // are not.
  if ((handOvers_ & (handOvers_ - 1)) == 0) {
    wxString line = "Watching the tracker's process " + wxString::FromUTF8(found) +
                    ", which holds its channels now that " + wxString::FromUTF8(ended) + " ended";
    if (handOvers_ > 1) line += wxString::Format(" (%llu hand-overs so far)", handOvers_);
    Log(kCategory, line);
  }
  // New holders were found, so the tracker counts as still present and the new processes are the
  // ones watched.
  return false;
}
