// Where the hand viewer goes beside its table: plain geometry, no display.
#include "dialogs/hands/viewer_placement.h"

#include <gtest/gtest.h>

namespace {

TEST(PlaceViewerBeside, SidesAndWorkArea) {
  const wxRect screen(0, 0, 1600, 1000);
  // Fluxbox's toolbar along the bottom.
  const wxRect aboveToolbar(0, 0, 1600, 974);
  struct {
    const char* name;
    wxRect table;
    wxSize size;
    wxRect area;
    wxRect placed;
  } const cases[] = {
      {"fits right", {200, 100, 500, 350}, {400, 300}, screen, {700, 100, 400, 300}},
      {"fits left of a table at the right edge", {1200, 100, 400, 350}, {400, 300}, screen, {800, 100, 400, 300}},
      // Neither side fits: 22 px of the table covered on the right, 420 on the left.
      {"tall viewer covers less on the right", {120, 80, 960, 640}, {540, 900}, screen, {1058, 80, 540, 900}},
      {"taller viewer moved up on the right", {120, 80, 960, 640}, {542, 925}, screen, {1056, 73, 542, 925}},
      {"covers less on the left", {300, 100, 1100, 400}, {400, 300}, screen, {0, 100, 400, 300}},
      {"table at the bottom: right covers none", {200, 800, 500, 400}, {400, 300}, screen, {700, 698, 400, 300}},
      // Both sides cover nothing and the left one only moved up.
      {"equal cover goes left", {500, 800, 500, 150}, {400, 300}, screen, {100, 698, 400, 300}},
      {"bottom kept above the toolbar", {120, 80, 960, 640}, {540, 900}, aboveToolbar, {1058, 72, 540, 900}},
      {"larger than the area shrinks to it", {100, 100, 600, 400}, {2000, 1200}, screen, {0, 0, 1600, 1000}},
      {"second display", {2600, 100, 200, 300}, {400, 300}, {1600, 0, 1280, 1024}, {2200, 100, 400, 300}},
  };
  for (const auto& c : cases) EXPECT_EQ(PlaceViewerBeside(c.table, c.size, c.area), c.placed) << c.name;
}

}  // namespace
