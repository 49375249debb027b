#pragma once
// The opening and the close every program-level fixture shares: the stand-in
// tracker and the HUD program started in a sandbox and attached, then the
// program stopped, with its log shown when the test failed.

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "hud_process.h"
#include "test_tracker.h"

namespace e2e {

// Starts the stand-in tracker on the sandbox's channels and the HUD program
// of the host mode; AttachHud then brings the two together. Apart, so that a
// fixture can put files into the data folder while the program starts.
void StartTrackerAndHud(const Sandbox& sandbox, bool secondHost, std::unique_ptr<TestTracker>& tracker,
                        std::unique_ptr<HudProcess>& hud);

// Points the HUD at the sandbox's data folder (and at its hud.ini with
// `withConfigFile`) and at its log, then waits for its answer to a ping. A
// failure carries what the program wrote to stderr.
testing::AssertionResult AttachHud(const Sandbox& sandbox, TestTracker& tracker, const HudProcess& hud,
                                   bool withConfigFile = false);

// Tells the HUD to stop and waits for it to end; its wait status, nothing
// when it still runs or never started. Either may be gone: a test can end
// them itself.
std::optional<int> StopHud(TestTracker* tracker, HudProcess* hud);

// After a failed test, the HUD's log: what the program saw and did.
void PrintHudLogOnFailure(const Sandbox& sandbox);

}  // namespace e2e
