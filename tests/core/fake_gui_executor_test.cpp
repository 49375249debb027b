#include "core/fake_gui_executor.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Record {
  std::vector<int> ran;
  int deleted = 0;
};

// Runs, records itself and, when asked, posts a follower.
class Step : public GuiThreadExecutor {
 public:
  Step(Record& record, int id, int follower = 0) : record_(record), id_(id), follower_(follower) {}
  ~Step() override { ++record_.deleted; }
  void Execute() override {
    record_.ran.push_back(id_);
    if (follower_) PostGuiExecutor(new Step(record_, follower_));
  }

 private:
  Record& record_;
  int id_;
  int follower_;
};

TEST(FakeGuiExecutor, RunsPostedWorkLaterInPostingOrderAndDropsWhatIsLeftUnrun) {
  Record record;
  {
    FakeGuiExecutor gui;
    PostGuiExecutor(new Step(record, 1, 3));
    PostGuiExecutor(new Step(record, 2));
    EXPECT_TRUE(record.ran.empty()) << "posting never runs the work";
    EXPECT_EQ(gui.Pending(), 2u);
    gui.RunAll();
    EXPECT_EQ(record.ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(record.deleted, 2);
    EXPECT_EQ(gui.Pending(), 1u) << "work posted while running waits for the next turn";
    PostGuiExecutor(new Step(record, 4));
  }
  EXPECT_EQ(record.ran, (std::vector<int>{1, 2}));
  EXPECT_EQ(record.deleted, 4);
  PostGuiExecutor(new Step(record, 5));  // nobody takes it any more
  EXPECT_EQ(record.deleted, 5);
}

// An executor has one owner: with two hand-offs connected (a test's fake over
// a program's queue), the newest takes it alone, and the older one again once
// the newest goes.
TEST(FakeGuiExecutor, TheNewestHandOffAloneTakesEachExecutor) {
  Record record;
  {
    FakeGuiExecutor older;
    {
      FakeGuiExecutor newest;
      PostGuiExecutor(new Step(record, 1));
      EXPECT_EQ(newest.Pending(), 1u);
      EXPECT_EQ(older.Pending(), 0u);
    }
    EXPECT_EQ(record.deleted, 1);
    PostGuiExecutor(new Step(record, 2));
    EXPECT_EQ(older.Pending(), 1u);
    older.RunAll();
  }
  EXPECT_EQ(record.ran, std::vector<int>{2});
  EXPECT_EQ(record.deleted, 2);
}

}  // namespace
