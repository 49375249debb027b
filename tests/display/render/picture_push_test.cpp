// Pushing a finished picture to a fake window, whole or by its damage. Plain
// cairo image surfaces: no X display needed.

#include "display/render/picture_push.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include "display/item_test_support.h"
#include "display/render/no_listener.h"
#include "platform/fake_windows.h"

using namespace items_test;

namespace {

constexpr int kSize = 20;
constexpr const char* kRefused = "[WindowUpdateServer] (Error) Unable to UpdateLayeredWindow (GLE: 0)";

class PicturePush : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = system_.CreateOwnWindow({"t", "t", "", {0, 0, kSize, kSize}}, &listener_);
    argb_ = Filled(CAIRO_FORMAT_ARGB32);
    rgb_ = Filled(CAIRO_FORMAT_RGB24);
  }
  void TearDown() override {
    cairo_surface_destroy(argb_);
    cairo_surface_destroy(rgb_);
  }
  static cairo_surface_t* Filled(cairo_format_t format) {
    cairo_surface_t* surface = cairo_image_surface_create(format, kSize, kSize);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgba(cr, 1, 0, 0, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    return surface;
  }
  platform::FakeOwnWindow& window() { return static_cast<platform::FakeOwnWindow&>(*window_); }

  platform::FakeWindowSystem system_;
  NoListener listener_;
  std::unique_ptr<platform::OwnWindow> window_;
  cairo_surface_t* argb_ = nullptr;
  cairo_surface_t* rgb_ = nullptr;
  PictureRefusals refusals_;
};

// Only an ARGB32 image carries the alpha the input shape needs; what is not
// one, or has no window, is refused before the window sees it.
TEST_F(PicturePush, OnlyAnArgbImageReachesAWindow) {
  const std::vector<wxRect> damage{wxRect(2, 2, 4, 4)};
  struct Case {
    const char* name;
    platform::OwnWindow* window;
    cairo_surface_t* surface;
    bool pushed;
  };
  const Case cases[] = {
      {"no window", nullptr, argb_, false},
      {"no surface", window_.get(), nullptr, false},
      {"no alpha", window_.get(), rgb_, false},
      {"an ARGB32 image", window_.get(), argb_, true},
  };
  for (const Case& c : cases) {
    const int before = window().pushCalls;
    EXPECT_EQ(PushSurface(c.window, c.surface, refusals_), c.pushed) << c.name;
    EXPECT_EQ(PushSurfaceDamage(c.window, c.surface, damage, refusals_), c.pushed) << c.name;
    EXPECT_EQ(window().pushCalls - before, c.pushed ? 2 : 0) << c.name;
  }
}

// The window keeps what it showed outside the damage.
TEST_F(PicturePush, ADamagePushSendsOnlyItsRectangles) {
  cairo_surface_t* clear = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
  ASSERT_TRUE(PushSurface(window_.get(), clear, refusals_));
  cairo_surface_destroy(clear);
  ASSERT_TRUE(PushSurfaceDamage(window_.get(), argb_, {wxRect(2, 3, 4, 5), wxRect(10, 10, 2, 2)}, refusals_));
  EXPECT_EQ(window().damagePushCalls, 1);
  EXPECT_EQ(window().lastDamage, (std::vector<platform::ScreenRect>{{2, 3, 4, 5}, {10, 10, 2, 2}}));
  EXPECT_EQ(window().PixelAt(3, 4), 0xFFFF0000u);
  EXPECT_EQ(window().PixelAt(11, 11), 0xFFFF0000u);
  EXPECT_EQ(window().PixelAt(8, 8), 0u);
}

// A server that refuses pictures (no memory for the pixmap) refuses every
// tick: one log line per run of refusals of a window, not one per push. The
// window takes the next picture the server accepts, and a later refusal
// starts a new run; another window's runs are its own.
TEST_F(PicturePush, RefusedPicturesAreLoggedOncePerRunOfAWindow) {
  LogCapture log;
  PictureRefusals refusals;
  system_.refusePictures = true;
  for (int tick = 0; tick < 5; ++tick) {
    EXPECT_FALSE(PushSurface(window_.get(), argb_, refusals));
    EXPECT_FALSE(PushSurfaceDamage(window_.get(), argb_, {wxRect(0, 0, 4, 4)}, refusals));
  }
  EXPECT_EQ(log.Count(kRefused), 1);

  PictureRefusals otherWindows;
  EXPECT_FALSE(PushSurface(window_.get(), argb_, otherWindows));
  EXPECT_EQ(log.Count(kRefused), 2) << "a run of its own";

  system_.refusePictures = false;
  EXPECT_TRUE(PushSurface(window_.get(), argb_, refusals));
  EXPECT_EQ(window().PixelAt(0, 0), 0xFFFF0000u);
  system_.refusePictures = true;
  EXPECT_FALSE(PushSurfaceDamage(window_.get(), argb_, {wxRect(0, 0, 4, 4)}, refusals));
  EXPECT_EQ(log.Count(kRefused), 3) << "a new run after a picture was taken";
}

// The X server answers a damage push later: the push goes out, and a refusal
// is logged when its answer is taken (once per run, as above). The window
// keeps what it showed and takes the next picture whole.
TEST_F(PicturePush, ARefusalAnsweredLaterIsLoggedWhenItsAnswerIsTaken) {
  LogCapture log;
  PictureRefusals refusals;
  cairo_surface_t* clear = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
  ASSERT_TRUE(PushSurface(window_.get(), clear, refusals));
  cairo_surface_destroy(clear);
  system_.answerLater = true;
  system_.refusePictures = true;
  EXPECT_TRUE(PushSurfaceDamage(window_.get(), argb_, {wxRect(0, 0, 4, 4)}, refusals)) << "sent";
  EXPECT_EQ(log.Count(kRefused), 0) << "not answered yet";
  EXPECT_FALSE(TakePictureAnswer(window_.get(), refusals));
  EXPECT_EQ(log.Count(kRefused), 1);
  EXPECT_EQ(window().PixelAt(1, 1), 0u) << "the window keeps what it showed";
  EXPECT_TRUE(TakePictureAnswer(window_.get(), refusals)) << "nothing sent since";

  EXPECT_FALSE(PushSurfaceDamage(window_.get(), argb_, {wxRect(0, 0, 4, 4)}, refusals)) << "taken whole: at once";
  EXPECT_EQ(log.Count(kRefused), 1) << "the same run";
  system_.refusePictures = false;
  const int damagePushes = window().damagePushCalls;
  EXPECT_TRUE(PushSurfaceDamage(window_.get(), argb_, {wxRect(0, 0, 4, 4)}, refusals));
  EXPECT_EQ(window().damagePushCalls, damagePushes) << "taken whole";
  EXPECT_EQ(window().PixelAt(10, 10), 0xFFFF0000u);

  system_.refusePictures = true;
  EXPECT_TRUE(PushSurfaceDamage(window_.get(), argb_, {wxRect(0, 0, 4, 4)}, refusals));
  EXPECT_FALSE(TakePictureAnswer(window_.get(), refusals));
  EXPECT_EQ(log.Count(kRefused), 2) << "a new run after a picture was taken";
}

}  // namespace
