#pragma once
// TrackerLink: the tracker's end of both channels, for the stand-in program
// and for end-to-end tests.
//
// It creates the mutex, event and mapping of both channels (mode 0600) before
// the HUD starts, appends commands to the HUD's receive channel and takes the
// HUD's commands out of its send channel, exactly as the tracker does. The
// objects are unlinked when the link is destroyed, and also when the process
// is ended by SIGINT, SIGTERM or SIGHUP.
//
//   TrackerLink link;
//   if (!link.Create(TrackerLinkConfig::ForHostMode(false, prefix), &error)) ...
//   link.WaitForAttach(std::chrono::seconds(10));
//   link.Send(command);
//   auto reply = link.Ping(1.5, "a", "b", std::chrono::seconds(2));
//   auto moved = link.WaitForCode(HUD_CMD_ITEM_MOVED, std::chrono::seconds(2));
//
// Nothing here holds a channel mutex while it waits for the HUD. Not
// thread-safe: use one link from one thread.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/hud_command.h"
#include "core/ipc_buffer.h"
#include "core/receive_buffer.h"

struct TrackerLinkConfig {
  // Record area of each channel, header included: 4 MiB.
  static constexpr uint32_t kDefaultAreaSize = 4u << 20;

  std::string receive_base;  // tracker to HUD, e.g. "av4_hud_server_ipc"
  std::string send_base;     // HUD to tracker, e.g. "av4_hud_client_ipc"
  uint32_t area_size = kDefaultAreaSize;
  // Remove objects of the same names left behind by a tracker that was
  // killed, instead of failing.
  bool replace_stale = false;

  // The base names the HUD opens in a host mode (false: host mode 0,
  // "av4_"; true: host mode 1, "bl3_"), after `prefix`. A HUD started
  // with HUD_CHANNEL_PREFIX=prefix in its environment opens these.
  static TrackerLinkConfig ForHostMode(bool second_host, const std::string& prefix = "");
  // Host-mode names after a prefix no other process or link uses
  // ("hudtest<pid>_<n>_"), for tests that run side by side.
  static TrackerLinkConfig Unique(bool second_host = false);

  // The prefix part of the names (empty for the real names).
  std::string prefix;
};

// One answered ping.
struct PingReply {
  std::chrono::nanoseconds round_trip{0};
  HudCommand reply;  // code 9
};

class TrackerLink {
 public:
  // Received commands kept for WaitForCode and Next; older ones are dropped first.
  static constexpr size_t kInboxLimit = 100000;

  TrackerLink() = default;
  ~TrackerLink() { Close(); }
  TrackerLink(const TrackerLink&) = delete;
  TrackerLink& operator=(const TrackerLink&) = delete;

  // Create both channels. False, with the reason in `error`, when an
  // object cannot be created (for example because the names are in use).
  bool Create(const TrackerLinkConfig& config, std::string* error);
  // Unlink and close everything.
  void Close();
  const TrackerLinkConfig& config() const { return config_; }

  // Both channels carry the HUD's attach flag (flags bit 0).
  bool HudAttached();
  // Poll HudAttached every few milliseconds until it holds, `timeout`
  // passes, or `keep_waiting` (when given) returns false.
  bool WaitForAttach(std::chrono::nanoseconds timeout, const std::function<bool()>& keep_waiting = nullptr);

  // Append a command to the HUD's receive channel; false when it did not
  // fit and was dropped (counted in that channel's overflow).
  bool Send(const HudCommand& command);
  bool SendStop() { return Send(HudCommand(HUD_CMD_STOP)); }
  bool SendOption(const std::string& name, const HudCommandArg& value);

  // Take the HUD's waiting commands into the inbox, waiting up to
  // `timeout` for the first. Returns how many arrived.
  size_t Poll(std::chrono::nanoseconds timeout);
  // The oldest command in the inbox, waiting up to `timeout` for one.
  std::optional<HudCommand> Next(std::chrono::nanoseconds timeout);
  // The oldest command with this code, waiting up to `timeout` for one;
  // other commands stay in the inbox.
  std::optional<HudCommand> WaitForCode(int32_t code, std::chrono::nanoseconds timeout);
  // Send a ping (code 1: token, first, second) and wait for the code-9
  // reply that echoes `token`; nothing when none came in time.
  std::optional<PingReply> Ping(double token, const std::string& first, const std::string& second,
                                std::chrono::nanoseconds timeout);

  const std::deque<HudCommand>& inbox() const { return inbox_; }
  void ClearInbox() { inbox_.clear(); }
  // Called with every command as it is taken from the send channel.
  void SetObserver(std::function<void(const HudCommand&)> observer) { observer_ = std::move(observer); }

  // Headers, read under each channel's mutex.
  std::optional<IpcHeaderSnapshot> ReceiveChannelHeader() { return to_hud_.ReadHeader(); }
  std::optional<IpcHeaderSnapshot> SendChannelHeader() { return from_hud_.ReadHeader(); }

 private:
  size_t Drain();
  std::optional<HudCommand> WaitFor(const std::function<bool(const HudCommand&)>& match,
                                    std::chrono::nanoseconds timeout);
  std::optional<HudCommand> TakeFromInbox(const std::function<bool(const HudCommand&)>& match);

  TrackerLinkConfig config_;
  IpcBuffer to_hud_;
  IpcBuffer from_hud_;
  ReceiveBuffer buffer_;
  std::deque<HudCommand> inbox_;
  std::function<void(const HudCommand&)> observer_;
  std::vector<int> cleanup_tickets_;
};
