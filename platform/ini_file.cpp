#include "platform/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>

namespace platform {
namespace {

struct FileText {
  IniReadStatus result = IniReadStatus::Missing;
  std::string text;
  mode_t mode = 0;
};

FileText ReadWholeFile(const std::string& path) {
  FileText file;
  // Non-blocking: a FIFO or a device in the file's place would otherwise
  // block open() until someone writes to it.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    file.result = errno == ENOENT ? IniReadStatus::Missing : IniReadStatus::Unreadable;
    return file;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    close(fd);
    file.result = IniReadStatus::Unreadable;
    return file;
  }
  if (!S_ISREG(st.st_mode) || st.st_size > static_cast<off_t>(kMaxIniFileBytes)) {
    close(fd);
    file.result = S_ISREG(st.st_mode) ? IniReadStatus::TooLarge : IniReadStatus::NotAFile;
    return file;
  }
  file.mode = st.st_mode & 07777;
  file.text.reserve(static_cast<size_t>(st.st_size));
  char buffer[16384];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      file.result = IniReadStatus::Unreadable;
      return file;
    }
    if (n == 0) break;
    // The file may grow while it is read.
    if (file.text.size() + static_cast<size_t>(n) > kMaxIniFileBytes) {
      close(fd);
      file.text.clear();
      file.result = IniReadStatus::TooLarge;
      return file;
    }
    file.text.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  file.result = IniReadStatus::Read;
  return file;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Writes data beside target and renames it over target, so that the file is
// always either the old or the new text.
bool ReplaceFile(const std::string& target, std::string_view data, std::optional<mode_t> mode) {
  static std::atomic<unsigned> counter{0};
  std::string temp = target + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter.fetch_add(1));
  // 0666 lets the umask decide for a new file, as for any file a program creates.
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = (!mode || fchmod(fd, *mode) == 0) && WriteAll(fd, data) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  ok = ok && rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) unlink(temp.c_str());
  return ok;
}

// A symbolic link stays a link: the file it points to is the one replaced.
std::string WriteTarget(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) != nullptr) return resolved;
  }
  return path;
}

std::mutex& WriteLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

std::optional<std::string> ReadIniFileValue(const std::string& path, std::string_view section, std::string_view key,
                                            IniReadStatus* status) {
  FileText file = ReadWholeFile(path);
  if (status) *status = file.result;
  if (file.result != IniReadStatus::Read) return std::nullopt;
  return FindIniValue(file.text, section, key);
}

IniWriteStatus WriteIniFileValue(const std::string& path, std::string_view section, std::string_view key,
                                 std::string_view value) {
  switch (CheckIniEdit(section, key, value)) {
    case IniEditStatus::BadSection: return IniWriteStatus::BadSection;
    case IniEditStatus::BadKey: return IniWriteStatus::BadKey;
    case IniEditStatus::BadValue: return IniWriteStatus::BadValue;
    case IniEditStatus::Ok: break;
  }
  if (path.empty()) return IniWriteStatus::Unwritable;

  std::lock_guard<std::mutex> hold(WriteLock());
  const std::string target = WriteTarget(path);
  FileText file = ReadWholeFile(target);
  // A file we would not read is not replaced either: a huge one is not the
  // settings file it is named as, and a FIFO or device is not ours to swap.
  if (file.result != IniReadStatus::Read && file.result != IniReadStatus::Missing) return IniWriteStatus::Unreadable;

  std::string updated = SetIniValue(file.text, section, key, value);
  if (file.result == IniReadStatus::Read && updated == file.text) return IniWriteStatus::Written;
  std::optional<mode_t> mode;
  if (file.result == IniReadStatus::Read) mode = file.mode;
  return ReplaceFile(target, updated, mode) ? IniWriteStatus::Written : IniWriteStatus::Unwritable;
}

}  // namespace platform
