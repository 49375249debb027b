/*
 * Tests the BitmapManager image cache on a temporary tree that holds a data folder, a user folder
 * and the user's Data folder, with logging going to a file in the same tree so each logged line
 * can be counted. The tests check how names become cache keys and which names are refused. They
 * check that symlinks are resolved before the containment check, how opacity suffixes and scaled
 * copies are keyed, and that oversized images are refused by their header before decoding. They
 * also check that every cache stays within its limits. The last tests cover the image markup
 * parser and the check mark helper. Each test builds its own manager from three path lambdas.
 * CheckMarkTest works on the process-wide instance and clears it on both sides of each test.
 */
#include "core/bitmap_manager.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "core/log.h"
#include "core/tracker_options.h"
#include "support/image_headers.h"
#include "support/temp_tree.h"
#include "support/wx_start.h"

namespace {

// Converts from UTF-8 so tree paths with any bytes reach wxWidgets unchanged.
wxString U(const std::string& s) { return wxString::FromUTF8(s); }

// Writes a width x height PNG whose first row has the given alpha values (the
// rest opaque) and whose red channel is the given value.
void WritePng(const std::string& path, int width, int height, std::vector<int> alphas = {}, unsigned char red = 200) {
  // Every pixel gets the colour (red, 10, 20); InitAlpha makes the image fully opaque before the
  // first row is overwritten with the given alphas.
  wxImage image(width, height);
  image.SetRGB(wxRect(0, 0, width, height), red, 10, 20);
  image.InitAlpha();
  for (size_t x = 0; x < alphas.size(); ++x) {
    image.SetAlpha(static_cast<int>(x), 0, static_cast<unsigned char>(alphas[x]));
  }
  ASSERT_TRUE(image.SaveFile(U(path), wxBITMAP_TYPE_PNG)) << path;
}

std::vector<int> FirstRowAlpha(const wxBitmap& bitmap, int count) {
  wxImage image = bitmap.ConvertToImage();
  std::vector<int> alphas;
  // A bitmap without an alpha channel counts as 255 per pixel, so unchanged opaque images still
  // compare equal to a full-opacity row.
  for (int x = 0; x < count; ++x) alphas.push_back(image.HasAlpha() ? image.GetAlpha(x, 0) : 255);
  return alphas;
}

// A data directory and a user folder on a temporary tree, logging into a file
// of the tree so refused and broken names can be checked.
class BitmapManagerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { wxtest::AddPngHandler(); }

  // a.png is 4 x 2 with first-row alphas 0, 1, 100, 255 and is the reference for the opacity rows;
  // outside.png sits at the tree root, outside every data folder, as the target of refused names.
  void SetUp() override {
    tree_.MakeDir("data/Images/Icons");
    tree_.MakeDir("user/Data/Images");
    WritePng(tree_.Path("data/Images/Icons/a.png"), 4, 2, {0, 1, 100, 255});
    WritePng(tree_.Path("outside.png"), 4, 2);
    ResetLoggingForTests();
    SetLoggingEnabled(true);
    StartLogging(U(tree_.Path("hud.log")), "test");
  }

  // Logging and tracker options are process-wide, so they are reset here or the next test would
  // write into this test's log.
  void TearDown() override {
    ResetLoggingForTests();
    ResetTrackerOptions();
  }

  // The lambdas run when a name is resolved, not here, so the manager always sees this tree's
  // paths.
  BitmapManager MakeManager() {
    return BitmapManager({[this] { return U(tree_.Path("data")); }, [this] { return U(tree_.Path("user/")); },
                          [this] { return U(tree_.Path("user/Data")); }});
  }

  size_t LogLinesWith(const std::string& text) const {
    std::string log = tree_.Read("hud.log");
    size_t count = 0;
    // Counts occurrences anywhere in the log, restarting one character past each hit, so text that
    // is a prefix of a longer logged name also counts.
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
    return count;
  }

  TempTree tree_;
};

