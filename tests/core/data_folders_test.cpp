/*
 * Tests how the per-user data folder and theme files are found. UserDataFolders receives two
 * functions, one for the base folder and one for the host mode. It returns an empty folder until
 * the expected one exists on disk, then keeps the first one it finds. The process-wide getters
 * follow XDG_DATA_HOME and the second host mode. ThemeFilePath looks for a file in the user's
 * theme folder, then in the data folder's theme, then under Default. It refuses deck names and
 * links that lead out of those folders.
 */
#include "core/data_folders.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "core/tracker_options.h"
#include "support/temp_tree.h"

namespace {

wxString U(const std::string& s) { return wxString::FromUTF8(s); }

TEST(DataFolders, EachHostModeHasItsFolder) {
  // Host mode false and true each have a fixed folder under the base. An empty base gives an empty
  // folder rather than a path starting at the root.
  EXPECT_EQ(UserDataFolderUnder("/home/u/.local/share", false), "/home/u/.local/share/Ardentview 4/");
  EXPECT_EQ(UserDataFolderUnder("/home/u/.local/share", true),
            "/home/u/.local/share/Orrindale Software/Brightledger/3.0/Hud/");
  EXPECT_EQ(UserDataFolderUnder("", true), "");
}

TEST(DataFolders, MissingFolderIsLookedUpAgainUntilItExists) {
  TempTree tree;
  bool second = false;
  // Both functions capture by reference, so later changes to second and to the tree are seen at
  // each lookup.
  UserDataFolders folders([&] { return U(tree.root()); }, [&] { return second; });
  EXPECT_EQ(folders.Directory(), "");
  // Subdirectory stays empty as well, not "Data" appended to an empty folder.
  EXPECT_EQ(folders.Subdirectory(), "");  // never "/Data" at the root

  // The host mode of the moment counts while nothing was found.
  second = true;
  tree.MakeDir("Orrindale Software/Brightledger/3.0/Hud");
  const wxString found = U(tree.Path("Orrindale Software/Brightledger/3.0/Hud/"));
  EXPECT_EQ(folders.Directory(), found);
  // Directory ends with a slash, so Subdirectory appends "Data" directly.
  EXPECT_EQ(folders.Subdirectory(), found + "Data");

  // Once found it is kept, whatever happens later.
  second = false;
  tree.MakeDir("Ardentview 4");
  EXPECT_EQ(folders.Directory(), found);
}

TEST(DataFolders, HostModeZeroFolder) {
  TempTree tree;
  tree.MakeDir("Ardentview 4");
  UserDataFolders folders([&] { return U(tree.root()); }, [] { return false; });
  EXPECT_EQ(folders.Directory(), U(tree.Path("Ardentview 4/")));
  EXPECT_EQ(folders.Subdirectory(), U(tree.Path("Ardentview 4/Data")));
}

TEST(DataFolders, ProcessFolderFollowsXdgAndTheHostMode) {
  TempTree tree;
  const char* old = std::getenv("XDG_DATA_HOME");
  const std::string saved = old ? old : "";
  // The variable is put back and the options reset before any check runs, so no failing
  // expectation leaves them changed for later tests.
  setenv("XDG_DATA_HOME", tree.root().c_str(), 1);
  SetSecondHostMode(true);
  tree.MakeDir("Orrindale Software/Brightledger/3.0/Hud");
  const wxString directory = GetUserDataDirectory();
  const wxString subdirectory = GetUserDataSubdirectory();
  ResetTrackerOptions();
  if (old) {
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
  EXPECT_EQ(directory, U(tree.root()) + "/Orrindale Software/Brightledger/3.0/Hud/");
  EXPECT_EQ(subdirectory, directory + "Data");
}

// A data directory with the Default theme and a shared "Blue" theme, and a
// user folder with its own "Blue" and "Red" themes.
class ThemeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_.Write("data/Themes/Default/card.png", "d");
    tree_.Write("data/Themes/Default/back.png", "d");
    tree_.Write("data/Themes/Blue/card.png", "b");
    tree_.Write("data/Themes/Green/card.png", "g");
    tree_.MakeDir("data/Themes/Green/cards");
    tree_.Write("user/Themes/Blue/card.png", "ub");
    tree_.MakeDir("user/Themes/Red");
    // Themes that are links: one out of the data folders, one within them.
    tree_.Write("elsewhere/Theme/card.png", "x");
    // Away links to a theme outside the data folders and Alias links to Green inside them.
    // Blue/away.png links to a file outside.
    EXPECT_EQ(symlink(tree_.Path("elsewhere/Theme").c_str(), tree_.Path("data/Themes/Away").c_str()), 0);
    EXPECT_EQ(symlink(tree_.Path("data/Themes/Green").c_str(), tree_.Path("data/Themes/Alias").c_str()), 0);
    EXPECT_EQ(symlink(tree_.Path("elsewhere/Theme/card.png").c_str(), tree_.Path("data/Themes/Blue/away.png").c_str()),
              0);
    data_ = U(tree_.Path("data"));
    user_ = U(tree_.Path("user/"));
  }

