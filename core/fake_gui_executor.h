#pragma once
// The GUI-thread hand-off without an event loop, for tests and benches:
// while it lives it takes every executor posted with PostGuiExecutor, and
// RunAll runs them in posting order on the calling thread, which plays the
// GUI thread. Executors still queued when it goes are deleted unrun, as the
// real queue does with events that were never processed. Posting is
// thread-safe; RunAll must not race another RunAll.

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "core/gui_thread_executor.h"
#include "core/signal.h"

class FakeGuiExecutor {
 public:
  FakeGuiExecutor();
  ~FakeGuiExecutor();
  FakeGuiExecutor(const FakeGuiExecutor&) = delete;
  FakeGuiExecutor& operator=(const FakeGuiExecutor&) = delete;

  // Runs what was posted so far; work those executors post waits for the
  // next call, as it would wait for the next turn of the event loop.
  void RunAll();
  // Executors posted and not yet run.
  size_t Pending();

 private:
  Connection connection_;
  std::mutex lock_;
  std::vector<std::unique_ptr<GuiThreadExecutor>> pending_;
};
