// The covers' one picture: as large as the largest live cover's area, seen in
// each cover's shape, and given back when the largest cover goes or shrinks.
#include "display/render/shared_cover_picture.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <vector>

namespace {

struct Step {
  enum Kind { kRender, kGone, kTick } kind;
  int cover = 0;
  wxSize size;
};

Step Render(int cover, int width, int height) { return {Step::kRender, cover, wxSize(width, height)}; }
Step Gone(int cover) { return {Step::kGone, cover, wxSize()}; }
Step Tick() { return {Step::kTick, 0, wxSize()}; }

TEST(SharedCoverPicture, HoldsTheLargestLiveCoversAreaAndGivesTheRestBack) {
  const struct {
    const char* what;
    std::vector<Step> steps;
    size_t bytes;  // of the shared pixels after the steps
  } cases[] = {
      {"a wide and a tall cover: the larger area, not the widest times the tallest",
       {Render(1, 16000, 100), Render(2, 100, 16000), Render(1, 16000, 100), Tick()},
       16000 * 100 * 4},
      {"the largest cover goes", {Render(1, 8000, 8000), Render(2, 600, 400), Gone(1), Tick()}, 0},
      {"... and the others draw again", {Render(1, 8000, 8000), Gone(1), Tick(), Render(2, 600, 400)}, 600 * 400 * 4},
      {"the largest cover shrinks", {Render(1, 2000, 2000), Render(1, 600, 400), Tick()}, 0},
      {"a few pixels smaller keeps the pixels", {Render(1, 800, 600), Render(1, 790, 590), Tick()}, 800 * 600 * 4},
      {"a smaller cover goes", {Render(1, 800, 600), Render(2, 300, 200), Gone(2), Tick()}, 800 * 600 * 4},
      {"every cover gone", {Render(1, 800, 600), Gone(1), Tick()}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SharedCoverPicture picture;
    const int covers[3] = {};
    for (const Step& step : c.steps) {
      const void* cover = &covers[step.cover];
      if (step.kind == Step::kRender) {
        picture.Claim(cover, step.size);
        cairo_surface_t* view = picture.View(step.size);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(cairo_image_surface_get_width(view), step.size.x);
        EXPECT_EQ(cairo_image_surface_get_height(view), step.size.y);
        EXPECT_GE(picture.Bytes(), size_t(step.size.x) * size_t(step.size.y) * 4);
      } else if (step.kind == Step::kGone) {
        picture.Release(cover);
      } else {
        picture.Trim();
      }
    }
    EXPECT_EQ(picture.Bytes(), c.bytes);
  }
}

// New memory is transparent until a cover draws: the first render need not
// clear it, so the pages it does not draw on are never touched.
TEST(SharedCoverPicture, SaysWhenItsPixelsAreClearStill) {
  SharedCoverPicture picture;
  const int a = 0, b = 0;
  bool clear = false;
  picture.Claim(&a, wxSize(800, 600));
  ASSERT_NE(picture.View(wxSize(800, 600), &clear), nullptr);
  EXPECT_TRUE(clear);
  picture.Claim(&b, wxSize(300, 200));
  ASSERT_NE(picture.View(wxSize(300, 200), &clear), nullptr);
  EXPECT_FALSE(clear) << "the first cover drew there";
  picture.Release(&a);
  picture.Trim();
  ASSERT_NE(picture.View(wxSize(300, 200), &clear), nullptr);
  EXPECT_TRUE(clear) << "made again";
}

}  // namespace