TEST_F(BitmapManagerTest, ResolveRows) {
  BitmapManager manager = MakeManager();
  const std::string data = tree_.Path("data");
  struct Row {
    std::string name;
    bool local;
    std::string key;  // empty: refused
  };
  // Backslashes, doubled slashes and "./" all give the same key, and a trailing ":40" stays in the
  // key. A colon inside a folder name is kept as text. "../Themes" climbs out of Images but stays
  // in the data folder, so it is allowed. Absolute paths inside the data or user folder pass.
  // Anything that ends outside them gets an empty key, including the sibling whose name only
  // starts like the data folder.
  const Row rows[] = {
      {"Icons/a.png", false, data + "/Images/Icons/a.png"},
      {"Icons\\a.png", false, data + "/Images/Icons/a.png"},
      {"Icons//./a.png", false, data + "/Images/Icons/a.png"},
      {"Icons/a.png:40", false, data + "/Images/Icons/a.png:40"},
      {"Icons/a.png", true, tree_.Path("user/Data/Images/Icons/a.png")},
      {"my:dir/a.png", false, data + "/Images/my:dir/a.png"},
      {"../Themes/Default/c.png", false, data + "/Themes/Default/c.png"},
      {data + "/Images/Deck/cards-4.png", false, data + "/Images/Deck/cards-4.png"},
      {tree_.Path("user/Themes/x.png"), false, tree_.Path("user/Themes/x.png")},
      {"../../outside.png", false, ""},
      {"..\\..\\outside.png", false, ""},
      {"../../../etc/passwd", true, ""},
      {tree_.Path("outside.png"), false, ""},
      {data + "/../outside.png", false, ""},
      {"/etc/passwd", false, ""},
      {data + "base/x.png", false, ""},  // a sibling whose name starts alike
  };
  for (const Row& r : rows) EXPECT_EQ(manager.ResolveImagePath(U(r.name), r.local), U(r.key)) << r.name;
}

TEST_F(BitmapManagerTest, RefusedNamesGiveNoImageAndAreLoggedOnce) {
  BitmapManager manager = MakeManager();
  // Each of the two refused names is asked three times but logged only once, so the manager
  // remembers which names it refused; nothing is loaded.
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(manager.Get("../../outside.png").IsOk());
    EXPECT_FALSE(manager.Get(U(tree_.Path("outside.png"))).IsOk());
  }
  EXPECT_EQ(LogLinesWith("[BitmapManager] Refused image outside the data folders: ../../outside.png"), 1u);
  EXPECT_EQ(LogLinesWith("Refused image outside the data folders: "), 2u);
  EXPECT_EQ(manager.LoadedCount(), 0u);
}

// A name that is inside Images/ as text but a link out of the data folders
// loads nothing; a link that stays inside is fine.
TEST_F(BitmapManagerTest, LinksAreFollowedBeforeTheContainmentCheck) {
  // Three links are made: a file link out of the data folder, a folder link out of it, and a file
  // link that stays inside. Each row is asked in two passes.
  tree_.MakeDir("elsewhere");
  WritePng(tree_.Path("elsewhere/b.png"), 4, 2);
  ASSERT_EQ(symlink(tree_.Path("outside.png").c_str(), tree_.Path("data/Images/Icons/out.png").c_str()), 0);
  ASSERT_EQ(symlink(tree_.Path("elsewhere").c_str(), tree_.Path("data/Images/Linked").c_str()), 0);
  ASSERT_EQ(symlink(tree_.Path("data/Images/Icons/a.png").c_str(), tree_.Path("data/Images/Icons/in.png").c_str()), 0);
  struct Row {
    const char* name;
    bool loads;
  };
  const Row rows[] = {
      {"Icons/out.png", false}, {"Linked/b.png", false}, {"Icons/out.png:50", false}, {"Icons/in.png", true}};
  BitmapManager manager = MakeManager();
  for (int pass = 0; pass < 2; ++pass) {
    for (const Row& r : rows) EXPECT_EQ(manager.Get(r.name).IsOk(), r.loads) << r.name;
  }
  // out.png counts twice because the logged line for "Icons/out.png:50" also contains the path of
  // the plain name; each name is still logged once across both passes. Only in.png gets loaded.
  EXPECT_EQ(LogLinesWith("Refused image outside the data folders: " + tree_.Path("data/Images/Icons/out.png")), 2u);
  EXPECT_EQ(LogLinesWith("Refused image outside the data folders: " + tree_.Path("data/Images/Linked/b.png")), 1u);
  EXPECT_EQ(manager.LoadedCount(), 1u);
}

