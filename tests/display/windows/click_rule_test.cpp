/*
 * Drives ClickRule through scripted left-button stories of presses, releases and timer polls, and
 * compares the mouse records it queues with the expected list. The cases show the rule's timing: a
 * release within 200 ms of its press holds its click until a poll at release time plus 200 ms, and
 * a slower release, or one stamped earlier than its press, clicks at once. A second quick click
 * while the first still waits turns the pair into one double click. Separate tests read the
 * timer's due time and check that Reset drops a waiting click.
 */
#include "display/windows/click_rule.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

// A step of a left-button story: press, release or a look at the timer.
struct Step {
  enum { Press, Release, Poll } what;
  // Milliseconds on the rule's clock; x, y and control are used only by a Release step.
  int64_t ms;
  int x = 0, y = 0, control = 0;
};

// Feeds the steps in order and collects every record a Release or Poll hands back; Press never
// yields one, so the output holds only finished clicks.
std::vector<MouseEventRecord> Play(ClickRule& rule, const std::vector<Step>& steps) {
  std::vector<MouseEventRecord> out;
  for (const Step& s : steps) {
    switch (s.what) {
      case Step::Press: rule.Press(s.ms); break;
      case Step::Release:
        if (auto r = rule.Release(s.x, s.y, s.control, s.ms).record) out.push_back(*r);
        break;
      case Step::Poll:
        if (auto r = rule.Poll(s.ms)) out.push_back(*r);
        break;
    }
  }
  return out;
}

struct ClickCase {
  const char* name;
  std::vector<Step> steps;
  std::vector<MouseEventRecord> expected;
};

void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

class ClickRuleCases : public testing::TestWithParam<ClickCase> {};

TEST_P(ClickRuleCases, QueuesTheRightRecords) {
  ClickRule rule;
  EXPECT_EQ(Play(rule, GetParam().steps), GetParam().expected);
  // Every story must end with nothing left waiting on the timer.
  EXPECT_FALSE(rule.Pending());
}

// Press, release and timer arithmetic must stay in 64 bits: a release at kBig + 100 has to fall
// due at exactly kBig + 300.
constexpr int64_t kBig = 5'000'000'000;  // beyond 32 bits

INSTANTIATE_TEST_SUITE_P(
    Clicks, ClickRuleCases,
    testing::Values(
        ClickCase{"QuickAt200WaitsForTimer",
                  {{Step::Press, 0}, {Step::Release, 200, 5, 6, 1}, {Step::Poll, 399}, {Step::Poll, 400}},
                  {{kMouseClick, 5, 6, 1}}},
        ClickCase{"SlowAt201ClicksAtOnce", {{Step::Press, 0}, {Step::Release, 201, 7, 8}}, {{kMouseClick, 7, 8, 0}}},
        ClickCase{"TwoQuickClicksMakeOneDoubleClick",
                  {{Step::Press, 0},
                   {Step::Release, 50, 1, 1},
                   {Step::Press, 150},
                   {Step::Release, 200, 2, 2},
                   {Step::Poll, 1000}},
                  {{kMouseDoubleClick, 2, 2, 0}}},
        ClickCase{"SlowReleaseDropsTheWaitingClick",
                  {{Step::Press, 0},
                   {Step::Release, 10, 1, 1},
                   {Step::Press, 100},
                   {Step::Release, 400, 3, 3},
                   {Step::Poll, 1000}},
                  {{kMouseClick, 3, 3, 0}}},
        ClickCase{"ThirdQuickClickStartsAgain",
                  {{Step::Press, 0},
                   {Step::Release, 10},
                   {Step::Press, 20},
                   {Step::Release, 30},
                   {Step::Press, 40},
                   {Step::Release, 50, 9, 9},
                   {Step::Poll, 250}},
                  {{kMouseDoubleClick, 0, 0, 0}, {kMouseClick, 9, 9, 0}}},
        ClickCase{"ClockBackwardsIsSlow", {{Step::Press, 500}, {Step::Release, 400, 1, 2}}, {{kMouseClick, 1, 2, 0}}},
        ClickCase{"SixtyFourBitTimes",
                  {{Step::Press, kBig},
                   {Step::Release, kBig + 100, 4, 4},
                   {Step::Poll, kBig + 299},
                   {Step::Poll, kBig + 300}},
                  {{kMouseClick, 4, 4, 0}}}),
    [](const testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

TEST(ClickRule, ReportsTheTimer) {
  ClickRule rule;
  rule.Press(1000);
  // Released 100 ms after the press, the click waits and the timer falls due 200 ms after the
  // release, at 1300.
  EXPECT_TRUE(rule.Release(0, 0, 0, 1100).timerStarted);
  ASSERT_TRUE(rule.TimerDue());
  EXPECT_EQ(*rule.TimerDue(), 1300);
  EXPECT_FALSE(rule.Release(0, 0, 0, 1150).timerStarted);  // the double click
  EXPECT_FALSE(rule.TimerDue());
}

TEST(ClickRule, ResetForgetsTheWaitingClick) {
  ClickRule rule;
  rule.Press(0);
  rule.Release(1, 1, 0, 10);
  rule.Reset();
  // Even far past the old due time the poll finds no click to hand out.
  EXPECT_FALSE(rule.Poll(10'000));
  // The next quick click is a first click again, not the second of a pair.
  rule.Press(20);
  EXPECT_FALSE(rule.Release(1, 1, 0, 30).record);
}

}  // namespace
