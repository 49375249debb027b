// The fixture of the end-to-end tests over a test table: the table, the
// stand-in tracker and the HUD program in a sandbox, attached, with the data
// images the test asks for; then the program stopped and, when the test
// failed, its log shown.
// Include last: Xlib defines Bool, which the command arguments use as a name.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "core/hud_codes.h"
#include "hud_process.h"
#include "hud_session.h"
#include "support/data_images.h"
#include "test_tracker.h"
#include "tracker/command_builder.h"
// Last: Xlib defines Bool, which the command arguments use as a name.
#include "test_table_screen.h"

namespace e2e {

// A 24 x 24 opaque icon where the menu icon item looks for it.
inline void WriteMenuIcon(const std::filesystem::path& dataDir) {
  WriteSolidImage(dataDir / "Images" / "Hud" / "hud_main.png", 24, 24, 0.9, 0.8, 0.1);
}

// `Base` is testing::Test, or testing::TestWithParam<...> for a table of cases.
template <typename Base = testing::Test>
class TableHudTestOn : public Base {
 protected:
  void SetUp() override {
    XTEST_REQUIRE_SERVER();
    BeforeTable();
    if (SetUpFailed()) return;
    table_ = StartTestTable();
    ASSERT_NE(table_->id(), 0u);
    StartTrackerAndHud(sandbox_, secondHost_, tracker_, hud_);
    // While the program starts.
    WriteData(sandbox_.Path("data"));
    ASSERT_TRUE(AttachHud(sandbox_, *tracker_, *hud_, withConfigFile_));
  }
  void TearDown() override {
    exitStatus_ = StopHud(tracker_.get(), hud_.get());
    if (expectCleanExit_ && hud_) {
      EXPECT_TRUE(exitStatus_ && WIFEXITED(*exitStatus_) && WEXITSTATUS(*exitStatus_) == 0)
          << "the HUD did not end cleanly";
    }
    PrintHudLogOnFailure(sandbox_);
  }

  // What comes on the screen before the table (a window manager); a fatal
  // failure here ends the set-up.
  virtual void BeforeTable() {}
  // The images the test needs in the data folder: the menu icon, unless
  // the fixture says otherwise.
  virtual void WriteData(const std::filesystem::path& dataDir) { WriteMenuIcon(dataDir); }

  // A fixture's own set-up goes on only when this one's did.
  bool SetUpFailed() const { return this->HasFatalFailure() || this->IsSkipped(); }

  // The HUD of the table with key `key`: a cover fitted to its client area.
  void CreateFittedHud(uint32_t key, uint32_t flags = kCoverFitWidth | kCoverFitHeight) {
    tracker_->Send(CreateUpdater{
        .key = key, .tableWindow = table_->id(), .baseWidth = kTableW, .baseHeight = kTableH, .flags = flags});
  }

  // A panel of the updater `key`: the text in a group of one colour at the
  // group's place, added, shown and drawn.
  void ShowTextPanel(uint32_t key, const CreateText& text, uint32_t groupId, uint32_t rgb, double x, double y) {
    tracker_->Send(text);
    tracker_->Send(CreateGroup{.id = groupId, .backgroundColour = 0xFF000000 | rgb, .members = {text.id}});
    tracker_->Send(ItemCommand(groupId, ITEM_CMD_POSITION, x, y));
    tracker_->Send(UpdaterCommand(key, HCMD_WUP_ADDITEM, groupId));
    tracker_->Send(UpdaterCommand(key, HCMD_WUP_SHOWITEM, groupId));
    tracker_->Send(UpdaterCommand(key, HCMD_WUP_REDRAW));
  }

  // Set in the fixture's constructor.
  bool secondHost_ = false;       // the second host mode's program and channels
  bool withConfigFile_ = false;   // the sandbox's hud.ini named to the HUD
  bool expectCleanExit_ = false;  // the stop ends the program with status 0

  Sandbox sandbox_;
  std::unique_ptr<xtest::TestTable> table_;
  std::unique_ptr<TestTracker> tracker_;
  std::unique_ptr<HudProcess> hud_;
  std::optional<int> exitStatus_;  // after TearDown's stop, unless the test ended the program
};
using TableHudTest = TableHudTestOn<>;

}  // namespace e2e
