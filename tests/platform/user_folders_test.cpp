#include "platform/user_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/temp_tree.h"

namespace {

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(UserFolders, FollowsTheXdgRules) {
  struct Row {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  const Row rows[] = {
      {"/data/share", "/home/u", "/data/share"},
      {"/data/share/", "/home/u", "/data/share"},
      {nullptr, "/home/u", "/home/u/.local/share"},
      {"", "/home/u", "/home/u/.local/share"},
      {"relative/share", "/home/u/", "/home/u/.local/share"},
  };
  for (const Row& r : rows) {
    ScopedEnv xdg("XDG_DATA_HOME", r.xdg);
    ScopedEnv home("HOME", r.home);
    EXPECT_EQ(platform::UserDataHome(), r.expected) << (r.xdg ? r.xdg : "(unset)");
  }
}

TEST(UserFolders, WithoutHomeAsksThePasswordDatabase) {
  ScopedEnv xdg("XDG_DATA_HOME", nullptr);
  ScopedEnv home("HOME", nullptr);
  std::string path = platform::UserDataHome();
  // Whoever runs the tests has an entry with an absolute home folder.
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), '/');
  EXPECT_TRUE(path.ends_with("/.local/share")) << path;
}

// The private folder is never one that another user could have made or
// could enter: a runtime folder others may use, and a planted folder or link
// in the temporary folder, are passed over.
TEST(UserFolders, PrivateTemporaryFolderIsOursAlone) {
  struct Row {
    const char* what;
    mode_t runtimeMode;    // 0: no $XDG_RUNTIME_DIR
    const char* planted;   // what is at $TMPDIR/hud-<uid> beforehand
    const char* expected;  // "runtime", "tmp" or "" (none)
  };
  const Row rows[] = {
      {"private runtime folder", 0700, "", "runtime"},
      {"runtime folder open to others", 0755, "", "tmp"},
      {"no runtime folder", 0, "", "tmp"},
      {"own private folder already there", 0, "private", "tmp"},
      {"planted open folder", 0, "open", ""},
      {"planted link", 0, "link", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TempTree tree;
    const std::string runtime = tree.MakeDir("run");
    ASSERT_EQ(chmod(runtime.c_str(), row.runtimeMode == 0 ? 0700 : row.runtimeMode), 0);
    const std::string tmp = tree.MakeDir("tmp");
    const std::string ours = tmp + "/hud-" + std::to_string(geteuid());
    const std::string planted = row.planted;
    if (planted == "private" || planted == "open") {
      ASSERT_EQ(mkdir(ours.c_str(), planted == "private" ? 0700 : 0777), 0);
      ASSERT_EQ(chmod(ours.c_str(), planted == "private" ? 0700 : 0777), 0);
    } else if (planted == "link") {
      ASSERT_EQ(symlink(runtime.c_str(), ours.c_str()), 0);
    }
    ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", row.runtimeMode == 0 ? nullptr : runtime.c_str());
    ScopedEnv tmpEnv("TMPDIR", tmp.c_str());
    const std::string expected = std::string(row.expected) == "runtime" ? runtime
                                 : std::string(row.expected) == "tmp"   ? ours
                                                                        : std::string();
    EXPECT_EQ(platform::PrivateTemporaryFolder(), expected);
    if (expected == ours) {
      struct stat st {};
      ASSERT_EQ(lstat(ours.c_str(), &st), 0);
      EXPECT_TRUE(S_ISDIR(st.st_mode));
      EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
  }
}

}  // namespace
