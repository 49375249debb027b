#include "display/windows/tooltip_timeline.h"

#include <gtest/gtest.h>

namespace {

using Action = TooltipTimeline::Action;

// Every tick the tests move the pointer or not; over says whether it lies on
// the item that gave the text.
TEST(TooltipTimeline, ShowsAtTheFirstTickAfter750ms) {
  TooltipTimeline t;
  EXPECT_EQ(t.OnHover("VPIP 23", 1000), Action::None);
  EXPECT_EQ(t.Step({5, 5}, true, 1033), Action::None);
  EXPECT_EQ(t.OnHover("VPIP 23", 1040), Action::None);  // same text: the delay runs on
  EXPECT_EQ(t.Step({6, 5}, true, 1749), Action::None);
  EXPECT_EQ(t.Step({6, 5}, true, 1782), Action::Show);
  EXPECT_TRUE(t.Visible());
  EXPECT_EQ(t.Step({6, 5}, true, 1815), Action::None);  // shown once
}

TEST(TooltipTimeline, PointerThatLeftInTimeGetsNone) {
  TooltipTimeline t;
  t.OnHover("A", 0);
  EXPECT_EQ(t.Step({50, 50}, false, 760), Action::None);
  EXPECT_FALSE(t.Visible());
  // Next move over no tooltip area drops the text.
  EXPECT_EQ(t.Step({60, 50}, false, 793), Action::Hide);
  EXPECT_TRUE(t.Text().empty());
}

TEST(TooltipTimeline, AnotherTextReplacesAShownTooltipAtOnce) {
  TooltipTimeline t;
  t.OnHover("A", 0);
  ASSERT_EQ(t.Step({1, 1}, true, 750), Action::Show);
  EXPECT_EQ(t.OnHover("B", 1000), Action::Hide);
  EXPECT_FALSE(t.Visible());
  EXPECT_EQ(t.Step({2, 1}, true, 1000), Action::Show);
  EXPECT_EQ(t.Text(), "B");
}

TEST(TooltipTimeline, ComingBackAfterANoTooltipAreaStartsANewDelay) {
  TooltipTimeline t;
  t.OnHover("A", 0);
  ASSERT_EQ(t.Step({1, 1}, true, 750), Action::Show);
  EXPECT_EQ(t.Step({300, 1}, false, 783), Action::Hide);  // moved, no tooltip area
  EXPECT_EQ(t.OnHover("A", 2000), Action::None);
  EXPECT_EQ(t.Step({1, 1}, true, 2749), Action::None);
  EXPECT_EQ(t.Step({1, 1}, true, 2750), Action::Show);
}

TEST(TooltipTimeline, ResterKeepsItsTooltip) {
  TooltipTimeline t;
  t.OnHover("A", 0);
  ASSERT_EQ(t.Step({1, 1}, true, 750), Action::Show);
  // No move events while the pointer rests: the tooltip stays.
  for (int64_t now = 783; now < 3000; now += 33) EXPECT_EQ(t.Step({1, 1}, true, now), Action::None);
  EXPECT_TRUE(t.Visible());
}

TEST(TooltipTimeline, WithoutTextTicksDoNothing) {
  TooltipTimeline t;
  EXPECT_EQ(t.Step({1, 1}, false, 0), Action::None);
  EXPECT_EQ(t.Step({9, 9}, true, 10'000'000'000), Action::None);
}

TEST(TooltipTimeline, ClearForgetsAll) {
  TooltipTimeline t;
  t.OnHover("A", 0);
  t.Clear();
  EXPECT_EQ(t.Step({1, 1}, true, 800), Action::None);
  EXPECT_FALSE(t.Due());
}

}  // namespace
