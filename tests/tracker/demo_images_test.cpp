// The images the demo writes into its data folder (tracker/demo_hud.sh).
// Needs ImageMagick's convert, as the demo does; skipped without.

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include "support/temp_tree.h"

namespace {

bool HaveConvert() { return std::system("command -v convert >/dev/null 2>&1") == 0; }

// Runs the demo's image functions into `data`; true when all succeeded.
bool WriteDemoImages(const std::string& data) {
  const std::string script = "source '" HUD_SOURCE_DIR "/tracker/demo_hud.sh' && demo_icon '" + data +
                             "' && demo_deck '" + data + "' && demo_images '" + data + "'";
  const std::string command = "bash -c \"" + script + "\" >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// A checked tag's image gets the check mark laid over it: the mark must let
// the tag's colour show, as a real data folder's mark does.
TEST(DemoImages, TheCheckMarkIsAMarkOnTransparentPixels) {
  if (!HaveConvert()) GTEST_SKIP() << "no ImageMagick convert";
  TempTree tree;
  ASSERT_TRUE(WriteDemoImages(tree.root()));
  const std::string file = tree.Path("Images/Icons/sml_check.png");
  cairo_surface_t* mark = cairo_image_surface_create_from_png(file.c_str());
  ASSERT_EQ(cairo_surface_status(mark), CAIRO_STATUS_SUCCESS) << file;
  const int width = cairo_image_surface_get_width(mark), height = cairo_image_surface_get_height(mark);
  const int stride = cairo_image_surface_get_stride(mark);
  const unsigned char* data = cairo_image_surface_get_data(mark);
  const auto alpha = [&](int x, int y) {
    return *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4) >> 24;
  };
  int clear = 0, opaque = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      clear += alpha(x, y) == 0;
      opaque += alpha(x, y) == 255;
    }
  EXPECT_EQ(width, 16);
  EXPECT_EQ(height, 16);
  for (auto [x, y] : {std::pair{0, 0}, {width - 1, 0}, {0, height - 1}, {width - 1, height - 1}})
    EXPECT_EQ(alpha(x, y), 0u) << "corner " << x << "," << y;
  EXPECT_GE(clear, width * height / 2) << "the mark hides most of the tag";
  EXPECT_GE(opaque, 10) << "no mark";
  cairo_surface_destroy(mark);
}

}  // namespace
