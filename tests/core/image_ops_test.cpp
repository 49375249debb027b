#include "core/image_ops.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A width x 1 image with the given alpha values and red = index.
wxImage AlphaRow(std::initializer_list<int> alphas) {
  wxImage image(static_cast<int>(alphas.size()), 1);
  image.InitAlpha();
  int x = 0;
  for (int a : alphas) {
    image.SetRGB(x, 0, static_cast<unsigned char>(x), 0, 0);
    image.SetAlpha(x++, 0, static_cast<unsigned char>(a));
  }
  return image;
}

TEST(ImageOps, FadeScalesNonZeroAlphaAndKeepsTheIntegerPart) {
  struct Row {
    double factor;
    std::initializer_list<int> before;
    std::vector<int> after;
  };
  const Row rows[] = {
      {0.4, {0, 1, 100, 255}, {0, 0, 40, 102}},
      {0.5, {3, 255}, {1, 127}},
      {1.0, {0, 77, 255}, {0, 77, 255}},
      {2.5, {10, 255}, {10, 255}},  // above full opacity: unchanged, never wrapped
  };
  for (const Row& r : rows) {
    wxImage image = AlphaRow(r.before);
    FadeImageAlpha(image, r.factor);
    for (size_t x = 0; x < r.after.size(); ++x) {
      EXPECT_EQ(image.GetAlpha(static_cast<int>(x), 0), r.after[x]) << r.factor << " @" << x;
      EXPECT_EQ(image.GetRed(static_cast<int>(x), 0), x);  // colours untouched
    }
  }
}

TEST(ImageOps, FadeGivesAnOpaqueImageAnAlphaChannel) {
  wxImage image(2, 2);
  FadeImageAlpha(image, 0.4);
  ASSERT_TRUE(image.HasAlpha());
  EXPECT_EQ(image.GetAlpha(1, 1), 102);
}

wxImage Filled(int w, int h, unsigned char r, unsigned char g, unsigned char b, int alpha) {
  wxImage image(w, h);
  image.SetRGB(wxRect(0, 0, w, h), r, g, b);
  if (alpha >= 0) {
    image.InitAlpha();
    memset(image.GetAlpha(), alpha, static_cast<size_t>(w) * h);
  }
  return image;
}

TEST(ImageOps, CheckMarkGoesBottomLeftFullyOpaque) {
  wxImage target = Filled(6, 5, 0, 0, 255, 0);
  wxImage mark = Filled(2, 3, 0, 200, 0, 10);
  mark.SetRGB(0, 0, 1, 2, 3);  // top-left pixel of the mark
  OverlayCheckMark(target, mark);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 6; ++x) {
      const bool covered = x < 2 && y >= 2;
      EXPECT_EQ(target.GetAlpha(x, y), covered ? 255 : 0) << x << "," << y;
      EXPECT_EQ(target.GetBlue(x, y), covered ? (x == 0 && y == 2 ? 3 : 0) : 255);
    }
  }
}

TEST(ImageOps, CheckMarkLargerThanTargetIsClipped) {
  wxImage target = Filled(2, 2, 0, 0, 255, -1);
  wxImage mark = Filled(4, 3, 0, 200, 0, 0);
  mark.SetRGB(0, 1, 9, 9, 9);  // first column, second row: lands at the top-left
  OverlayCheckMark(target, mark);
  ASSERT_TRUE(target.HasAlpha());
  EXPECT_EQ(target.GetRed(0, 0), 9);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) EXPECT_EQ(target.GetAlpha(x, y), 255);
  }
  EXPECT_EQ(target.GetGreen(1, 1), 200);
}

}  // namespace
