/*
 * Tests ReadIniFileValue and WriteIniFileValue on real files in a TempTree. Every read and write
 * starts from the file as it is on disk. A write replaces the file whole but keeps its mode,
 * symbolic links and hand edits. Refused or unreadable cases leave the file untouched, FIFOs and
 * oversized files are refused without blocking, and concurrent writers lose no update.
 */
#include "platform/ini_file.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_tree.h"

using platform::IniWriteStatus;
using platform::ReadIniFileValue;
using platform::WriteIniFileValue;

namespace {

TEST(IniFile, MissingFileReadsNothingAndWriteCreatesIt) {
  TempTree tree;
  const std::string path = tree.Path("hud.ini");
  EXPECT_EQ(ReadIniFileValue(path, "HudGui", "NotesWindowX"), std::nullopt);
  // Writing to a missing file creates it with just the section header and the one key.
  EXPECT_EQ(WriteIniFileValue(path, "HudGui", "NotesWindowX", "450"), IniWriteStatus::Written);
  EXPECT_EQ(tree.Read("hud.ini"), "[HudGui]\nNotesWindowX=450\n");
  // Lookup ignores case: "hudgui" and "notesWindowX" find the value written under HudGui and
  // NotesWindowX.
  EXPECT_EQ(ReadIniFileValue(path, "hudgui", "notesWindowX"), "450");
}

TEST(IniFile, EveryReadSeesTheFileAsItIsNow) {
  TempTree tree;
  const std::string path = tree.Write("hud.ini", "[A]\nk=1\n");
  EXPECT_EQ(ReadIniFileValue(path, "A", "k"), "1");
  // CRLF line ends read like LF, and the second read sees the new value, so nothing is cached
  // between reads.
  tree.Write("hud.ini", "[A]\r\nk=2\r\n");
  EXPECT_EQ(ReadIniFileValue(path, "A", "k"), "2");
  // A write also starts from what is on disk, so the outside edit survives.
  tree.Write("hud.ini", "[A]\nk=2\n; added by hand\nj=3\n");
  ASSERT_EQ(WriteIniFileValue(path, "A", "k", "4"), IniWriteStatus::Written);
  // Only the k line changes; the hand-written comment and j stay as they were.
  EXPECT_EQ(tree.Read("hud.ini"), "[A]\nk=4\n; added by hand\nj=3\n");
}

TEST(IniFile, RefusedWritesLeaveTheFileAlone) {
  TempTree tree;
  const std::string path = tree.Write("hud.ini", "[A]\nk=1\n");
  // A value with a line break would add a [B] section, and a CR in a key or an LF in a section
  // would break a line too. Each is refused with its own status, and the file stays unchanged.
  EXPECT_EQ(WriteIniFileValue(path, "A", "k", "2\n[B]\nx=1"), IniWriteStatus::BadValue);
  EXPECT_EQ(WriteIniFileValue(path, "A", "k\r", "2"), IniWriteStatus::BadKey);
  EXPECT_EQ(WriteIniFileValue(path, "A\n", "k", "2"), IniWriteStatus::BadSection);
  EXPECT_EQ(tree.Read("hud.ini"), "[A]\nk=1\n");
}

TEST(IniFile, MissingFolderFailsWithoutCreatingIt) {
  TempTree tree;
  // The missing folder "no" is not created, and an empty path fails the same way.
  EXPECT_EQ(WriteIniFileValue(tree.Path("no/hud.ini"), "A", "k", "v"), IniWriteStatus::Unwritable);
  EXPECT_FALSE(std::filesystem::exists(tree.Path("no")));
  EXPECT_EQ(WriteIniFileValue("", "A", "k", "v"), IniWriteStatus::Unwritable);
}

TEST(IniFile, ReplacementKeepsModeAndLeavesNoTemporaryFile) {
  TempTree tree;
  const std::string path = tree.Write("hud.ini", "[A]\nk=1\n");
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  ASSERT_EQ(WriteIniFileValue(path, "A", "k", "2"), IniWriteStatus::Written);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(tree.root())) {
    (void)e;
    ++entries;
  }
  // A single entry left in the folder shows that no temporary file from the replacement remains.
  EXPECT_EQ(entries, 1);
}

TEST(IniFile, SymbolicLinkStaysALink) {
  TempTree tree;
  const std::string real = tree.Write("real.ini", "[A]\nk=1\n");
  const std::string link = tree.Path("link.ini");
  ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
  // The write goes through the link to real.ini and leaves the link itself in place.
  ASSERT_EQ(WriteIniFileValue(link, "A", "k", "2"), IniWriteStatus::Written);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(tree.Read("real.ini"), "[A]\nk=2\n");
}

