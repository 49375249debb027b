#include "platform/process_watcher.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace platform {

namespace {

bool Listed(const std::vector<FileIdentity>& objects, unsigned long long device, unsigned long long inode) {
  return std::find(objects.begin(), objects.end(), FileIdentity{device, inode}) != objects.end();
}

// A mapping line: "start-end perms offset major:minor inode path".
bool MapsOneOf(int pid, const std::vector<FileIdentity>& objects) {
  std::FILE* maps = std::fopen(("/proc/" + std::to_string(pid) + "/maps").c_str(), "re");
  if (maps == nullptr) return false;
  bool found = false;
  char* line = nullptr;
  size_t capacity = 0;
  while (!found && getline(&line, &capacity, maps) > 0) {
    unsigned major = 0, minor = 0;
    unsigned long long inode = 0;
    if (std::sscanf(line, "%*s %*s %*s %x:%x %llu", &major, &minor, &inode) == 3 && inode != 0)
      found = Listed(objects, makedev(major, minor), inode);
  }
  std::free(line);
  std::fclose(maps);
  return found;
}

bool HoldsOneOpen(int pid, const std::vector<FileIdentity>& objects) {
  DIR* fds = opendir(("/proc/" + std::to_string(pid) + "/fd").c_str());
  if (fds == nullptr) return false;
  bool found = false;
  while (dirent* entry = readdir(fds)) {
    struct stat st {};
    if (entry->d_name[0] == '.' || fstatat(dirfd(fds), entry->d_name, &st, 0) != 0) continue;
    if (Listed(objects, st.st_dev, st.st_ino)) {
      found = true;
      break;
    }
  }
  closedir(fds);
  return found;
}

bool UsesOneOf(int pid, const std::vector<FileIdentity>& objects) {
  return MapsOneOf(pid, objects) || HoldsOneOpen(pid, objects);
}

int PidfdOpen(int pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

}  // namespace

ProcessWatcher ProcessWatcher::ForUsersOf(const std::vector<FileIdentity>& objects) {
  ProcessWatcher watcher;
  if (objects.empty()) return watcher;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return watcher;
  const int self = getpid();
  while (dirent* entry = readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0' || pid <= 0 || pid == self) continue;
    struct stat st {};
    if (fstatat(dirfd(proc), entry->d_name, &st, 0) != 0 || st.st_uid != geteuid()) continue;
    if (!UsesOneOf(int(pid), objects)) continue;
    const int pidfd = PidfdOpen(int(pid));
    if (pidfd < 0) continue;
    // The id could have passed to a new process between the look and the
    // pidfd: look again through the process the pidfd names.
    if (!UsesOneOf(int(pid), objects)) {
      close(pidfd);
      continue;
    }
    watcher.pids_.push_back(int(pid));
    watcher.pidfds_.push_back(pidfd);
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

std::string ProcessName(int pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

ProcessWatcher::ProcessWatcher(ProcessWatcher&& other) noexcept
    : pids_(std::move(other.pids_)), pidfds_(std::move(other.pidfds_)) {
  other.pids_.clear();
  other.pidfds_.clear();
}

ProcessWatcher& ProcessWatcher::operator=(ProcessWatcher&& other) noexcept {
  if (this != &other) {
    Release();
    pids_ = std::move(other.pids_);
    pidfds_ = std::move(other.pidfds_);
    other.pids_.clear();
    other.pidfds_.clear();
  }
  return *this;
}

ProcessWatcher::~ProcessWatcher() { Release(); }

void ProcessWatcher::Release() {
  for (int fd : pidfds_) close(fd);
  pidfds_.clear();
  pids_.clear();
}

}  // namespace platform
