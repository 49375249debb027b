/*
 * Checks the image path helpers. SplitOpacitySuffix splits a trailing opacity suffix off a name,
 * NormalizeImagePath turns backslashes into slashes and resolves doubled slashes, '.' and '..',
 * and IsInsideFolder decides whether a path lies within a folder.
 */
#include "core/image_path.h"

#include <gtest/gtest.h>

namespace {

TEST(ImagePath, OnlyATrailingNumberIsAnOpacitySuffix) {
  struct Row {
    const char* name;
    const char* path;
    const char* suffix;
    double percent;
  };
  // Only a colon at the very end followed by a plain non-negative number with at most one dot is
  // split off. A colon inside the path, as after a drive letter or in a folder name, stays part of
  // it, and so do an empty, signed, spaced or doubly dotted tail.
  const Row rows[] = {
      {"Icons/a.png", "Icons/a.png", "", 0},
      {"Icons/a.png:40", "Icons/a.png", ":40", 40},
      {"Icons/a.png:12.5", "Icons/a.png", ":12.5", 12.5},
      {"Icons/a.png:0", "Icons/a.png", ":0", 0},
      {"Icons/a.png:250", "Icons/a.png", ":250", 250},
      {"C:/Images/a.png", "C:/Images/a.png", "", 0},
      {"C:/Images/a.png:40", "C:/Images/a.png", ":40", 40},
      {"/data/my:folder/a.png", "/data/my:folder/a.png", "", 0},
      {"/data/v:2/a.png", "/data/v:2/a.png", "", 0},
      {"Icons/a.png:", "Icons/a.png:", "", 0},
      {"Icons/a.png:x", "Icons/a.png:x", "", 0},
      {"Icons/a.png:-5", "Icons/a.png:-5", "", 0},
      {"Icons/a.png:1.2.3", "Icons/a.png:1.2.3", "", 0},
      {"Icons/a.png: 40", "Icons/a.png: 40", "", 0},
  };
  for (const Row& r : rows) {
    OpacitySuffix s = SplitOpacitySuffix(r.name);
    EXPECT_EQ(s.path, r.path) << r.name;
    EXPECT_EQ(s.suffix, r.suffix) << r.name;
    EXPECT_DOUBLE_EQ(s.percent, r.percent) << r.name;
  }
}

TEST(ImagePath, NormalizesSeparatorsDotsAndClimbs) {
  struct Row {
    const char* in;
    const char* out;
  };
  // Climbing above the root stops at '/', while a relative path keeps its leftover '..'. A
  // trailing slash is dropped except on the root itself.
  const Row rows[] = {
      {"/data/Images/Icons/a.png", "/data/Images/Icons/a.png"},
      {"/data/Images\\Icons\\a.png", "/data/Images/Icons/a.png"},
      {"/home/u/Ardentview 4//Data/Images/a.png", "/home/u/Ardentview 4/Data/Images/a.png"},
      {"/data/./Images/../Themes/x.png", "/data/Themes/x.png"},
      {"/data/Images/../../etc/passwd", "/etc/passwd"},
      {"/../../x", "/x"},
      {"/data/", "/data"},
      {"a/../../b", "../b"},
      {"/", "/"},
  };
  for (const Row& r : rows) EXPECT_EQ(NormalizeImagePath(r.in), r.out) << r.in;
}

TEST(ImagePath, InsideFolderIsDecidedByWholeFolderNames) {
  EXPECT_TRUE(IsInsideFolder("/data/Images/a.png", "/data"));
  EXPECT_TRUE(IsInsideFolder("/data", "/data"));
  // Whole folder names are compared, so /database is not inside /data; an empty folder and
  // relative paths never count as inside.
  EXPECT_FALSE(IsInsideFolder("/database/a.png", "/data"));
  EXPECT_FALSE(IsInsideFolder("/etc/passwd", "/data"));
  EXPECT_FALSE(IsInsideFolder("/data/a.png", ""));
  EXPECT_FALSE(IsInsideFolder("data/a.png", "data"));
}

}  // namespace