TEST_F(BitmapManagerTest, NoDataDirectoryYetGivesNoImage) {
  // Empty folder paths give an empty key and no image, and are not treated as refused or missing,
  // so nothing is logged.
  BitmapManager manager({[] { return wxString(); }, [] { return wxString(); }, [] { return wxString(); }});
  EXPECT_EQ(manager.ResolveImagePath("Icons/a.png", false), "");
  EXPECT_FALSE(manager.Get("Icons/a.png").IsOk());
  EXPECT_EQ(LogLinesWith("BitmapManager"), 0u);
}

TEST_F(BitmapManagerTest, EachFileIsLoadedOncePerKey) {
  BitmapManager manager = MakeManager();
  wxBitmap a = manager.Get("Icons/a.png");
  ASSERT_TRUE(a.IsOk());
  EXPECT_EQ(a.GetWidth(), 4);
  // The backslash spelling resolves to the same key, so it returns the same shared bitmap data and
  // no second entry is made.
  EXPECT_EQ(manager.Get("Icons\\a.png").GetRefData(), a.GetRefData());
  EXPECT_EQ(manager.LoadedCount(), 1u);
  // Gone from disk: still served from the cache.
  std::filesystem::remove(tree_.Path("data/Images/Icons/a.png"));
  EXPECT_EQ(manager.Get("Icons/a.png").GetRefData(), a.GetRefData());
}

TEST_F(BitmapManagerTest, OpacitySuffixRows) {
  BitmapManager manager = MakeManager();
  struct Row {
    const char* name;
    std::vector<int> alphas;
  };
  // A suffix scales each alpha by its percent, rounded down. At 40: 1 becomes 0, 100 becomes 40
  // and 255 becomes 102. At 50: 255 becomes 127. A suffix of 0, 100 or more leaves the pixels
  // unchanged.
  const Row rows[] = {
      {"Icons/a.png", {0, 1, 100, 255}},
      {"Icons/a.png:40", {0, 0, 40, 102}},
      {"Icons/a.png:50", {0, 0, 50, 127}},
      {"Icons/a.png:0", {0, 1, 100, 255}},
      {"Icons/a.png:100", {0, 1, 100, 255}},
      {"Icons/a.png:250", {0, 1, 100, 255}},  // over 100 %: clamped, never wrapped
  };
  for (const Row& r : rows) {
    wxBitmap b = manager.Get(r.name);
    ASSERT_TRUE(b.IsOk()) << r.name;
    EXPECT_EQ(FirstRowAlpha(b, 4), r.alphas) << r.name;
  }
  // Each suffix is an entry of its own.
  EXPECT_EQ(manager.LoadedCount(), std::size(rows));
  EXPECT_NE(manager.Get("Icons/a.png:40").GetRefData(), manager.Get("Icons/a.png").GetRefData());
}

TEST_F(BitmapManagerTest, BrokenFileIsLoggedOnce) {
  BitmapManager manager = MakeManager();
  // The bad file is logged once with its full path, and wxWidgets' own error text is kept out of
  // the log. The failure is not cached, so the file is read again on a later Get.
  tree_.Write("data/Images/Icons/broken.png", "not a picture");
  EXPECT_FALSE(manager.Get("Icons/broken.png").IsOk());
  EXPECT_FALSE(manager.Get("Icons/broken.png").IsOk());
  EXPECT_EQ(LogLinesWith("[BitmapManager] Unable to load bitmap: " + tree_.Path("data/Images/Icons/broken.png")), 1u);
  EXPECT_EQ(LogLinesWith("wxWidgets"), 0u);

  // A failed load is tried again: once the file is good, it loads.
  WritePng(tree_.Path("data/Images/Icons/broken.png"), 3, 3);
  EXPECT_TRUE(manager.Get("Icons/broken.png").IsOk());
}

