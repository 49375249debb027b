/*
 * Checks the wxImage helpers FadeImageAlpha and OverlayCheckMark pixel by pixel on tiny images.
 * AlphaRow and Filled build the inputs, and PixelAt reads a pixel back, giving -1 for a missing
 * alpha channel. Fading scales alpha and leaves colours alone. The check mark is composited over
 * the target by its alpha, honours its mask colour, sits at the bottom-left corner and is clipped
 * to the target.
 */
#include "core/image_ops.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <vector>

namespace {

// A width x 1 image with the given alpha values and red = index.
wxImage AlphaRow(std::initializer_list<int> alphas) {
  wxImage image(static_cast<int>(alphas.size()), 1);
  // The image needs an alpha channel before SetAlpha can store anything.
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
  // Each alpha is multiplied and truncated: 0.4 x 255 = 102.0 gives 102, 0.4 x 1 = 0.4 gives 0 and
  // 0.5 x 3 = 1.5 gives 1, while a factor above 1 leaves every alpha as it was.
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
  // An image without alpha counts as fully opaque (255), so a 0.4 fade gives 102.
  FadeImageAlpha(image, 0.4);
  ASSERT_TRUE(image.HasAlpha());
  EXPECT_EQ(image.GetAlpha(1, 1), 102);
}

wxImage Filled(int w, int h, unsigned char r, unsigned char g, unsigned char b, int alpha) {
  wxImage image(w, h);
  image.SetRGB(wxRect(0, 0, w, h), r, g, b);
  // A negative alpha leaves the image without an alpha channel; otherwise every one of the w x h
  // alpha bytes gets the same value.
  if (alpha >= 0) {
    image.InitAlpha();
    memset(image.GetAlpha(), alpha, static_cast<size_t>(w) * h);
  }
  return image;
}

struct Pixel {
  int red, green, blue, alpha;  // alpha -1: the image has no alpha channel
  bool operator==(const Pixel&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Pixel& p) {
  return out << "(" << p.red << "," << p.green << "," << p.blue << " a" << p.alpha << ")";
}

Pixel PixelAt(const wxImage& image, int x, int y) {
  return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y), image.HasAlpha() ? image.GetAlpha(x, y) : -1};
}

// The mark is blended over the image by its alpha, so a tag's colour stays
// visible around and under the mark's strokes.
TEST(ImageOps, CheckMarkIsBlendedByItsAlpha) {
  struct Row {
    const char* what;
    Pixel image;
    Pixel mark;
    Pixel out;
  };
  // The rows follow alpha compositing with rounding. A 128 mark over an opaque red of 200 keeps
  // 200 x 127/255 ≈ 100 red and adds 100 x 128/255 ≈ 50 green. Over a half pixel the alpha becomes
  // 128 + 128 x 127/255 ≈ 192, and the colours divided by it give red 66 and green 133.
  const Row rows[] = {
      {"opaque mark", {200, 0, 0, 255}, {0, 100, 0, 255}, {0, 100, 0, 255}},
      {"transparent mark", {200, 0, 0, 255}, {0, 100, 0, 0}, {200, 0, 0, 255}},
      {"half mark", {200, 0, 0, 255}, {0, 100, 0, 128}, {100, 50, 0, 255}},
      {"half mark, image without alpha", {200, 0, 0, -1}, {0, 100, 0, 128}, {100, 50, 0, 255}},
      {"half mark on a clear pixel", {200, 0, 0, 0}, {0, 100, 0, 128}, {0, 100, 0, 128}},
      {"half mark on a half pixel", {200, 0, 0, 128}, {0, 200, 0, 128}, {66, 133, 0, 192}},
      {"mark without alpha", {200, 0, 0, 255}, {0, 100, 0, -1}, {0, 100, 0, 255}},
  };
  for (const Row& r : rows) {
    wxImage image = Filled(1, 1, r.image.red, r.image.green, r.image.blue, r.image.alpha);
    OverlayCheckMark(image, Filled(1, 1, r.mark.red, r.mark.green, r.mark.blue, r.mark.alpha));
    EXPECT_EQ(PixelAt(image, 0, 0), r.out) << r.what;
  }
}

TEST(ImageOps, MaskedPixelsOfTheMarkLeaveTheImage) {
  wxImage target = Filled(2, 1, 200, 0, 0, -1);
  wxImage mark = Filled(2, 1, 0, 100, 0, -1);
  mark.SetRGB(1, 0, 1, 2, 3);
  // Pixel (1,0) of the mark has the mask colour, so it is treated as transparent and the target
  // keeps its red there.
  mark.SetMaskColour(1, 2, 3);
  OverlayCheckMark(target, mark);
  EXPECT_EQ(PixelAt(target, 0, 0), (Pixel{0, 100, 0, 255}));
  EXPECT_EQ(PixelAt(target, 1, 0), (Pixel{200, 0, 0, 255}));
}

TEST(ImageOps, CheckMarkGoesBottomLeft) {
  wxImage target = Filled(6, 5, 0, 0, 255, 0);
  wxImage mark = Filled(2, 3, 0, 200, 0, 255);
  mark.SetRGB(0, 0, 1, 2, 3);  // top-left pixel of the mark
  OverlayCheckMark(target, mark);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 6; ++x) {
      // A 2 x 3 mark in a 6 x 5 target covers columns 0 and 1 and rows 5 - 3 = 2 to 4, with the
      // mark's top-left pixel at (0,2).
      const bool covered = x < 2 && y >= 2;
      EXPECT_EQ(target.GetAlpha(x, y), covered ? 255 : 0) << x << "," << y;
      EXPECT_EQ(target.GetBlue(x, y), covered ? (x == 0 && y == 2 ? 3 : 0) : 255);
    }
  }
}

TEST(ImageOps, CheckMarkLargerThanTargetIsClipped) {
  wxImage target = Filled(2, 2, 0, 0, 255, -1);
  wxImage mark = Filled(4, 3, 0, 200, 0, 255);
  // The mark's bottom row lines up with the target's, so mark row 1 lands on target row 0 and mark
  // row 0 falls outside.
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
