/*
 * Tests the DPI state built from one display probe: ApplyDpiProbe takes whether an X display was
 * reached and the optional Xft.dpi value, and every getter afterwards reports from that shared
 * state. The scale is the dpi divided by 96, so ScaledByDpi and UnscaledByDpi convert sizes
 * between screen pixels and the stored 96-dpi unit. LogDpiState writes the status and scale lines,
 * and it may run before StartLogging opens the file. The probe is process-wide, so tests end by
 * applying the no-display probe again.
 */
#include "core/dpi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace {

// Each row is one probe and what every getter must then report. With a display but no Xft.dpi the
// program is still aware at 96 dpi; without a display it is not aware. With 120.5 dpi the scale is
// 120.5 / 96, about 1.2552, which the status text rounds to 1.26.
TEST(Dpi, ProbeTable) {
  struct Row {
    bool displayReached;
    std::optional<double> xftDpi;
    bool aware;
    DpiMode mode;
    const char* status;
    double scale;
  };
  const Row rows[] = {
      {true, std::nullopt, true, kDpiAware, "96 dpi (the X server sets no Xft.dpi from 24 to 960), scale 1.00", 1.0},
      {true, 96.0, true, kDpiAware, "96 dpi from the X server's Xft.dpi resource, scale 1.00", 1.0},
      {true, 144.0, true, kDpiAware, "144 dpi from the X server's Xft.dpi resource, scale 1.50", 1.5},
      {true, 192.0, true, kDpiAware, "192 dpi from the X server's Xft.dpi resource, scale 2.00", 2.0},
      {true, 120.0, true, kDpiAware, "120 dpi from the X server's Xft.dpi resource, scale 1.25", 1.25},
      {true, 120.5, true, kDpiAware, "120.5 dpi from the X server's Xft.dpi resource, scale 1.26", 120.5 / 96},
      {false, std::nullopt, false, kDpiNotAware, "96 dpi (no X display could be opened), scale 1.00", 1.0},
  };
  for (const Row& r : rows) {
    ApplyDpiProbe({r.displayReached, r.xftDpi});
    EXPECT_EQ(IsDpiAware(), r.aware);
    EXPECT_EQ(GetDpiMode(), r.mode);
    EXPECT_EQ(GetDpiStatusText(), r.status);
    // One scale for every window, per monitor or not.
    EXPECT_DOUBLE_EQ(GetDpiScale(), r.scale) << r.xftDpi.value_or(0);
    EXPECT_DOUBLE_EQ(GetDpiScale(0x1234, true), r.scale);
  }
  // The resource text is parsed for its Xft.dpi line, so this yields 144, giving scale 1.5 and a
  // display dpi of 144.
  ApplyDpiProbe({true, platform::XftDpiFromResources("Xft.dpi:\t144\n")});
  EXPECT_DOUBLE_EQ(GetDpiScale(0, true), 1.5);
  EXPECT_DOUBLE_EQ(GetDisplayDpi(), 144.0);
}

// Stored sizes are kept in pixels at 96 dpi: at 96 dpi they are the screen's
// pixels; at any other resolution a size stored and restored comes back
// within a pixel at most (the unit is coarser above 96 dpi) and then stays.
TEST(Dpi, SizesStoredAt96DpiComeBackTheSame) {
  for (double dpi : {72.0, 96.0, 120.0, 144.0, 192.0}) {
    ApplyDpiProbe({true, dpi});
    // For example, 144 dpi gives 1.5 screen pixels per stored unit, and 72 gives 0.75.
    const double scale = dpi / 96;
    for (int pixels = 1; pixels <= 3000; ++pixels) {
      const int stored = UnscaledByDpi(pixels);
      if (dpi == 96) {
        ASSERT_EQ(stored, pixels);
      }
      const int restored = ScaledByDpi(stored);
      ASSERT_GE(restored, pixels) << dpi << " dpi";
      // The bound is one pixel below 96 dpi and the scale above it: at 144 dpi a restored size may
      // reach up to pixels + 1.5, because one stored unit spans 1.5 screen pixels.
      ASSERT_LT(restored, pixels + std::max(scale, 1.0)) << dpi << " dpi";
      // A second round trip must give the same stored value, so sizes do not drift each time they
      // are saved.
      ASSERT_EQ(UnscaledByDpi(restored), stored) << dpi << " dpi, " << pixels;
    }
  }
  // A hand-edited size far beyond any screen does not overflow.
  ApplyDpiProbe({true, 144.0});
  // Scaling INT_MAX by 1.5 would overflow an int, so the result is held at INT_MAX.
  EXPECT_EQ(ScaledByDpi(std::numeric_limits<int>::max()), std::numeric_limits<int>::max());
  // 2147483647 / 1.5 is 1431655764.67, and the expected 1431655765 shows the result is not
  // truncated.
  EXPECT_EQ(UnscaledByDpi(std::numeric_limits<int>::max()), 1431655765);
  ApplyDpiProbe({false, std::nullopt});
}

}  // namespace

#include "core/log.h"
#include "support/temp_tree.h"

namespace {

TEST(Dpi, StartUpLinesWaitForTheLogFile) {
  TempTree tree;
  ResetLoggingForTests();
  SetLoggingEnabled(true);
  ApplyDpiProbe({true, 144.0});
  // Logging is enabled but no file is open yet, so these lines must be held back until
  // StartLogging writes them.
  LogDpiState();
  StartLogging(wxString::FromUTF8(tree.Path("hud.log")), "1.0");
  const std::string log = tree.Read("hud.log");
  ResetLoggingForTests();
  const size_t status = log.find("[System] DPI Status: 144 dpi from the X server's Xft.dpi resource, scale 1.50\r\n");
  const size_t scale = log.find("[System] DPI Scale: 1.50\r\n");
  ASSERT_NE(status, std::string::npos) << log;
  ASSERT_NE(scale, std::string::npos) << log;
  // The held lines come after the dump marker, which shows they were replayed from the cache.
  EXPECT_LT(log.find("Dumping Cached Log Entries"), status);
  EXPECT_LT(status, scale);

  ApplyDpiProbe({false, std::nullopt});
  SetLoggingEnabled(true);
  StartLogging(wxString::FromUTF8(tree.Path("second.log")), "1.0");
  // This time the file is already open, so LogDpiState writes straight into it.
  LogDpiState();
  const std::string second = tree.Read("second.log");
  ResetLoggingForTests();
  EXPECT_NE(second.find("[System] DPI Status: 96 dpi (no X display could be opened), scale 1.00\r\n"),
            std::string::npos)
      << second;
  EXPECT_NE(second.find("[System] DPI Scale: 1.00\r\n"), std::string::npos) << second;
}

}  // namespace