// A data folder without the HUD's images must say so: each missing name once,
// with where it was looked for.
TEST_F(BitmapManagerTest, MissingImageIsLoggedOnceWithTheFoldersSearched) {
  // Every way of asking reports the folders it searched. GetPreferLocal lists the user's Images
  // folder before the data one, and the logged name keeps its suffix. The last row exists only in
  // the data folder, so it loads and logs nothing.
  const std::string data = tree_.Path("data/Images/Icons");
  const std::string user = tree_.Path("user/Data/Images/Icons");
  struct Row {
    const char* name;
    std::function<wxBitmap(BitmapManager&, const wxString&)> ask;
    std::string line;  // empty: nothing logged
  };
  const Row rows[] = {
      {"Icons/none.png", [](BitmapManager& m, const wxString& n) { return m.Get(n); },
       "Image not found: Icons/none.png (searched " + data + ")"},
      {"Icons/none.png:40", [](BitmapManager& m, const wxString& n) { return m.Get(n); },
       "Image not found: Icons/none.png:40 (searched " + data + ")"},
      {"Icons/local.png", [](BitmapManager& m, const wxString& n) { return m.GetPreferLocal(n); },
       "Image not found: Icons/local.png (searched " + user + ", " + data + ")"},
      {"Icons/scaled.png", [](BitmapManager& m, const wxString& n) { return m.GetScaledBitmap(n, 2); },
       "Image not found: Icons/scaled.png (searched " + data + ")"},
      {"Icons/markup.png",
       [](BitmapManager& m, const wxString& n) {
         return m.GetForSpec(ParseImageMarkup("{IMG:" + n + "|dpi=1}")).bitmap;
       },
       "Image not found: Icons/markup.png (searched " + data + ")"},
      // Only in the data directory: the user's folder lacking it is normal.
      {"Icons/a.png", [](BitmapManager& m, const wxString& n) { return m.GetPreferLocal(n); }, ""},
  };
  BitmapManager manager = MakeManager();
  for (const Row& r : rows) {
    // Each name is asked three times and must appear once; the "\r\n" makes the match a whole log
    // line.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(r.ask(manager, r.name).IsOk(), r.line.empty()) << r.name;
    if (!r.line.empty()) {
      EXPECT_EQ(LogLinesWith("[BitmapManager] " + r.line + "\r\n"), 1u) << r.name;
    }
  }
  // An empty name gives no image and no "Image not found" line, so the total equals the five rows
  // that expect a line.
  EXPECT_FALSE(manager.Get("").IsOk());  // an item without an image
  EXPECT_EQ(LogLinesWith("Image not found"), std::size(rows) - 1);
}