// Root reads every file whatever its mode, so as root the file and its folder
// go to the unprivileged "nobody" and a child process that has become that
// user does the reading and writing: the read really fails everywhere.
TEST(IniFile, UnreadableFileIsNotOverwritten) {
  TempTree tree;
  const std::string path = tree.Write("hud.ini", "[A]\nk=1\n");
  // Mode 0200 lets the owner write but not read the file.
  ASSERT_EQ(chmod(path.c_str(), 0200), 0);
  auto readAndWrite = [&] {
    const bool readNothing = ReadIniFileValue(path, "A", "k") == std::nullopt;
    // The write must be refused as Unreadable even though the file is writable, so that contents
    // which could not be read are never lost.
    const bool refused = WriteIniFileValue(path, "A", "j", "2") == IniWriteStatus::Unreadable;
    return readNothing && refused;
  };
  if (geteuid() != 0) {
    EXPECT_TRUE(readAndWrite());
  } else {
    constexpr uid_t kNobody = 65534;
    ASSERT_EQ(chown(tree.root().c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Supplementary groups and the group are dropped before the user, because after setuid the
      // child could no longer change them.
      const bool becameNobody = setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0;
      // _exit skips the test framework's exit handlers in the forked copy.
      _exit(!becameNobody ? 2 : readAndWrite() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: read or write not refused; 2: could not become nobody";
  }
  // Restores read permission so the test can confirm the content was left untouched.
  ASSERT_EQ(chmod(path.c_str(), 0600), 0);
  EXPECT_EQ(tree.Read("hud.ini"), "[A]\nk=1\n");
}

TEST(IniFile, FolderInPlaceOfFileReadsNothing) {
  TempTree tree;
  // A folder named hud.ini reads as nothing, and a write to it is refused as Unreadable.
  const std::string path = tree.MakeDir("hud.ini");
  EXPECT_EQ(ReadIniFileValue(path, "A", "k"), std::nullopt);
  EXPECT_EQ(WriteIniFileValue(path, "A", "k", "v"), IniWriteStatus::Unreadable);
}

// The file is named from outside: what is not a settings file must neither
// block the reader (a FIFO without a writer) nor exhaust memory (a huge
// sparse file), and is never replaced by a write.
TEST(IniFile, FifoAndHugeFilesAreRefusedWithoutBlocking) {
  struct Case {
    const char* what;
    platform::IniReadStatus status;
  };
  using platform::IniReadStatus;
  const Case cases[] = {
      {"fifo", IniReadStatus::NotAFile},
      {"sparse", IniReadStatus::TooLarge},
      {"one byte too many", IniReadStatus::TooLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempTree tree;
    std::string path = tree.Path("hud.ini");
    if (c.status == IniReadStatus::NotAFile) {
      ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    } else {
      std::string text = "[A]\nk=1\n";
      tree.Write("hud.ini", text);
      // The sparse case truncates to 8 GiB without filling it; the other case goes exactly one
      // byte over kMaxIniFileBytes.
      const off_t size = std::string(c.what) == "sparse" ? (off_t{8} << 30) : off_t(platform::kMaxIniFileBytes + 1);
      ASSERT_EQ(truncate(path.c_str(), size), 0);
    }
    IniReadStatus status = IniReadStatus::Read;
    EXPECT_EQ(ReadIniFileValue(path, "A", "k", &status), std::nullopt);
    EXPECT_EQ(status, c.status);
    // Writes are refused here too, and lstat afterwards shows that the FIFO was not replaced by a
    // regular file.
    EXPECT_EQ(WriteIniFileValue(path, "A", "k", "2"), IniWriteStatus::Unreadable);
    struct stat st {};
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_EQ(S_ISFIFO(st.st_mode), c.status == IniReadStatus::NotAFile);
  }
}

TEST(IniFile, FileOfTheLargestSizeIsRead) {
  TempTree tree;
  std::string text = "[A]\nk=1\n";
  // Padding with ';' makes the file exactly kMaxIniFileBytes, the largest size that is still read.
  text.resize(platform::kMaxIniFileBytes, ';');
  const std::string path = tree.Write("hud.ini", text);
  // Starts from Missing so the check shows that the read itself sets Read.
  platform::IniReadStatus status = platform::IniReadStatus::Missing;
  EXPECT_EQ(ReadIniFileValue(path, "A", "k", &status), "1");
  EXPECT_EQ(status, platform::IniReadStatus::Read);
}

TEST(IniFileThreaded, ConcurrentWritersLoseNoUpdate) {
  TempTree tree;
  const std::string path = tree.Path("hud.ini");
  constexpr int kThreads = 4;
  constexpr int kKeys = 20;
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    writers.emplace_back([&, t] {
      for (int k = 0; k < kKeys; ++k) {
        // Every thread writes its own section and a shared one.
        WriteIniFileValue(path, "T" + std::to_string(t), "k" + std::to_string(k), "v");
        WriteIniFileValue(path, "Shared", "t" + std::to_string(t) + "k" + std::to_string(k), std::to_string(k));
      }
    });
  }
  // A reader meanwhile only ever sees whole files.
  std::thread reader([&] {
    for (int i = 0; i < 200; ++i) {
      // The key may be absent before thread 0 writes it, but whenever it is present it must read
      // "0".
      auto v = ReadIniFileValue(path, "Shared", "t0k0");
      if (v) {
        EXPECT_EQ(*v, "0");
      }
    }
  });
  for (auto& w : writers) w.join();
  reader.join();
  for (int t = 0; t < kThreads; ++t) {
    for (int k = 0; k < kKeys; ++k) {
      // Every key must be present at the end; a writer that replaced the file from a stale copy
      // would drop another writer's keys.
      EXPECT_EQ(ReadIniFileValue(path, "T" + std::to_string(t), "k" + std::to_string(k)), "v");
      EXPECT_EQ(ReadIniFileValue(path, "Shared", "t" + std::to_string(t) + "k" + std::to_string(k)), std::to_string(k));
    }
  }
}

}  // namespace
