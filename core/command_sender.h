#pragma once
// CommandSender: the HUD's commands to the tracker go through a queue and a
// thread of their own, so no thread that sends (the GUI thread above all)
// ever waits on the tracker's mutex. A tracker that stalls holding it only
// fills the queue; a command that finds the queue full is dropped and
// counted in the channel's overflow, exactly as if the channel were full.
//
//   CommandSender sender(send_channel);  sender.Start();
//   sender.Send(command);               // any thread, never waits on the tracker
//   sender.Stop();                      // delivers what is queued, then joins

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

class HudCommand;
class IpcBuffer;

class CommandSender {
 public:
  // Queued bytes at most: a few seconds of the busiest HUD, a fraction of a
  // channel's area.
  static constexpr size_t kQueueLimitBytes = 1u << 20;

  explicit CommandSender(IpcBuffer& channel);
  ~CommandSender();
  CommandSender(const CommandSender&) = delete;
  CommandSender& operator=(const CommandSender&) = delete;

  // Start the sending thread; false when it cannot be started.
  bool Start();
  // Deliver what is queued and end the thread. A tracker that keeps the
  // mutex for one lock slice meanwhile loses the rest: Stop never waits
  // longer than that on it.
  void Stop();

  // Queue one command (any thread), or append it at once when nothing is
  // queued and the channel's mutex is free without waiting. False when it
  // was dropped: the queue was full or the sender is stopped.
  bool Send(const HudCommand& command);

  // Commands dropped because the queue was full.
  uint64_t Dropped() const;

 private:
  void RunThread();
  void Run();
  // Append one record, retrying while the mutex is busy; false once stopping.
  bool Deliver(const std::vector<uint8_t>& record);

  IpcBuffer& channel_;
  std::thread thread_;
  mutable std::mutex lock_;
  std::condition_variable wake_;
  std::deque<std::vector<uint8_t>> queue_;
  size_t queuedBytes_ = 0;
  uint64_t dropped_ = 0;
  bool running_ = false;  // the thread runs (guarded by lock_, unlike thread_)
  bool stopping_ = false;
};