// A file whose header claims more pixels than the budget is never decoded: a
// few hundred bytes can claim gigabytes. Each name is logged once, and draws
// nothing, by every way an image is asked for.
TEST_F(BitmapManagerTest, OversizedImagesAreRefusedBeforeDecoding) {
  struct Row {
    const char* file;
    std::string bytes;
    const char* size;  // as logged; empty: within the budget
  };
  // The budget in the log line is 16384 per side and 24000000 pixels in all. 26000 x 26000 breaks
  // both limits, 1 x 16385 breaks the side limit, and 5000 x 5000 = 25000000 breaks the total. The
  // BMP's negative height is counted by its size, 26000. At 16384 x 2 = 32768 pixels the file is
  // decoded, fails, and is logged as unable to load.
  const Row rows[] = {
      {"huge.png", image_headers::Png(26000, 26000), "26000 x 26000"},
      {"tall.png", image_headers::Png(1, 16385), "1 x 16385"},
      {"area.png", image_headers::Png(5000, 5000), "5000 x 5000"},
      {"huge.bmp", image_headers::Bmp(26000, -26000), "26000 x 26000"},
      {"fits.png", image_headers::Png(16384, 2), ""},
  };
  const std::function<wxBitmap(BitmapManager&, const wxString&)> asks[] = {
      [](BitmapManager& m, const wxString& n) { return m.Get(n); },
      [](BitmapManager& m, const wxString& n) { return m.GetPreferLocal(n); },
      [](BitmapManager& m, const wxString& n) { return m.GetScaledBitmap(n, 0.5); },
      [](BitmapManager& m, const wxString& n) {
        return m.GetForSpec(ParseImageMarkup("{IMG:" + n + "|dpi=2}")).bitmap;
      },
  };
  BitmapManager manager = MakeManager();
  for (const Row& r : rows) {
    const std::string path = tree_.Write("data/Images/Popups/" + std::string(r.file), r.bytes);
    for (const auto& ask : asks) EXPECT_FALSE(ask(manager, U("Popups/") + r.file).IsOk()) << r.file;
    const std::string refused = "[BitmapManager] Refused image of " + std::string(r.size) +
                                " pixels (at most 16384 per side and 24000000 in all): " + path + "\r\n";
    EXPECT_EQ(LogLinesWith(refused), *r.size ? 1u : 0u) << r.file;
    EXPECT_EQ(LogLinesWith("Unable to load bitmap: " + path), *r.size ? 0u : 1u) << r.file;
    // MayDecodeFile checks only what is known before decoding, so fits.png gives true even though
    // its decode failed.
    EXPECT_TRUE(manager.MayDecodeFile(U(path)) == !*r.size) << r.file;
  }
  EXPECT_EQ(manager.LoadedCount(), 0u);
}

// The check for a decoder of its own follows the cache's rules.
TEST_F(BitmapManagerTest, MayDecodeFileRows) {
  tree_.Write("data/Images/Deck/huge.png", image_headers::Png(26000, 26000));
  tree_.Write("data/Images/Deck/text.png", "not a picture");
  ASSERT_EQ(symlink(tree_.Path("outside.png").c_str(), tree_.Path("data/Images/Deck/out.png").c_str()), 0);
  struct Row {
    const char* file;
    bool decodes;
    std::string line;
  };
  const std::string deck = tree_.Path("data/Images/Deck");
  // Full file paths go in here. The text file's log line says why it failed, and the missing file
  // is logged by its name relative to its folder, with that folder as the one searched. Each row
  // is asked twice and logged once.
  const Row rows[] = {
      {"data/Images/Icons/a.png", true, ""},
      {"data/Images/Deck/huge.png", false, "Refused image of 26000 x 26000 pixels"},
      {"data/Images/Deck/text.png", false, "Unable to load bitmap: " + deck + "/text.png (not a PNG or BMP image)"},
      {"data/Images/Deck/out.png", false, "Refused image outside the data folders: " + deck + "/out.png"},
      {"data/Images/Deck/none.png", false, "Image not found: none.png (searched " + deck + ")"},
  };
  BitmapManager manager = MakeManager();
  for (const Row& r : rows) {
    for (int i = 0; i < 2; ++i) EXPECT_EQ(manager.MayDecodeFile(U(tree_.Path(r.file))), r.decodes) << r.file;
    if (!r.line.empty()) {
      EXPECT_EQ(LogLinesWith(r.line), 1u) << r.file;
    }
  }
}

