#include "test_tracker.h"

#include <gtest/gtest.h>

#include "tracker/tracker_link.h"

namespace e2e {

struct TestTracker::Impl {
  TrackerLink link;
};

TestTracker::TestTracker(const std::string& channelPrefix, bool secondHost) : impl_(std::make_unique<Impl>()) {
  std::string error;
  EXPECT_TRUE(impl_->link.Create(TrackerLinkConfig::ForHostMode(secondHost, channelPrefix), &error)) << error;
}

TestTracker::~TestTracker() = default;

void TestTracker::Send(const HudCommand& command) { EXPECT_TRUE(impl_->link.Send(command)); }

void TestTracker::SendOption(const std::string& name, const std::string& value, const std::string& extra) {
  HudCommand option(HUD_CMD_OPTION);
  option.AddUtf8Arg(name);
  option.AddUtf8Arg(value);
  if (!extra.empty()) option.AddUtf8Arg(extra);
  Send(option);
}

void TestTracker::SendBoolOption(const std::string& name, bool value) {
  HudCommand option(HUD_CMD_OPTION);
  option.AddUtf8Arg(name);
  option.AddBoolArg(value);
  Send(option);
}

void TestTracker::SendPing(double stamp, const std::string& first, const std::string& second) {
  HudCommand ping(HUD_CMD_PING);
  ping.AddDoubleArg(stamp);
  ping.AddUtf8Arg(first);
  ping.AddUtf8Arg(second);
  Send(ping);
}

void TestTracker::SendStop() { Send(HudCommand(HUD_CMD_STOP)); }

bool TestTracker::Attached() { return impl_->link.HudAttached(); }

std::optional<HudCommand> TestTracker::WaitFor(int32_t code, std::chrono::milliseconds timeout) {
  return impl_->link.WaitForCode(code, timeout);
}

}  // namespace e2e
