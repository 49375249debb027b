#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include <wx/app.h>

#include "core/global_signals.h"
#include "core/gui_thread_executor.h"
#include "support/wx_start.h"

namespace {

struct Record {
  std::mutex lock;
  std::vector<int> ran;
  int deleted = 0;
};

class Step : public GuiThreadExecutor {
 public:
  Step(Record* record, int id) : record_(record), id_(id) {}
  ~Step() override {
    std::lock_guard<std::mutex> guard(record_->lock);
    ++record_->deleted;
  }
  void Execute() override {
    std::lock_guard<std::mutex> guard(record_->lock);
    record_->ran.push_back(id_);
  }

 private:
  Record* record_;
  int id_;
};

// A wx library instance (no display) and an event handler standing in for
// the main frame.
class GuiExecutorFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    handler_ = std::make_unique<wxEvtHandler>();
    handler_->Bind(HUD_EVT_EXECUTE, &RunGuiExecutorEvent);
    connection_ = ConnectGuiExecutorQueue(handler_.get());
  }
  void TearDown() override {
    connection_.release();
    handler_.reset();
  }
  // The GUI thread's event loop: one pending event per call.
  void RunPending() {
    while (wxAppConsole::GetInstance()->HasPendingEvents()) wxAppConsole::GetInstance()->ProcessPendingEvents();
  }
  const bool wxStarted_ = wxtest::StartWxLibrary();  // before the objects that need the library
  Record record_;                                    // outlives the handler and its pending events
  std::unique_ptr<wxEvtHandler> handler_;
  Connection connection_;
};

using GuiExecutor = GuiExecutorFixture;
using GuiExecutorThreaded = GuiExecutorFixture;

}  // namespace

TEST_F(GuiExecutor, RunsLaterFromTheEventLoopNotInsideThePost) {
  ASSERT_TRUE(wxStarted_);
  Record& record = record_;
  PostGuiExecutor(new Step(&record, 1));
  EXPECT_TRUE(record.ran.empty());
  RunPending();
  EXPECT_EQ(record.ran, std::vector<int>{1});
  EXPECT_EQ(record.deleted, 1);
  RunPending();
  EXPECT_EQ(record.ran.size(), 1u);
}

TEST_F(GuiExecutor, UnprocessedEventDeletesItsExecutor) {
  Record& record = record_;
  PostGuiExecutor(new Step(&record, 1));
  PostGuiExecutor(new Step(&record, 2));
  connection_.release();
  handler_.reset();  // the queue dies with its pending events
  EXPECT_TRUE(record.ran.empty());
  EXPECT_EQ(record.deleted, 2);
}

TEST_F(GuiExecutor, PostWithoutSlotDeletesExecutor) {
  connection_.release();
  Record& record = record_;
  PostGuiExecutor(new Step(&record, 1));
  EXPECT_TRUE(record.ran.empty());
  EXPECT_EQ(record.deleted, 1);
}

// A window's result posted from a worker reaches the window while it lives,
// and is dropped, untouched, once it was destroyed before the call ran.
TEST_F(GuiExecutorThreaded, PostGuiCallFromAWorkerReachesALiveTargetAndDropsAGoneOne) {
  struct Target {
    std::vector<int> got;
    std::shared_ptr<Target> lifetime = LifetimeOf(this);
  };
  auto live = std::make_unique<Target>();
  auto gone = std::make_unique<Target>();
  int ranOnGone = 0;
  std::thread([&] {
    PostGuiCall(std::weak_ptr<Target>(live->lifetime), [](Target& t) { t.got.push_back(1); });
    PostGuiCall(std::weak_ptr<Target>(gone->lifetime), [&ranOnGone](Target&) { ++ranOnGone; });
  }).join();
  EXPECT_TRUE(live->got.empty()) << "ran inside the post";
  gone.reset();
  RunPending();
  EXPECT_EQ(live->got, std::vector<int>{1});
  EXPECT_EQ(ranOnGone, 0) << "a call reached a destroyed target";
}

TEST_F(GuiExecutorThreaded, EachThreadsExecutorsRunInPostingOrder) {
  Record& record = record_;
  std::vector<std::thread> posters;
  for (int t = 0; t < 2; ++t)
    posters.emplace_back([&record, t] {
      for (int i = 0; i < 200; ++i) PostGuiExecutor(new Step(&record, t * 1000 + i));
    });
  for (std::thread& t : posters) t.join();
  RunPending();
  std::vector<int> next = {0, 1000};
  for (int id : record.ran) {
    const int t = id / 1000;
    EXPECT_EQ(id, next[t]++);
  }
  EXPECT_EQ(record.ran.size(), 400u);
  EXPECT_EQ(record.deleted, 400);
}