TEST_F(BitmapManagerTest, ScaledCopiesAreKeptPerTwoDecimals) {
  BitmapManager manager = MakeManager();
  // Scale 1.0 returns the unscaled cached bitmap itself and adds no scaled entry.
  wxBitmap one = manager.GetAtScale("Icons/a.png", 1.0);
  EXPECT_EQ(one.GetRefData(), manager.Get("Icons/a.png").GetRefData());
  EXPECT_EQ(manager.ScaledCount(), 0u);

  // 4 x 2 at 1.5 gives 6 x 3; 1.501 rounds to the same two-decimal key, so the scaled cache still
  // holds one entry.
  wxBitmap big = manager.GetAtScale("Icons/a.png", 1.5);
  ASSERT_TRUE(big.IsOk());
  EXPECT_EQ(big.GetWidth(), 6);
  EXPECT_EQ(big.GetHeight(), 3);
  EXPECT_EQ(manager.GetAtScale("Icons/a.png", 1.5).GetRefData(), big.GetRefData());
  EXPECT_EQ(manager.GetScaledBitmap("Icons/a.png", 1.501).GetRefData(), big.GetRefData());
  EXPECT_EQ(manager.ScaledCount(), 1u);

  wxBitmap tiny = manager.GetScaledBitmap("Icons/a.png", 0.1);  // 0.4 x 0.2: at least 1 pixel
  ASSERT_TRUE(tiny.IsOk());
  EXPECT_EQ(tiny.GetWidth(), 1);
  EXPECT_EQ(tiny.GetHeight(), 1);

  // A zero, negative or enormous scale gives no image, and so does a missing name.
  EXPECT_FALSE(manager.GetScaledBitmap("Icons/a.png", 0).IsOk());
  EXPECT_FALSE(manager.GetScaledBitmap("Icons/a.png", -2).IsOk());
  EXPECT_FALSE(manager.GetScaledBitmap("Icons/a.png", 1e9).IsOk());
  EXPECT_FALSE(manager.GetScaledBitmap("Icons/none.png", 2).IsOk());
}

TEST_F(BitmapManagerTest, PreferLocalTakesTheUsersCopyWhenThere) {
  BitmapManager manager = MakeManager();
  tree_.MakeDir("user/Data/Images/Icons");
  WritePng(tree_.Path("user/Data/Images/Icons/a.png"), 7, 7);
  EXPECT_EQ(manager.GetPreferLocal("Icons/a.png").GetWidth(), 7);
  EXPECT_EQ(manager.GetPreferLocal("Icons/a.png:40").GetWidth(), 7);
  std::filesystem::remove(tree_.Path("user/Data/Images/Icons/a.png"));
  BitmapManager fresh = MakeManager();
  EXPECT_EQ(fresh.GetPreferLocal("Icons/a.png").GetWidth(), 4);
}

TEST_F(BitmapManagerTest, SpecGivesTheImageAtItsDpi) {
  BitmapManager manager = MakeManager();
  ImageSpec spec = ParseImageMarkup("x{IMG:Icons/a.png|alpha=0.25|dpi=2}y");
  BitmapManager::ScaledImage image = manager.GetForSpec(spec);
  EXPECT_DOUBLE_EQ(image.dpi, 2.0);
  EXPECT_EQ(image.bitmap.GetWidth(), 8);
}

TEST_F(BitmapManagerTest, ClearDropsEverything) {
  BitmapManager manager = MakeManager();
  manager.Get("Icons/a.png");
  manager.GetScaledBitmap("Icons/a.png", 2);
  manager.Clear();
  EXPECT_EQ(manager.LoadedCount(), 0u);
  EXPECT_EQ(manager.ScaledCount(), 0u);
}

