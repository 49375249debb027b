#include "core/hud_ipc_client.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "core/command_sender.h"
#include "core/crash_handler.h"
#include "core/hud_command.h"
#include "core/hud_command_batch.h"
#include "core/hud_command_handlers.h"
#include "core/log.h"
#include "core/process_clock.h"
#include "core/thread_log.h"
#include "core/tracker_options.h"
#include "core/worker_thread.h"

namespace {

const char kCategory[] = "HudIpcClient";

void RunReceiveLoop(void* client) { static_cast<HudIpcClient*>(client)->ReceiveLoop(); }

}  // namespace

HudIpcClient::HudIpcClient() = default;

HudIpcClient::~HudIpcClient() {
  // A receive thread left running would go on using this object.
  if (thread_) CloseChannels();
}

const char HudIpcClient::kUnusablePrefix[] =
    "HUD_CHANNEL_PREFIX must be 1 to 200 letters (A-Z, a-z), digits, '_', '-' or '.'; no channel was opened";

std::optional<std::string> HudIpcClient::ChannelPrefix() {
  const char* prefix = std::getenv("HUD_CHANNEL_PREFIX");
  if (prefix == nullptr) return std::string();
  const std::string_view text = prefix;
  const bool usable = !text.empty() && text.size() <= 200 && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
  });
  if (!usable) return std::nullopt;
  return std::string(text);
}

std::string HudIpcClient::SendChannelName(const std::string& prefix) {
  return prefix + (IsSecondHost() ? "bl3_hud_client_ipc" : "av4_hud_client_ipc");
}

std::string HudIpcClient::ReceiveChannelName(const std::string& prefix) {
  return prefix + (IsSecondHost() ? "bl3_hud_server_ipc" : "av4_hud_server_ipc");
}

bool HudIpcClient::OpenChannels() {
  // An unusable prefix never falls back to the plain names: those are the
  // user's real tracker's, which a test or a demo must not meet.
  const std::optional<std::string> prefix = ChannelPrefix();
  if (!prefix) {
    openError_ = {platform::IpcError::Kind::kInvalid, 0, kUnusablePrefix, "HUD_CHANNEL_PREFIX"};
    Log(kCategory, wxString("(Error): ") + kUnusablePrefix);
    return false;
  }
  return OpenChannels(SendChannelName(*prefix), ReceiveChannelName(*prefix));
}

bool HudIpcClient::OpenChannels(const std::string& send_base, const std::string& receive_base) {
  // The log only: the program says in one plain line on standard error
  // why it cannot start (app/connection_failure.h). IpcBuffer::Open has
  // logged the reason already.
  auto fail = [this](const IpcBuffer& channel, const char* message) {
    openError_ = channel.OpenError();
    Log(kCategory, message);
    return false;
  };
  openError_ = {};
  send_ = std::make_unique<IpcBuffer>();
  if (!send_->Open(send_base)) return fail(*send_, "(Error): unable to create send buffer");
  receive_ = std::make_unique<IpcBuffer>();
  if (!receive_->Open(receive_base)) return fail(*receive_, "(Error): unable to create receive buffer");
  sender_ = std::make_unique<CommandSender>(*send_);
  if (!sender_->Start()) {
    Log(kCategory, "(Error): unable to start the send thread");
    sender_.reset();
    return false;
  }
  stop_.store(false);
  stop_emitted_.store(false);
  thread_ = std::make_unique<worker_thread>(&RunReceiveLoop, this);
  if (!thread_->started()) {
    // Nothing would ever read the tracker's commands.
    Log(kCategory, "(Error): unable to start the receive thread");
    thread_.reset();
    return false;
  }
  return true;
}

void HudIpcClient::CloseChannels() {
  stop_.store(true);
  if (receive_) receive_->Signal();
  if (thread_) {
    thread_->Wait();
    thread_.reset();
  }
  // The receive thread answered pings through the sender: it goes after it.
  if (sender_) sender_->Stop();
  sender_.reset();
  receive_.reset();
  send_.reset();
}

void HudIpcClient::SendCommand(const HudCommand& command) {
  if (sender_) sender_->Send(command);
}

bool HudIpcClient::TrackerGone() {
  // Every channel access checks what it touches; the full look at all six
  // objects is needed only now and then, and at once after a lost access.
  const auto now = std::chrono::steady_clock::now();
  if (!receive_->IsLost() && !send_->IsLost() && now < nextHealthCheck_) return false;
  nextHealthCheck_ = now + kHealthCheckInterval;
  const bool receiveIntact = receive_->CheckIntact();
  const bool sendIntact = send_->CheckIntact();
  if (!receiveIntact || !sendIntact) {
    goneReason_ = receiveIntact ? send_->LostReason() : receive_->LostReason();
    return true;
  }
  return trackerProcesses_.Gone(now, &goneReason_);
}

