/*
 * Checks ReadImageHeaderSize, which reads a PNG or BMP picture's size from its first bytes and
 * gives no value for any other format or for a header cut short. It also checks FitsPixelBudget,
 * which compares such a size with a default ImagePixelBudget.
 */
#include "core/image_header.h"

#include <gtest/gtest.h>

#include <string>

#include "support/image_headers.h"

namespace {

// Views the string's bytes as unsigned char with its full length, so embedded zero bytes are read
// like any other.
std::optional<ImageHeaderSize> SizeOf(const std::string& bytes) {
  return ReadImageHeaderSize(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

TEST(ImageHeader, SizeRows) {
  struct Row {
    const char* what;
    std::string bytes;
    std::int64_t width, height;  // -1: no size
  };
  const Row rows[] = {
      {"png", image_headers::Png(26000, 26000), 26000, 26000},
      {"png, widest", image_headers::Png(0xffffffffu, 3), 0xffffffffll, 3},
      {"png header only", image_headers::Png(7, 5).substr(0, kImageHeaderBytes), 7, 5},
      {"png cut in its height", image_headers::Png(7, 5).substr(0, 23), -1, -1},
      {"png without IHDR first",
       [] {
         std::string b = image_headers::Png(7, 5);
         // Bytes 12 to 15 hold the first PNG chunk's type, so after this the first chunk is no
         // longer IHDR and the size must be refused.
         b.replace(12, 4, "IDAT");
         return b;
       }(),
       -1, -1},
      {"bmp", image_headers::Bmp(640, 480), 640, 480},
      {"bmp top-down", image_headers::Bmp(26000, -26000), 26000, 26000},
      {"bmp, most negative height", image_headers::Bmp(1, INT32_MIN), 1, 2147483648ll},
      {"bmp core header", std::string("BM") + std::string(12, '\0') + std::string("\x0c\0\0\0\x10\x27\x20\x4e", 8),
       10000, 20000},
      {"bmp cut in its height", image_headers::Bmp(640, 480).substr(0, 24), -1, -1},
      {"text", "not a picture at all, not even close", -1, -1},
      {"gif", "GIF89a\x10\x27\x10\x27" + std::string(30, '\0'), -1, -1},
      {"empty", "", -1, -1},
  };
  for (const Row& r : rows) {
    const std::optional<ImageHeaderSize> size = SizeOf(r.bytes);
    // A row with width -1 must give no value and every other row must give one; only rows with a
    // value go on to compare the numbers.
    ASSERT_EQ(size.has_value(), r.width >= 0) << r.what;
    if (!size) continue;
    EXPECT_EQ(size->width, r.width) << r.what;
    EXPECT_EQ(size->height, r.height) << r.what;
  }
}

TEST(ImageHeader, BudgetRows) {
  const ImagePixelBudget budget;
  struct Row {
    std::int64_t width, height;
    bool fits;
  };
  // By these rows each side may be at most 16384, and the area 4000 x 6000 = 24,000,000 fits while
  // 5000 x 5000 = 25,000,000 does not.
  const Row rows[] = {
      {16, 16, true},        {4000, 6000, true},
      {16384, 1464, true},   {16385, 1, false},
      {1, 16385, false},     {5000, 5000, false},
      {26000, 26000, false}, {0xffffffffll, 0xffffffffll, false},  // no overflow in the area
  };
  for (const Row& r : rows) {
    EXPECT_EQ(FitsPixelBudget({r.width, r.height}, budget), r.fits) << r.width << " x " << r.height;
  }
}

}  // namespace
