/*
 * Tests reading the Xft DPI from X resource text, and checks that an unreachable display reports
 * no DPI instead of a guessed one.
 */
#include "platform/display_dpi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

TEST(DisplayDpi, ReadsXftDpiFromTheResourceText) {
  struct Row {
    const char* resources;
    std::optional<double> dpi;
  };
  // Only Xft.dpi, Xft*dpi and *dpi lines count. The value must be a positive number with nothing
  // after it, 100000 is refused, and the last matching line wins.
  const Row rows[] = {
      {"", std::nullopt},
      {"Xft.antialias:\t1\nXft.hinting:\t1\n", std::nullopt},
      {"Xft.dpi:\t144\n", 144.0},
      {"Xft.antialias:\t1\nXft.dpi:\t192\nXft.rgba:\trgb\n", 192.0},
      {"Xft.dpi: 120.5", 120.5},
      {"Xft*dpi:\t110\n", 110.0},
      {"*dpi:\t100\n", 100.0},
      {"Xft.dpi:\t144\nXft.dpi:\t96\n", 96.0},  // the later line replaces the earlier
      {"Xterm.dpi:\t144\n", std::nullopt},
      {"Xft.dpi:\tabc\n", std::nullopt},
      {"Xft.dpi:\t144dpi\n", std::nullopt},
      {"Xft.dpi:\t0\n", std::nullopt},
      {"Xft.dpi:\t-96\n", std::nullopt},
      {"Xft.dpi:\t100000\n", std::nullopt},
      {"Xft.dpi:\n", std::nullopt},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(platform::XftDpiFromResources(r.resources), r.dpi) << r.resources;
  }
}

TEST(DisplayDpi, NoDisplayIsReportedNotGuessed) {
  const char* saved = std::getenv("DISPLAY");
  std::string keep = saved ? saved : "";
  // Points DISPLAY at a display that cannot be reached. The earlier value, or its absence, is
  // restored before any check runs.
  setenv("DISPLAY", ":unreachable.0", 1);
  platform::DisplayDpiProbe probe = platform::ProbeDisplayDpi();
  if (saved) {
    setenv("DISPLAY", keep.c_str(), 1);
  } else {
    unsetenv("DISPLAY");
  }
  EXPECT_FALSE(probe.displayReached);
  EXPECT_EQ(probe.xftDpi, std::nullopt);
}

}  // namespace