void HudIpcClient::WatchTrackerProcesses() {
  trackerProcesses_.Watch({send_->ObjectIdentities(), receive_->ObjectIdentities()});
}

void HudIpcClient::EndForLostTracker() {
  // What the tracker wrote before it went is still handled (its stop among
  // it, perhaps), unless it cut the channel short.
  DispatchWaiting();
  if (stop_emitted_.load()) return;
  Log(kCategory, "(Error): the tracker is gone (" + wxString::FromUTF8(goneReason_) + "); shutting down");
  EmitStop();
}

void HudIpcClient::DispatchWaiting() {
  auto taken = receive_->TakeRecords(buffer_);
  if (taken && *taken > 0) {
    // Decoded outside the channel's mutex: the tracker may append
    // while this batch is being handled.
    DecodeHudCommands(buffer_.data(), buffer_.data() + *taken,
                      [this](HudCommand& command) { thread_dispatch_command(command); });
  }
}

void HudIpcClient::ReceiveLoop() {
  InstallThreadCrashGuard();
  WatchTrackerProcesses();
  nextHealthCheck_ = std::chrono::steady_clock::now();
  while (!stop_.load()) {
    DispatchWaiting();
    if (stop_.load()) return;
    if (TrackerGone()) {
      EndForLostTracker();
      return;
    }
    // Timed to the next look, so that a tracker that vanishes without a
    // word is noticed: a wake just before the look was due (another HUD on
    // the channels setting the event as it ends) must not put it off by a
    // whole interval.
    const auto untilLook = std::clamp<std::chrono::steady_clock::duration>(
        nextHealthCheck_ - std::chrono::steady_clock::now(), std::chrono::steady_clock::duration::zero(),
        kHealthCheckInterval);
    if (receive_->WaitForEventFor(untilLook) == platform::EventWait::kFailed) {
      // A wait that keeps failing must not turn into a busy loop.
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
}

void HudIpcClient::thread_dispatch_command(HudCommand& command) {
  AddThreadNote(kCategory, "thread_dispatch_command: ", command.Code());
  switch (command.Code()) {
    case HUD_CMD_PING: ReplyPing(command); break;
    case HUD_CMD_OPTION: SetOption(command); break;
    case HUD_CMD_STOP: EmitStop(); break;
    case HUD_CMD_UPDATER:
    case HUD_CMD_ITEM:
    case HUD_CMD_TAGS:
    case HUD_CMD_SET_STRING_LIST:
    case HUD_CMD_ERASE_STRING_LIST:
      if (HudCommandHandler handler = GetHudCommandHandler(command.Code())) handler(command);
      break;
    default: break;
  }
  AddThreadNote(kCategory, "thread_dispatch_command: end");
}

void HudIpcClient::ReplyPing(const HudCommand& ping) {
  const std::string& second = ping.GetUtf8Arg(2);
  HudCommand reply(HUD_CMD_PING_REPLY);
  reply.AddDoubleArg(ping.ArgTag(0) == HUD_ARG_DOUBLE ? ping.GetDoubleArg(0) : 0.0);
  reply.AddDoubleArg(ClockSeconds());
  reply.AddUtf8Arg(ping.GetUtf8Arg(1));
  if (!second.empty()) reply.AddUtf8Arg(second);
  SendCommand(reply);
}

void ApplyTrackerOption(const HudCommand& option) {
  const TrackerOptionRow* row = FindTrackerOption(option.GetStringArg(0));
  if (!row) return;
  if (row->option == TrackerOption::Logging) {
    StartLogging(option.GetStringArg(1), option.GetStringArg(2));
    return;
  }
  switch (row->type) {
    case TrackerOptionRow::kString: SetTrackerOption(row->option, option.GetStringArg(1), 0); break;
    case TrackerOptionRow::kInt: SetTrackerOption(row->option, wxString(), option.GetIntArg(1)); break;
    case TrackerOptionRow::kBool: SetTrackerOption(row->option, wxString(), option.GetBoolArg(1)); break;
  }
}

void HudIpcClient::SetOption(const HudCommand& option) { ApplyTrackerOption(option); }

void HudIpcClient::EmitStop() {
  stop_emitted_.store(true);
  stop_signal_.emit(GUI_SIGNAL_STOP);
}