// Scales, opacity suffixes and names are the tracker's text: a stream of new
// ones must not grow a cache without end.
TEST_F(BitmapManagerTest, TrackerTextCannotGrowTheCachesWithoutEnd) {
  tree_.Write("data/Images/Icons/broken.png", "not a picture");
  const BitmapManager::Limits limits;
  // The flood count is 100 over the largest limit, so every flood overflows its own cache. Each
  // flood starts from a fresh manager, and its cache must keep something and never pass its limit.
  const int n = int(std::max(limits.images, std::max(limits.scaledImages, limits.names))) + 100;
  struct Flood {
    const char* name;
    std::function<void(BitmapManager&, int)> ask;
    std::function<size_t(const BitmapManager&)> kept;
    size_t limit;
  };
  const Flood floods[] = {
      {"scales", [](BitmapManager& m, int i) { m.GetScaledBitmap("Icons/a.png", 1.0 + i * 0.01); },
       [](const BitmapManager& m) { return m.ScaledCount(); }, limits.scaledImages},
      {"opacity suffixes", [](BitmapManager& m, int i) { m.Get(wxString::Format("Icons/a.png:%d.5", i)); },
       [](const BitmapManager& m) { return m.LoadedCount(); }, limits.images},
      {"refused names", [](BitmapManager& m, int i) { m.Get(wxString::Format("../../x%d.png", i)); },
       [](const BitmapManager& m) { return m.NamesKept(); }, limits.names},
      {"unloadable names", [](BitmapManager& m, int i) { m.Get(wxString::Format("Icons/broken.png:%d", i)); },
       [](const BitmapManager& m) { return m.NamesKept(); }, limits.names},
      {"missing names", [](BitmapManager& m, int i) { m.Get(wxString::Format("Icons/none%d.png", i)); },
       [](const BitmapManager& m) { return m.NamesKept(); }, limits.names},
  };
  for (const Flood& f : floods) {
    SCOPED_TRACE(f.name);
    BitmapManager manager = MakeManager();
    for (int i = 0; i < n; ++i) f.ask(manager, i);
    EXPECT_GT(f.kept(manager), 0u);
    EXPECT_LE(f.kept(manager), f.limit);
  }
}

TEST_F(BitmapManagerTest, ImagesInUseStayWithinTheByteLimit) {
  // A 16 KiB limit with 500 distinct scales from 5.00 up forces eviction. The 1.5 copy held in
  // inUse must stay the cached one throughout. At 40.0 the 4-wide image becomes 160 wide, more
  // than the whole limit, so it is returned but not kept.
  BitmapManager::Limits limits;
  limits.scaledBytes = 16 * 1024;
  BitmapManager manager({[this] { return U(tree_.Path("data")); }, [this] { return U(tree_.Path("user/")); },
                         [this] { return U(tree_.Path("user/Data")); }},
                        limits);
  const wxBitmap inUse = manager.GetScaledBitmap("Icons/a.png", 1.5);
  for (int i = 0; i < 500; ++i) {
    ASSERT_TRUE(manager.GetScaledBitmap("Icons/a.png", 5.0 + i * 0.01).IsOk());
    EXPECT_LE(manager.ScaledBytes(), limits.scaledBytes);
    // What the HUD draws every tick stays the one shared copy.
    EXPECT_EQ(manager.GetScaledBitmap("Icons/a.png", 1.5).GetRefData(), inUse.GetRefData()) << i;
  }
  // Larger than the whole limit: still given, never kept.
  const wxBitmap huge = manager.GetScaledBitmap("Icons/a.png", 40.0);
  EXPECT_EQ(huge.GetWidth(), 160);
  EXPECT_LE(manager.ScaledBytes(), limits.scaledBytes);
  EXPECT_EQ(manager.GetScaledBitmap("Icons/a.png", 1.5).GetRefData(), inUse.GetRefData());
}

TEST(ImageMarkup, ParseRows) {
  struct Row {
    const char* text;
    const char* name;
    int alpha;
    double dpi;
  };
  // 0.25 of 255 gives 63 and 0.5 gives 127, rounded down. Without alpha the value is 255, and
  // without dpi it is 1.0. Empty fields are skipped. Keys match case exactly and unknown keys are
  // ignored. Non-numeric, empty and "2=3" values are ignored. Alpha 2 gives 255 and -1 gives 0.
  // Text around the braces is ignored, and no markup gives an empty name.
  const Row rows[] = {
      {"{IMG:Icons/a.png|alpha=0.25|dpi=2}", "Icons/a.png", 63, 2.0},
      {"{IMG:Icons/a.png}", "Icons/a.png", 255, 1.0},
      {"text {IMG:a.png|alpha=0.5} more}", "a.png", 127, 1.0},
      {"{IMG:a.png||dpi=1.5|}", "a.png", 255, 1.5},
      {"{IMG:a.png|Alpha=0.5|size=3}", "a.png", 255, 1.0},  // keys are exact
      {"{IMG:a.png|alpha=x|dpi=}", "a.png", 255, 1.0},
      {"{IMG:a.png|alpha=2}", "a.png", 255, 1.0},
      {"{IMG:a.png|alpha=-1}", "a.png", 0, 1.0},
      {"{IMG:a.png|dpi=2=3}", "a.png", 255, 1.0},
      {"no markup", "", 255, 1.0},
  };
  for (const Row& r : rows) {
    ImageSpec spec = ParseImageMarkup(r.text);
    EXPECT_EQ(spec.imageName, r.name) << r.text;
    EXPECT_EQ(spec.alpha, r.alpha) << r.text;
    EXPECT_DOUBLE_EQ(spec.dpi, r.dpi) << r.text;
  }
}

