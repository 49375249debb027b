#include "core/font_cache.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class FontCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { FontCache::Instance().Clear(); }
  void TearDown() override { FontCache::Instance().Clear(); }

  static wxFont Get(int size, int family, const char* face, bool underline = false, int weight = wxFONTWEIGHT_NORMAL) {
    return FontCache::Instance().GetFont(size, family, wxFONTSTYLE_NORMAL, weight, underline, face);
  }
};

TEST_F(FontCacheTest, RepeatedRequestsShareOneFont) {
  wxFont a = Get(10, wxFONTFAMILY_SWISS, "DejaVu Sans");
  wxFont b = Get(10, wxFONTFAMILY_SWISS, "DejaVu Sans");
  ASSERT_TRUE(a.IsOk());
  EXPECT_EQ(a.GetRefData(), b.GetRefData());
  EXPECT_EQ(FontCache::Instance().Count(), 1u);
  EXPECT_EQ(a.GetPointSize(), 10);
}

TEST_F(FontCacheTest, UnknownFamilyIsTheDefaultFamily) {
  wxFont a = Get(9, wxFONTFAMILY_UNKNOWN, "");
  wxFont b = Get(9, wxFONTFAMILY_DEFAULT, "");
  EXPECT_EQ(a.GetRefData(), b.GetRefData());
  EXPECT_EQ(FontCache::Instance().Count(), 1u);
}

TEST_F(FontCacheTest, EachAttributeMakesItsOwnFont) {
  wxFont base = Get(10, wxFONTFAMILY_SWISS, "DejaVu Sans");
  const wxFont others[] = {
      Get(10, wxFONTFAMILY_SWISS, "dejavu sans"),  // face case counts
      Get(11, wxFONTFAMILY_SWISS, "DejaVu Sans"),
      Get(10, wxFONTFAMILY_ROMAN, "DejaVu Sans"),
      Get(10, wxFONTFAMILY_SWISS, "DejaVu Sans", true),
      Get(10, wxFONTFAMILY_SWISS, "DejaVu Sans", false, wxFONTWEIGHT_BOLD),
      FontCache::Instance().GetFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_ITALIC, wxFONTWEIGHT_NORMAL, false,
                                    "DejaVu Sans"),
  };
  for (const wxFont& f : others) EXPECT_NE(f.GetRefData(), base.GetRefData());
  EXPECT_EQ(FontCache::Instance().Count(), 7u);
  EXPECT_TRUE(others[3].GetUnderlined());
  EXPECT_EQ(others[4].GetWeight(), wxFONTWEIGHT_BOLD);
}

TEST_F(FontCacheTest, ClearReleasesTheCachesReferences) {
  wxFont kept = Get(10, wxFONTFAMILY_SWISS, "DejaVu Sans");
  FontCache::Instance().Clear();
  EXPECT_EQ(FontCache::Instance().Count(), 0u);
  // Ours is now the only reference; a new request makes a new font.
  EXPECT_EQ(kept.GetRefData()->GetRefCount(), 1);
  EXPECT_NE(Get(10, wxFONTFAMILY_SWISS, "DejaVu Sans").GetRefData(), kept.GetRefData());
}

// Face names come from the tracker: a stream of new names must not keep a
// font each, while the fonts in use stay shared.
TEST_F(FontCacheTest, ManyFaceNamesKeepABoundedNumberOfFonts) {
  wxFont used = Get(10, wxFONTFAMILY_SWISS, "DejaVu Sans");
  for (size_t i = 0; i < FontCache::kMaxFonts * 4; ++i) {
    Get(10, wxFONTFAMILY_SWISS, ("Face " + std::to_string(i)).c_str());
    EXPECT_EQ(Get(10, wxFONTFAMILY_SWISS, "DejaVu Sans").GetRefData(), used.GetRefData()) << i;
  }
  EXPECT_EQ(FontCache::Instance().Count(), FontCache::kMaxFonts);
}

}  // namespace