  wxString Theme(const char* file, const char* deck, bool withUser = true) {
    // Without the user folder, an empty wxString is passed.
    return ThemeFilePath(file, data_, deck, withUser ? user_ : wxString());
  }

  TempTree tree_;
  wxString data_, user_;
};

TEST_F(ThemeTest, FallbackRows) {
  struct Row {
    const char* file;
    const char* deck;
    bool withUser;
    const char* expected;  // relative to the temporary tree
  };
  // The user's theme wins over the data theme, and an empty user theme such as Red falls through
  // to Default. When no folder holds the file, the Default path is returned anyway, as with
  // none.png. Decks with "..", the Away link and the away.png link all fall back to Default. Alias
  // is accepted and kept under its link name.
  const Row rows[] = {
      {"card.png", "", true, "data/Themes/Default/card.png"},
      {"card.png", "Blue", true, "user/Themes/Blue/card.png"},
      {"card.png", "Blue", false, "data/Themes/Blue/card.png"},
      {"card.png", "Green", true, "data/Themes/Green/card.png"},
      {"cards", "Green", true, "data/Themes/Green/cards"},  // a folder counts too
      {"back.png", "Green", true, "data/Themes/Default/back.png"},
      {"card.png", "Red", true, "data/Themes/Default/card.png"},  // empty user theme
      {"card.png", "Missing", true, "data/Themes/Default/card.png"},
      {"none.png", "Blue", true, "data/Themes/Default/none.png"},  // not tested further
      {"card.png", "../../user/Themes/Blue", true, "data/Themes/Default/card.png"},
      {"card.png", "..", true, "data/Themes/Default/card.png"},
      {"card.png", "Away", true, "data/Themes/Default/card.png"},
      {"away.png", "Blue", false, "data/Themes/Default/away.png"},
      {"card.png", "Alias", true, "data/Themes/Alias/card.png"},
  };
  for (const Row& r : rows) {
    // BeforeLast('/') drops "/data" and gives the tree root.
    EXPECT_EQ(Theme(r.file, r.deck, r.withUser), data_.BeforeLast('/') + "/" + r.expected) << r.deck << " / " << r.file;
  }
}

}  // namespace

#include <thread>
#include <vector>

namespace {

TEST(DataFoldersThreaded, FoundFromAnyThreadWhileTheFolderAppears) {
  TempTree tree;
  UserDataFolders folders([&] { return U(tree.root()); }, [] { return false; });
  const wxString expected = U(tree.Path("Ardentview 4/"));
  std::vector<std::thread> readers;
  // Each thread counts into its own slot, so the counters need no lock.
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t) {
    readers.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        const wxString found = folders.Directory();
        // While the folder is being created, a read may see "" or the full path, and nothing else.
        if (!found.empty() && found != expected) ++wrong[t];
      }
    });
  }
  tree.MakeDir("Ardentview 4");
  for (auto& r : readers) r.join();
  for (int w : wrong) EXPECT_EQ(w, 0);
  EXPECT_EQ(folders.Directory(), expected);
  EXPECT_EQ(folders.Subdirectory(), expected + "Data");
}

}  // namespace
