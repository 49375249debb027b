/*
 * Checks that TintImage changes only the colour channels of a pixel, and that ScaleImageAlpha
 * multiplies an image's existing alpha rather than overwriting it.
 */
#include "display/paint/tinted_images.h"

#include <gtest/gtest.h>

namespace {

TEST(TintedImages, TintBrightensThenScalesEachChannel) {
  struct Case {
    unsigned char in[3];
    Argb tint;
    unsigned char out[3];
  };
  // A black pixel still comes out non-black under a full tint, and a zero tint blacks out any
  // input.
  const Case cases[] = {
      {{0, 0, 0}, MakeArgb(255, 255, 219, 48), {25, 21, 4}},
      {{255, 255, 255}, MakeArgb(255, 255, 219, 48), {255, 240, 52}},
      {{128, 64, 200}, MakeArgb(0, 0, 0, 0), {0, 0, 0}},
      {{128, 64, 200}, MakeArgb(255, 100, 100, 100), {60, 35, 88}},
  };
  for (const Case& c : cases) {
    wxImage image(1, 1);
    image.SetRGB(0, 0, c.in[0], c.in[1], c.in[2]);
    image.InitAlpha();
    // Alpha is set to 77 beforehand so the test can show that tinting leaves it alone.
    image.SetAlpha(0, 0, 77);
    TintImage(image, c.tint);
    EXPECT_EQ(image.GetRed(0, 0), c.out[0]);
    EXPECT_EQ(image.GetGreen(0, 0), c.out[1]);
    EXPECT_EQ(image.GetBlue(0, 0), c.out[2]);
    EXPECT_EQ(image.GetAlpha(0, 0), 77) << "alpha is the shape, not the tint's business";
  }
}

TEST(TintedImages, AlphaScalesTheShapeInsteadOfFillingIt) {
  wxImage image(2, 1);
  image.InitAlpha();
  image.SetAlpha(0, 0, 0);    // outside the icon
  image.SetAlpha(1, 0, 255);  // the icon
  // Scaling multiplies the alpha, so 255 becomes 128 and 0 stays 0.
  ScaleImageAlpha(image, 128);
  EXPECT_EQ(image.GetAlpha(0, 0), 0);
  EXPECT_EQ(image.GetAlpha(1, 0), 128);

  // With no alpha channel the pixel counts as fully opaque, so scaling by 100 gives alpha 100.
  wxImage opaque(1, 1);  // no alpha channel yet
  ScaleImageAlpha(opaque, 100);
  ASSERT_TRUE(opaque.HasAlpha());
  EXPECT_EQ(opaque.GetAlpha(0, 0), 100);
}

}  // namespace
