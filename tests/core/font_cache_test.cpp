#include "core/font_cache.h"

#include <gtest/gtest.h>

#include <string>

#include "support/fc_match.h"

namespace {

constexpr font_faces::FaceOrigin kTracker = font_faces::FaceOrigin::kTracker;

class FontCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { FontCache::Instance().Clear(); }
  void TearDown() override { FontCache::Instance().Clear(); }

  static wxFont Get(int size, int family, const char* face, bool underline = false, int weight = wxFONTWEIGHT_NORMAL) {
    return FontCache::Instance().GetFont(size, family, wxFONTSTYLE_NORMAL, weight, underline, face, kTracker);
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

// Every size the tracker may ask for is that size, 70 (which the toolkit's
// oldest constructor reads as "the system font's size") too.
TEST_F(FontCacheTest, EverySizeIsItsOwn) {
  for (int size : {1, 9, 69, 70, 71, 200}) EXPECT_EQ(Get(size, wxFONTFAMILY_SWISS, "").GetPointSize(), size) << size;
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
                                    "DejaVu Sans", kTracker),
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

// Sizes come from the tracker: a stream of new requests must not keep a font
// each, while the fonts in use stay shared.
TEST_F(FontCacheTest, ManyRequestsKeepABoundedNumberOfFonts) {
  wxFont used = Get(10, wxFONTFAMILY_SWISS, "DejaVu Sans");
  for (size_t i = 0; i < FontCache::kMaxFonts * 4; ++i) {
    Get(int(i) + 100, wxFONTFAMILY_SWISS, "DejaVu Sans");  // 70 asks for the system font
    EXPECT_EQ(Get(10, wxFONTFAMILY_SWISS, "DejaVu Sans").GetRefData(), used.GetRefData()) << i;
  }
  EXPECT_EQ(FontCache::Instance().Count(), FontCache::kMaxFonts);
}

// The font libraries keep data for every family name they are asked about:
// a face fontconfig does not know never reaches them, it is the default face;
// a known one reaches them as the installed family it is drawn in.
TEST_F(FontCacheTest, FaceIsTheFamilyFontconfigResolvesItTo) {
  if (fctest::FcMatchFamily("DejaVu Sans").empty()) GTEST_SKIP() << "no fc-match";
  const wxFont standard = Get(12, wxFONTFAMILY_SWISS, "");
  for (const fctest::FaceCase& c : fctest::kFaceCases) {
    SCOPED_TRACE(c.face);
    const wxString face = wxString::FromUTF8(c.face);
    const wxFont font = FontCache::Instance().GetFont(12, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL,
                                                      false, face, kTracker);
    ASSERT_TRUE(font.IsOk());
    EXPECT_EQ(font.GetRefData() == standard.GetRefData(), !c.known);
    if (c.known) {
      EXPECT_EQ(font.GetFaceName().utf8_string(), fctest::FcMatchFamily(c.face));
    }
  }
  // Thousands of names the tracker made up cost one font between them, and
  // so does a face longer than any family name.
  FontCache::Instance().Clear();
  for (int i = 0; i < 1000; ++i) Get(12, wxFONTFAMILY_SWISS, ("Made Up Face " + std::to_string(i)).c_str());
  Get(12, wxFONTFAMILY_SWISS, std::string(60000, 'A').c_str());
  EXPECT_EQ(FontCache::Instance().Count(), 1u);
}

}  // namespace
