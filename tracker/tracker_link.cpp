/*
 * Sets up the tracker's end of two shared-memory channels, sends commands to the HUD on one and
 * collects the HUD's commands from the other. Create registers every object name for cleanup,
 * optionally unlinks leftovers, then creates both buffers. Close undoes all of this and empties
 * the inbox. Received commands flow from Drain through the observer into a bounded inbox. Poll,
 * WaitFor, Next, WaitForCode and Ping add deadlines over that path, and a command that matches is
 * removed while others stay queued.
 */
#include "tracker/tracker_link.h"

#include <unistd.h>

#include <atomic>
#include <thread>

#include "core/hud_command_batch.h"
#include "platform/channel_names.h"
#include "platform/shared_memory_object.h"
#include "platform/termination_cleanup.h"
#include "tracker/command_builder.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string HostBase(bool second_host, const char* direction) {
  // Example: second_host false with "server" gives "av4_hud_server_ipc"; ForHostMode then puts the
  // prefix in front.
  return std::string(second_host ? "bl3" : "av4") + "_hud_" + direction + "_ipc";
}

}  // namespace

TrackerLinkConfig TrackerLinkConfig::ForHostMode(bool second_host, const std::string& prefix) {
  TrackerLinkConfig config;
  config.prefix = prefix;
  config.receive_base = prefix + HostBase(second_host, "server");
  config.send_base = prefix + HostBase(second_host, "client");
  return config;
}

TrackerLinkConfig TrackerLinkConfig::Unique(bool second_host) {
  static std::atomic<int> counter{0};
  // The pid keeps names apart across processes and the atomic counter keeps them apart across
  // links in one process, e.g. "hudtest1234_0_".
  std::string prefix = "hudtest" + std::to_string(getpid()) + "_" + std::to_string(counter.fetch_add(1)) + "_";
  return ForHostMode(second_host, prefix);
}

bool TrackerLink::Create(const TrackerLinkConfig& config, std::string* error) {
  // Closing first lets a link be created again, dropping the earlier channels and cleanup
  // registrations before new ones are made.
  Close();
  config_ = config;
  // Every name is registered for cleanup before any object is created, so whatever the creates
  // below leave behind is already covered.
  for (const std::string* base : {&config.receive_base, &config.send_base}) {
    platform::ChannelObjectNames names = platform::ChannelNamesFor(*base);
    for (const std::string* name : {&names.map, &names.mutex, &names.event}) {
      if (config.replace_stale) platform::SharedMemoryObject::Unlink(*name);
      cleanup_tickets_.push_back(platform::RegisterCleanupName(*name));
    }
  }
  if (!to_hud_.Create(config.receive_base, config.area_size)) {
    if (error) *error = to_hud_.LastError();
    // On failure both buffers are closed and every ticket is unregistered, so only config_ remains
    // from this call.
    Close();
    return false;
  }
  if (!from_hud_.Create(config.send_base, config.area_size)) {
    if (error) *error = from_hud_.LastError();
    Close();
    return false;
  }
  return true;
}

void TrackerLink::Close() {
  to_hud_.Close();
  from_hud_.Close();
  for (int ticket : cleanup_tickets_) platform::UnregisterCleanupName(ticket);
  cleanup_tickets_.clear();
  inbox_.clear();
}

bool TrackerLink::HudAttached() {
  auto receive = to_hud_.ReadHeader();
  auto send = from_hud_.ReadHeader();
  // A header that cannot be read counts as not attached; both channels must carry the bit.
  return receive && send && (receive->flags & IpcBuffer::kAttachedFlag) && (send->flags & IpcBuffer::kAttachedFlag);
}

bool TrackerLink::WaitForAttach(std::chrono::nanoseconds timeout, const std::function<bool()>& keep_waiting) {
  auto deadline = Clock::now() + timeout;
  // Each look takes and releases the mutexes; the sleep holds nothing.
  while (!HudAttached()) {
    if (Clock::now() >= deadline || (keep_waiting && !keep_waiting())) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

bool TrackerLink::Send(const HudCommand& command) { return to_hud_.Append(command); }

bool TrackerLink::SendOption(const std::string& name, const HudCommandArg& value) {
  return Send(OptionCommand(name, value));
}

size_t TrackerLink::Drain() {
  auto taken = from_hud_.TakeRecords(buffer_);
  // A failed take or an empty read returns 0 and leaves the inbox untouched.
  if (!taken || *taken == 0) return 0;
  size_t count = 0;
  DecodeHudCommands(
      buffer_.data(), buffer_.data() + *taken,
      [&](HudCommand& command) {
        if (observer_) observer_(command);
        // At kInboxLimit the oldest command is dropped so the newest always fits; the observer has
        // still seen every command.
        if (inbox_.size() >= kInboxLimit) inbox_.pop_front();
        inbox_.push_back(std::move(command));
        ++count;
      },
      "TrackerLink");
  return count;
}

size_t TrackerLink::Poll(std::chrono::nanoseconds timeout) {
  auto deadline = Clock::now() + timeout;
  for (;;) {
    size_t count = Drain();
    // Returns as soon as anything arrives, whatever its code; WaitFor loops to look for its match.
    if (count > 0) return count;
    auto left = deadline - Clock::now();
    if (left <= std::chrono::nanoseconds::zero()) return 0;
    // The wait's result is ignored; the next Drain decides whether anything came.
    from_hud_.WaitForRecordsFor(left);
  }
}

std::optional<HudCommand> TrackerLink::TakeFromInbox(const std::function<bool(const HudCommand&)>& match) {
  for (auto it = inbox_.begin(); it != inbox_.end(); ++it) {
    if (match(*it)) {
      HudCommand command = std::move(*it);
      // Only the first match is taken; later matches keep their order for later calls.
      inbox_.erase(it);
      return command;
    }
  }
  return std::nullopt;
}

std::optional<HudCommand> TrackerLink::Next(std::chrono::nanoseconds timeout) {
  return WaitFor([](const HudCommand&) { return true; }, timeout);
}

std::optional<HudCommand> TrackerLink::WaitForCode(int32_t code, std::chrono::nanoseconds timeout) {
  return WaitFor([code](const HudCommand& c) { return c.Code() == code; }, timeout);
}

std::optional<HudCommand> TrackerLink::WaitFor(const std::function<bool(const HudCommand&)>& match,
                                               std::chrono::nanoseconds timeout) {
  auto deadline = Clock::now() + timeout;
  for (;;) {
    // The inbox is searched before any wait, so commands drained by earlier calls are found at
    // once, even with a zero timeout.
    if (auto found = TakeFromInbox(match)) return found;
    auto left = deadline - Clock::now();
    if (left <= std::chrono::nanoseconds::zero()) return std::nullopt;
    Poll(left);
  }
}

std::optional<PingReply> TrackerLink::Ping(double token, const std::string& first, const std::string& second,
                                           std::chrono::nanoseconds timeout) {
  const HudCommand ping = MakeHudCommand(HUD_CMD_PING, token, first, second);
  // The clock starts before Send, so round_trip includes the append.
  auto start = Clock::now();
  if (!Send(ping)) return std::nullopt;
  auto reply = WaitFor(
      [token](const HudCommand& c) { return c.Code() == HUD_CMD_PING_REPLY && c.GetDoubleArg(0) == token; }, timeout);
  if (!reply) return std::nullopt;
  return PingReply{Clock::now() - start, std::move(*reply)};
}
