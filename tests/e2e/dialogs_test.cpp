// The HUD's dialogs as a user opens them, at 96 and at 144 dpi, with and
// without a size kept in the settings file: the notes dialog from a note
// icon and the hand history viewer from the flag menu come up and close
// without a word from the toolkit on the HUD's standard error.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <ostream>
#include <string>

#include "core/hud_codes.h"
// Last: Xlib defines Bool, which the command arguments use as a name.
#include "table_hud_test.h"
#include "user_actions.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace e2e {
namespace {

constexpr uint32_t kKey = 1;

// A size a dialog keeps in the settings file, in pixels at 96 dpi; none kept when 0 x 0.
struct KeptSize {
  int width = 0, height = 0;
};

struct DialogCase {
  int dpi;
  KeptSize viewer, notes;
};

std::string Describe(const KeptSize& size) {
  return size.width == 0 ? std::string("None") : std::to_string(size.width) + "x" + std::to_string(size.height);
}

void PrintTo(const DialogCase& c, std::ostream* os) {
  *os << c.dpi << " dpi, viewer " << Describe(c.viewer) << ", notes " << Describe(c.notes);
}

class DialogsEndToEnd : public TableHudTestOn<testing::TestWithParam<DialogCase>> {
 protected:
  DialogsEndToEnd() { withConfigFile_ = true; }
  void BeforeTable() override {
    if (GetParam().dpi != 96) {
      ASSERT_TRUE(SetXftDpi(GetParam().dpi));
    }
  }
  void WriteData(const fs::path& data) override {
    WriteMenuIcon(data);
    WriteSolidImage(data / "Images" / "Hud" / "notes-n.png", 12, 12, 0.8, 0.8, 0.8);
    const DialogCase& c = GetParam();
    std::ofstream ini(sandbox_.Path("hud.ini"));
    if (c.viewer.width != 0)
      ini << "[HandHistoryViewer]\r\nSize=" << c.viewer.width << ',' << c.viewer.height << "\r\n";
    if (c.notes.width != 0) {
      ini << "[HudGui]\r\nNotesWindowX=" << c.notes.width << "\r\nNotesWindowY=" << c.notes.height << "\r\n";
    }
  }
  void SetUp() override {
    TableHudTestOn::SetUp();
    if (SetUpFailed()) return;
    CreateFittedHud(kKey, kCoverFitWidth | kCoverFitHeight | kUpdaterLastHand | kUpdaterHandViewer);
    ShowMenuIcon(*tracker_, kKey);
    if (SetUpFailed()) return;
    ShowNoteIcon(*tracker_, kKey);
  }
  void TearDown() override {
    TableHudTestOn::TearDown();
    if (GetParam().dpi != 96) SetXftDpi(96);
  }
};

// GTK says what it finds wrong with a widget's size on standard error, as
// "Gtk-CRITICAL" or "Gtk-WARNING" lines, and goes on.
TEST_P(DialogsEndToEnd, TheNotesDialogAndTheViewerOpenAndCloseWithoutToolkitWarnings) {
  ASSERT_TRUE(OpenNotesFromIcon()) << "no notes dialog";
  ASSERT_FALSE(OpenViewerFromFlagMenu(*tracker_, kKey).empty()) << "no hand history viewer";
  // Both drawn and laid out, then closed with the program.
  xtest::Pump(500);
  tracker_->SendStop();
  exitStatus_ = hud_->WaitForExit(10s);
  ASSERT_TRUE(exitStatus_);
  tracker_.reset();
  const std::string err = hud_->Stderr();
  EXPECT_EQ(err.find("Gtk-CRITICAL"), std::string::npos) << err;
  EXPECT_EQ(err.find("Gtk-WARNING"), std::string::npos) << err;
}

// Kept sizes: one taller than the screen at 144 dpi, and one smaller than
// either dialog's controls need.
constexpr KeptSize kNone{}, kTall{540, 925}, kSmall{100, 100};
INSTANTIATE_TEST_SUITE_P(Dpis, DialogsEndToEnd,
                         testing::Values(DialogCase{96, kNone, kNone}, DialogCase{96, kTall, kTall},
                                         DialogCase{96, kSmall, kSmall}, DialogCase{144, kNone, kNone},
                                         DialogCase{144, kTall, kTall}, DialogCase{144, kSmall, kSmall}),
                         [](const testing::TestParamInfo<DialogCase>& info) {
                           const DialogCase& c = info.param;
                           return std::to_string(c.dpi) + "DpiViewer" + Describe(c.viewer) + "Notes" +
                                  Describe(c.notes);
                         });

}  // namespace
}  // namespace e2e
