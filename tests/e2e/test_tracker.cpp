/*
 * Wraps one TrackerLink for an end-to-end test. The constructor creates the link in the chosen
 * host mode, the Send helpers build commands and push each one through it, and WaitFor and Next
 * read the HUD's replies back. Failures to create or send are non-fatal expectations, so the test
 * keeps running after them.
 */
#include "test_tracker.h"

#include <gtest/gtest.h>

#include "tracker/command_builder.h"
#include "tracker/tracker_link.h"

namespace e2e {

struct TestTracker::Impl {
  TrackerLink link;
};

TestTracker::TestTracker(const std::string& channelPrefix, bool secondHost) : impl_(std::make_unique<Impl>()) {
  std::string error;
  // A failed Create records a non-fatal failure with its error text, and the object is still
  // built.
  EXPECT_TRUE(impl_->link.Create(TrackerLinkConfig::ForHostMode(secondHost, channelPrefix), &error)) << error;
}

TestTracker::~TestTracker() = default;

void TestTracker::Send(const HudCommand& command) { EXPECT_TRUE(impl_->link.Send(command)); }

void TestTracker::SendOption(const std::string& name, const std::string& value, const std::string& extra) {
  // An empty extra selects the two-argument OptionCommand, so an empty extra argument is never
  // sent.
  Send(extra.empty() ? OptionCommand(name, value) : OptionCommand(name, value, extra));
}

void TestTracker::SendBoolOption(const std::string& name, bool value) { Send(OptionCommand(name, value)); }

void TestTracker::SendPing(double stamp, const std::string& first, const std::string& second) {
  Send(MakeHudCommand(HUD_CMD_PING, stamp, first, second));
}

void TestTracker::SendStop() { Send(MakeHudCommand(HUD_CMD_STOP)); }

bool TestTracker::Attached() { return impl_->link.HudAttached(); }

std::optional<HudCommand> TestTracker::WaitFor(int32_t code, std::chrono::milliseconds timeout) {
  return impl_->link.WaitForCode(code, timeout);
}

std::optional<HudCommand> TestTracker::Next(std::chrono::milliseconds timeout) { return impl_->link.Next(timeout); }

}  // namespace e2e
