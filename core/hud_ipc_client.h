#pragma once
// HudIpcClient: the HUD's end of the tracker link.
//
// It opens the two channels of the host mode (the HUD never creates them),
// runs the receive thread, which takes the tracker's commands out of the
// receive channel and dispatches each by its code, and queues the HUD's own
// commands for the sending thread (core/command_sender.h), so that no thread
// that sends ever waits on the tracker.
//
// The receive thread wakes at least every kHealthCheckInterval and checks
// both channels' objects and the tracker's processes: when the tracker has
// removed an object or cut one short, or every other process that holds the
// channels has ended (a killed tracker leaves its objects behind; see
// core/tracker_processes.h), it handles what the tracker wrote before (unless
// a channel was cut), logs why and emits the stop, as if the tracker had
// asked for it. A tracker that is stopped or stuck has not ended.
//
//   GUI thread:  HudIpcClient client;  client.StopSignal().connect(...);
//                client.OpenChannels();   ...   client.CloseChannels();
//   any thread:  client.SendCommand(command);
//
// Dispatch on the receive thread: 1 ping (answered at once with code 9),
// 2 option (ApplyTrackerOption), 3 stop (StopSignal emitted with
// GUI_SIGNAL_STOP), 4 to 8 the handlers registered in hud_command_handlers.h,
// anything else ignored. Every command leaves two entries in the thread trace.
//
// Channel base names: "av4_hud_client_ipc" (send) and "av4_hud_server_ipc"
// (receive) in host mode 0, the "bl3_" names in host mode 1. When the
// environment holds HUD_CHANNEL_PREFIX (1 to 200 letters, digits, '_', '-'
// or '.'), it is put before both names, so test runs can use channels of
// their own; a prefix outside that opens no channel at all.

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "core/ipc_buffer.h"
#include "core/receive_buffer.h"
#include "core/signal.h"
#include "core/tracker_processes.h"
#include "platform/ipc_result.h"

class CommandSender;
class HudCommand;
class worker_thread;

// Apply one option command (code 2; receive thread) by the table of tracker
// options (tracker_options.h). The value is read with the reader for the
// option's type, so a value of another type stores 0, false or an empty
// string. "Logging" starts the log with its path and the tracker's version.
// Unknown names change nothing.
void ApplyTrackerOption(const HudCommand& option);

enum gui_signal_e {
  GUI_SIGNAL_STOP = 0,
};

class HudIpcClient {
 public:
  HudIpcClient();
  // Call CloseChannels first; a receive thread still running is stopped
  // here rather than left using a dead client.
  ~HudIpcClient();
  HudIpcClient(const HudIpcClient&) = delete;
  HudIpcClient& operator=(const HudIpcClient&) = delete;

  // Open both channels of the current host mode, after HUD_CHANNEL_PREFIX,
  // and start the receive thread (GUI thread, once). False, logged, when a
  // channel is missing or refused, or the prefix is unusable (OpenError
  // then names "HUD_CHANNEL_PREFIX"); the program then ends.
  bool OpenChannels();
  // The same with explicit base names.
  bool OpenChannels(const std::string& send_base, const std::string& receive_base);
  // Why the last OpenChannels failed on a channel object: the object and
  // the reason, as logged (GUI thread). Empty (no object) after a success or
  // when a thread could not be started.
  const platform::IpcError& OpenError() const { return openError_; }
  // Stop and join the receive thread, then close both channels (GUI thread).
  void CloseChannels();

  // Queue a command for the send channel (any thread, never waits on the
  // tracker). A command that does not fit in the queue or the channel is
  // dropped and counted in the channel's overflow; nothing else is reported.
  void SendCommand(const HudCommand& command);

  // Longest time the receive thread goes without looking at the channels' objects.
  static constexpr std::chrono::milliseconds kHealthCheckInterval{250};

  // Emitted on the receive thread when the tracker asks the HUD to stop.
  Signal_1<gui_signal_e>& StopSignal() { return stop_signal_; }

  // The receive thread's body; ends when CloseChannels asks it to.
  void ReceiveLoop();
  // Handle one received command (receive thread).
  void thread_dispatch_command(HudCommand& command);
  void ReplyPing(const HudCommand& ping);
  void SetOption(const HudCommand& option);
  void EmitStop();
  // True when the tracker is gone: a channel object removed or cut short, or
  // its process ended; the reason is kept for the log.
  bool TrackerGone();
  // Finds the processes at the tracker's end of the channels (receive thread, at its start).
  void WatchTrackerProcesses();
  // Handle what is still waiting, then log why and emit the stop (unless
  // the tracker's own stop came first).
  void EndForLostTracker();
  // Take and dispatch what waits in the receive channel.
  void DispatchWaiting();

  // HUD_CHANNEL_PREFIX, which tests and demos set so that they never meet
  // the user's real tracker: its text; empty when the variable is unset;
  // nothing when it is set but unusable (empty, more than 200 characters, or
  // one that is not a letter A-Z or a-z, a digit, '_', '-' or '.'). Any thread.
  static std::optional<std::string> ChannelPrefix();
  // Why an unusable prefix is refused, in one sentence naming the variable
  // and the characters it may hold.
  static const char kUnusablePrefix[];
  // Base names of the current host mode after `prefix` (from ChannelPrefix).
  static std::string SendChannelName(const std::string& prefix);
  static std::string ReceiveChannelName(const std::string& prefix);

 private:
  std::atomic<bool> stop_{false};
  std::atomic<bool> stop_emitted_{false};
  Signal_1<gui_signal_e> stop_signal_;
  std::unique_ptr<IpcBuffer> send_;
  std::unique_ptr<IpcBuffer> receive_;
  std::unique_ptr<CommandSender> sender_;
  std::unique_ptr<worker_thread> thread_;
  ReceiveBuffer buffer_;
  platform::IpcError openError_;                           // GUI thread
  std::chrono::steady_clock::time_point nextHealthCheck_;  // receive thread only
  TrackerProcesses trackerProcesses_;                      // receive thread only
  std::string goneReason_;                                 // receive thread only
};
