#include "core/command_sender.h"

#include <system_error>

#include "core/crash_handler.h"
#include "core/hud_command.h"
#include "core/ipc_buffer.h"

CommandSender::CommandSender(IpcBuffer& channel) : channel_(channel) {}

CommandSender::~CommandSender() { Stop(); }

bool CommandSender::Start() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    stopping_ = false;
  }
  try {
    // A standard thread: two library threads started side by side race in
    // the library's own bookkeeping.
    thread_ = std::thread(&CommandSender::RunThread, this);
  } catch (const std::system_error&) {
    return false;
  }
  std::lock_guard<std::mutex> hold(lock_);
  running_ = true;
  return true;
}

void CommandSender::Stop() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  std::lock_guard<std::mutex> hold(lock_);
  running_ = false;
  queue_.clear();
  queuedBytes_ = 0;
}

bool CommandSender::Send(const HudCommand& command) {
  const uint32_t length = command.Size();
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (running_ && !stopping_ && queuedBytes_ + length <= kQueueLimitBytes) {
      std::vector<uint8_t> record(length);
      command.Serialize(record.data());
      // Nothing queued or on its way and the channel free at once: append
      // here, without the hand-off to the thread (a ping's answer is timed
      // by the tracker). Order holds: nothing older is still to be written.
      if (queuedBytes_ == 0 && channel_.TryAppendRecord(record.data(), length) != IpcBuffer::AppendResult::kBusy)
        return true;
      queue_.push_back(std::move(record));
      queuedBytes_ += length;
      wake_.notify_one();
      return true;
    }
    ++dropped_;
  }
  channel_.NoteDropped(length);
  return false;
}

uint64_t CommandSender::Dropped() const {
  std::lock_guard<std::mutex> hold(lock_);
  return dropped_;
}

void CommandSender::RunThread() {
  InstallThreadCrashGuard();
  // A thread that dies of an exception would leave the HUD mute; end it
  // with a crash report instead.
  try {
    Run();
  } catch (...) {
    AbortOnUnhandledException("send thread");
  }
}

void CommandSender::Run() {
  std::deque<std::vector<uint8_t>> batch;
  for (;;) {
    {
      std::unique_lock<std::mutex> hold(lock_);
      wake_.wait(hold, [this] { return stopping_ || !queue_.empty(); });
      // Stopping: what was sent before still goes out, unless the tracker stalls.
      if (queue_.empty()) return;
      batch.swap(queue_);
    }
    for (const std::vector<uint8_t>& record : batch) {
      if (!Deliver(record)) return;
      std::lock_guard<std::mutex> hold(lock_);
      queuedBytes_ -= record.size();
    }
    batch.clear();
  }
}

bool CommandSender::Deliver(const std::vector<uint8_t>& record) {
  for (;;) {
    switch (channel_.AppendRecord(record.data(), static_cast<uint32_t>(record.size()))) {
      case IpcBuffer::AppendResult::kBusy: break;  // the tracker holds the mutex: look again
      default: return true;                        // written, or dropped and counted, or a dead channel
    }
    // A tracker that stalls while we stop loses the rest rather than
    // holding up the end of the program.
    std::lock_guard<std::mutex> hold(lock_);
    if (stopping_) return false;
  }
}
