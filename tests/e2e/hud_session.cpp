#include "hud_session.h"

#include <chrono>
#include <cstdio>

#include "core/hud_codes.h"

namespace e2e {
using namespace std::chrono_literals;

void StartTrackerAndHud(const Sandbox& sandbox, bool secondHost, std::unique_ptr<TestTracker>& tracker,
                        std::unique_ptr<HudProcess>& hud) {
  tracker = std::make_unique<TestTracker>(sandbox.ChannelPrefix(), secondHost);
  // The tracker and the HUD program both follow the host mode.
  hud = std::make_unique<HudProcess>(sandbox, secondHost ? "BrightledgerHud" : "ArdentviewHud");
}

testing::AssertionResult AttachHud(const Sandbox& sandbox, TestTracker& tracker, const HudProcess& hud,
                                   bool withConfigFile) {
  tracker.SendOption("DataDirectory", sandbox.Path("data").string());
  if (withConfigFile) tracker.SendOption("ConfigFile", sandbox.Path("hud.ini").string());
  tracker.SendOption("Logging", sandbox.Path("hud.log").string(), "e2e");
  tracker.SendPing(1.0, "attach", "");
  if (tracker.WaitFor(HUD_CMD_PING_REPLY, 20s)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "no answer to the attach ping\n" << hud.Stderr();
}

std::optional<int> StopHud(TestTracker* tracker, HudProcess* hud) {
  // The stop is still sent when there is no process handle, and the wait is skipped.
  if (tracker) tracker->SendStop();
  if (!hud) return std::nullopt;
  return hud->WaitForExit(10s);
}

void PrintHudLogOnFailure(const Sandbox& sandbox) {
  // Only a failed test reads hud.log, so passing tests print nothing.
  if (testing::Test::HasFailure()) std::printf("HUD log:\n%s\n", ReadText(sandbox.Path("hud.log")).c_str());
}

}  // namespace e2e
