#include "platform/user_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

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

}  // namespace
