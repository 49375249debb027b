#include "platform/process_watcher.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace platform {

namespace {

// The channels' objects in one list: 3 * channel + 0 the map, + 1 the mutex, + 2 the event.
class ChannelObjects {
 public:
  explicit ChannelObjects(const std::vector<ChannelIdentities>& channels) {
    for (const ChannelIdentities& channel : channels) {
      objects_.push_back(channel.map);
      objects_.push_back(channel.mutex);
      objects_.push_back(channel.event);
    }
  }
  std::size_t size() const { return objects_.size(); }
  // The object's place in the list, or -1; an object never opened (inode 0) is nobody's.
  int IndexOf(unsigned long long device, unsigned long long inode) const {
    if (inode == 0) return -1;
    auto found = std::find(objects_.begin(), objects_.end(), FileIdentity{device, inode});
    return found == objects_.end() ? -1 : int(found - objects_.begin());
  }
  static bool IsMap(int index) { return index % 3 == 0; }

 private:
  std::vector<FileIdentity> objects_;
};

// Marks the objects the process maps; true as soon as one is a channel's
// map. A mapping line: "start-end perms offset major:minor inode path".
bool MapsAChannelMap(int pid, const ChannelObjects& objects, std::vector<bool>& has) {
  std::FILE* maps = std::fopen(("/proc/" + std::to_string(pid) + "/maps").c_str(), "re");
  if (maps == nullptr) return false;
  bool mapsAMap = false;
  char* line = nullptr;
  size_t capacity = 0;
  while (!mapsAMap && getline(&line, &capacity, maps) > 0) {
    unsigned major = 0, minor = 0;
    unsigned long long inode = 0;
    if (std::sscanf(line, "%*s %*s %*s %x:%x %llu", &major, &minor, &inode) != 3) continue;
    const int index = objects.IndexOf(makedev(major, minor), inode);
    if (index < 0) continue;
    has[index] = true;
    mapsAMap = ChannelObjects::IsMap(index);
  }
  std::free(line);
  std::fclose(maps);
  return mapsAMap;
}

// Marks the objects the process holds open.
void MarkHeldOpen(int pid, const ChannelObjects& objects, std::vector<bool>& has) {
  DIR* fds = opendir(("/proc/" + std::to_string(pid) + "/fd").c_str());
  if (fds == nullptr) return;
  while (dirent* entry = readdir(fds)) {
    struct stat st {};
    if (entry->d_name[0] == '.' || fstatat(dirfd(fds), entry->d_name, &st, 0) != 0) continue;
    const int index = objects.IndexOf(st.st_dev, st.st_ino);
    if (index >= 0) has[index] = true;
  }
  closedir(fds);
}

bool HoldsAChannel(int pid, const ChannelObjects& objects) {
  std::vector<bool> has(objects.size(), false);
  if (MapsAChannelMap(pid, objects, has)) return true;
  MarkHeldOpen(pid, objects, has);
  for (std::size_t map = 0; map + 2 < has.size(); map += 3)
    if (has[map] && has[map + 1] && has[map + 2]) return true;
  return false;
}

// True when the process holds the mark of a HUD open.
bool IsMarkedAsHud(int pid) {
  DIR* fds = opendir(("/proc/" + std::to_string(pid) + "/fd").c_str());
  if (fds == nullptr) return false;
  // What /proc shows for a deleted-on-creation memory file.
  const std::string mark = std::string("/memfd:") + kHudMarkName + " (deleted)";
  char target[64];
  bool marked = false;
  while (!marked) {
    dirent* entry = readdir(fds);
    if (entry == nullptr) break;
    const ssize_t length = readlinkat(dirfd(fds), entry->d_name, target, sizeof target);
    marked = length == ssize_t(mark.size()) && std::memcmp(target, mark.data(), mark.size()) == 0;
  }
  closedir(fds);
  return marked;
}

// A process at the tracker's end: it holds a channel and is no HUD.
bool IsTrackersProcess(int pid, const ChannelObjects& objects) {
  return HoldsAChannel(pid, objects) && !IsMarkedAsHud(pid);
}

int PidfdOpen(int pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

}  // namespace

ProcessWatcher ProcessWatcher::ForHoldersOf(const std::vector<ChannelIdentities>& channels) {
  ProcessWatcher watcher;
  const ChannelObjects objects(channels);
  if (objects.size() == 0) return watcher;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return watcher;
  const int self = getpid();
  std::size_t examined = 0;
  while (dirent* entry = readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0' || pid <= 0 || pid == self) continue;
    struct stat st {};
    if (fstatat(dirfd(proc), entry->d_name, &st, 0) != 0 || st.st_uid != geteuid()) continue;
    if (examined == kMaxExamined) {
      watcher.searchedAll_ = false;
      break;
    }
    ++examined;
    if (!HoldsAChannel(int(pid), objects)) continue;
    if (IsMarkedAsHud(int(pid))) {
      if (watcher.huds_.size() < kMaxWatched) watcher.huds_.push_back(int(pid));
      continue;
    }
    const int pidfd = PidfdOpen(int(pid));
    if (pidfd < 0) continue;
    // The id could have passed to a new process between the look and the
    // pidfd: look again through the process the pidfd names.
    if (!IsTrackersProcess(int(pid), objects)) {
      close(pidfd);
      continue;
    }
    watcher.pids_.push_back(int(pid));
    watcher.pidfds_.push_back(pidfd);
    if (watcher.pids_.size() == kMaxWatched) break;
  }
  closedir(proc);
  return watcher;
}

bool ProcessWatcher::AllEnded() const {
  if (pidfds_.empty()) return false;
  std::vector<pollfd> fds;
  for (int fd : pidfds_) fds.push_back(pollfd{fd, POLLIN, 0});
  if (poll(fds.data(), fds.size(), 0) < 0) return false;
  // A pidfd is readable once its process has ended.
  return std::all_of(fds.begin(), fds.end(), [](const pollfd& fd) { return (fd.revents & POLLIN) != 0; });
}

bool MarkThisProcessAsHud() {
  // Never closed: the mark lasts as long as the process.
  static const int mark = memfd_create(kHudMarkName, MFD_CLOEXEC);
  return mark >= 0;
}

std::string ProcessName(int pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

ProcessWatcher::ProcessWatcher(ProcessWatcher&& other) noexcept
    : pids_(std::move(other.pids_)),
      pidfds_(std::move(other.pidfds_)),
      huds_(std::move(other.huds_)),
      searchedAll_(other.searchedAll_) {
  other.pids_.clear();
  other.pidfds_.clear();
  other.huds_.clear();
}

ProcessWatcher& ProcessWatcher::operator=(ProcessWatcher&& other) noexcept {
  if (this != &other) {
    Release();
    pids_ = std::move(other.pids_);
    pidfds_ = std::move(other.pidfds_);
    huds_ = std::move(other.huds_);
    searchedAll_ = other.searchedAll_;
    other.pids_.clear();
    other.pidfds_.clear();
    other.huds_.clear();
  }
  return *this;
}

ProcessWatcher::~ProcessWatcher() { Release(); }

void ProcessWatcher::Release() {
  for (int fd : pidfds_) close(fd);
  pidfds_.clear();
  pids_.clear();
  huds_.clear();
}

}  // namespace platform