class CheckMarkTest : public BitmapManagerTest {
 protected:
  // Points the global data directory at this tree and clears the shared instance before and after,
  // so no cached image carries over between tests.
  void SetUp() override {
    BitmapManagerTest::SetUp();
    SetDataDirectory(U(tree_.Path("data")));
    BitmapManager::Instance().Clear();
  }
  void TearDown() override {
    BitmapManager::Instance().Clear();
    BitmapManagerTest::TearDown();
  }
};

TEST_F(CheckMarkTest, MarkIsClippedToASmallTarget) {
  // The 5 x 5 mark is larger than the 3 x 2 target, and its first row is transparent. The result
  // keeps the target's size, and every pixel must come from an opaque part of the mark (red 7,
  // alpha 255).
  WritePng(tree_.Path("data/Images/Icons/sml_check.png"), 5, 5, {0, 0, 0, 0, 0}, 7);
  wxImage small(3, 2);
  small.SetRGB(wxRect(0, 0, 3, 2), 1, 1, 1);
  wxBitmap marked = AddCheckMark(wxBitmap(small));
  ASSERT_TRUE(marked.IsOk());
  wxImage out = marked.ConvertToImage();
  EXPECT_EQ(out.GetWidth(), 3);
  EXPECT_EQ(out.GetHeight(), 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      EXPECT_EQ(out.GetRed(x, y), 7);
      EXPECT_EQ(out.GetAlpha(x, y), 255);
    }
  }
}

// A checked tag in a menu keeps its colour: only the mark's strokes cover it.
TEST_F(CheckMarkTest, TaggedTagKeepsItsColourAroundTheMark) {
  wxImage mark(16, 16);
  mark.SetRGB(wxRect(0, 0, 16, 16), 20, 160, 20);
  mark.InitAlpha();
  memset(mark.GetAlpha(), 0, 16 * 16);
  // Eight pixels from (4, 14) to (11, 7) are opaque; the rest of the mark is transparent. The
  // result is fully opaque, with 8 green pixels and 256 - 8 = 248 pixels of the tag's red.
  for (int i = 0; i < 8; ++i) mark.SetAlpha(4 + i, 14 - i, 255);  // one diagonal stroke
  ASSERT_TRUE(mark.SaveFile(U(tree_.Path("data/Images/Icons/sml_check.png")), wxBITMAP_TYPE_PNG));
  wxImage tag(16, 16);
  tag.SetRGB(wxRect(0, 0, 16, 16), 230, 30, 30);
  const wxImage out = AddCheckMark(wxBitmap(tag)).ConvertToImage();
  int red = 0, green = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      ASSERT_EQ(out.GetAlpha(x, y), 255) << x << "," << y;
      if (out.GetRed(x, y) == 230) ++red;
      if (out.GetGreen(x, y) == 160) ++green;
    }
  }
  EXPECT_EQ(green, 8);
  EXPECT_EQ(red, 16 * 16 - 8);
}

TEST_F(CheckMarkTest, WithoutTheMarkTheBitmapComesBackUnchanged) {
  wxBitmap plain(wxImage(4, 4));
  // With no sml_check.png in the tree, the same bitmap comes back unchanged, and a null bitmap
  // stays not ok.
  EXPECT_EQ(AddCheckMark(plain).GetRefData(), plain.GetRefData());
  EXPECT_FALSE(AddCheckMark(wxNullBitmap).IsOk());
}

}  // namespace
