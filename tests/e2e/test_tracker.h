#pragma once
// The test's side of the tracker link: both channels of a host mode, created
// with the sandbox's channel-name prefix, through the tracker stand-in.

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "core/hud_command.h"

namespace e2e {

class TestTracker {
 public:
  TestTracker(const std::string& channelPrefix, bool secondHost);
  ~TestTracker();

  void Send(const HudCommand& command);
  void SendOption(const std::string& name, const std::string& value, const std::string& extra = {});
  void SendBoolOption(const std::string& name, bool value);
  void SendPing(double stamp, const std::string& first, const std::string& second);
  void SendStop();
  // The HUD has opened both channels.
  bool Attached();

  // The next command of `code` the HUD sends, waiting up to `timeout`;
  // other codes are skipped.
  std::optional<HudCommand> WaitFor(int32_t code, std::chrono::milliseconds timeout);
  // The next command the HUD sends, whatever its code, waiting up to `timeout`.
  std::optional<HudCommand> Next(std::chrono::milliseconds timeout);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace e2e
