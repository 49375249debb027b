#include "platform/crash_signals.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/temp_tree.h"

namespace {

// The crash log may go to a shared folder: whatever another user planted
// under its name must not receive the report, and a FIFO must not block it.
TEST(SafeFile, WritesOnlyOurOwnRegularFile) {
  struct Row {
    const char* what;
    bool opens;
  };
  const Row rows[] = {
      {"missing", true}, {"own file", true}, {"symbolic link", false}, {"hard link", false}, {"fifo", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TempTree tree;
    const std::string victim = tree.Write("victim.txt", "keep\n");
    const std::string path = tree.Path("crash.log");
    const std::string what = row.what;
    if (what == "own file") {
      tree.Write("crash.log", "old\n");
    }
    if (what == "symbolic link") {
      ASSERT_EQ(symlink(victim.c_str(), path.c_str()), 0);
    }
    if (what == "hard link") {
      ASSERT_EQ(link(victim.c_str(), path.c_str()), 0);
    }
    if (what == "fifo") {
      ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    }
    {
      platform::SafeFile file(path.c_str());
      EXPECT_EQ(file.IsOpen(), row.opens);
      file.Write("report\n");
    }
    EXPECT_EQ(tree.Read("victim.txt"), "keep\n");
    if (what == "missing") {
      EXPECT_EQ(tree.Read("crash.log"), "report\n");
    }
    if (what == "own file") {
      EXPECT_EQ(tree.Read("crash.log"), "old\nreport\n");
    }
  }
}

}  // namespace
