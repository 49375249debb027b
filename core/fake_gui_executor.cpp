/*
 * Queues each executor that GuiExecutorSignal delivers while the fake lives, guarded by a mutex.
 */
#include "core/fake_gui_executor.h"

#include "core/global_signals.h"

FakeGuiExecutor::FakeGuiExecutor() {
  connection_ = GuiExecutorSignal.connect([this](GuiThreadExecutor* executor) {
    std::lock_guard<std::mutex> lock(lock_);
    pending_.emplace_back(executor);
  });
}

FakeGuiExecutor::~FakeGuiExecutor() { connection_.release(); }

void FakeGuiExecutor::RunAll() {
  std::vector<std::unique_ptr<GuiThreadExecutor>> work;
  {
    std::lock_guard<std::mutex> lock(lock_);
    // Swapping the queue out lets Execute run without the lock, so an executor that posts cannot
    // deadlock.
    work.swap(pending_);
  }
  for (auto& executor : work) executor->Execute();
}

size_t FakeGuiExecutor::Pending() {
  std::lock_guard<std::mutex> lock(lock_);
  return pending_.size();
}
