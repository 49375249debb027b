// Face names as fontconfig resolves them, against fontconfig's own tool.

#include "platform/font_families.h"

#include <gtest/gtest.h>

#include <string>

#include "support/fc_match.h"

namespace {

TEST(FontFamilies, AFaceIsMatchedAsFontconfigMatchesIt) {
  if (fctest::FcMatchFamily("DejaVu Sans").empty()) GTEST_SKIP() << "no fc-match";
  for (const fctest::FaceCase& c : fctest::kFaceCases) {
    SCOPED_TRACE(c.face);
    const platform::FontFaceMatch match = platform::MatchFontFace(c.face);
    EXPECT_EQ(match.known, c.known);
    EXPECT_EQ(match.family, fctest::FcMatchFamily(c.face));
  }
}

// A font with more than one family name is found by the one asked for.
TEST(FontFamilies, AnInstalledFamilyKeepsItsOwnName) {
  if (fctest::FcMatchFamilies("DejaVu Sans Condensed").find("DejaVu Sans Condensed") == std::string::npos)
    GTEST_SKIP() << "no DejaVu Sans Condensed";
  const platform::FontFaceMatch condensed = platform::MatchFontFace("dejavu sans condensed");
  EXPECT_TRUE(condensed.known);
  EXPECT_EQ(condensed.family, "DejaVu Sans Condensed");
}

}  // namespace
