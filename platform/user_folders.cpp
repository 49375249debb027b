#include "platform/user_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace platform {
namespace {

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return home;
  // No usable $HOME (a service environment): the password database knows.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/') {
    return found->pw_dir;
  }
  return {};
}

void DropTrailingSeparators(std::string& path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
}

// Our own folder, not a link, that group and others cannot enter.
bool IsPrivateFolder(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
         (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

}  // namespace

std::string PrivateTemporaryFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') {
    std::string path = runtime;
    DropTrailingSeparators(path);
    if (IsPrivateFolder(path)) return path;
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string path = tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
  DropTrailingSeparators(path);
  if (path == "/") path.clear();
  path += "/hud-" + std::to_string(geteuid());
  // A folder of that name made by someone else is refused below, not used.
  mkdir(path.c_str(), 0700);
  return IsPrivateFolder(path) ? path : std::string();
}

std::string UserDataHome() {
  // The rules say a relative $XDG_DATA_HOME is invalid and must be ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  std::string path;
  if (xdg != nullptr && xdg[0] == '/') {
    path = xdg;
  } else {
    path = HomeFolder();
    if (path.empty()) return {};
    DropTrailingSeparators(path);
    if (path == "/") path.clear();
    path += "/.local/share";
  }
  DropTrailingSeparators(path);
  return path;
}

}  // namespace platform
