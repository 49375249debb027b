// Player notes end to end: the HUD program on a private X server with the
// tracker stand-in, a note icon over a hud-testtable window, and the real
// notes dialog driven with xdotool.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/hud_codes.h"
#include "core/hud_command.h"
#include "tracker/command_builder.h"
// Last: Xlib defines Bool, which the command arguments use as a name.
#include "table_hud_test.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace e2e {
namespace {

constexpr uint32_t kKey = 1;
constexpr uint32_t kNoteId = 30;
constexpr uint32_t kGroupId = 31;
// The note icon sits at the table's centre.
constexpr int kIconX = kTableX + kTableW / 2, kIconY = kTableY + kTableH / 2;

int CountLines(const std::string& text) {
  if (text.empty()) return 0;
  return 1 + int(std::count(text.begin(), text.end(), '\n'));
}

class NotesEndToEnd : public TableHudTestOn<testing::TestWithParam<bool>> {
 protected:
  NotesEndToEnd() {
    secondHost_ = GetParam();
    withConfigFile_ = true;
  }
  bool SecondHost() const { return GetParam(); }

  // A light grey icon where the note item looks for it.
  void WriteData(const fs::path& data) override {
    WriteSolidImage(data / "Images" / "Hud" / "notes-n.png", 12, 12, 0.8, 0.8, 0.8);
  }
  void SetUp() override {
    TableHudTestOn::SetUp();
    if (SetUpFailed()) return;
    CreateFittedHud(kKey);
    tracker_->Send(ItemCommand(kNoteId, ITEM_CMD_CREATE, kItemNoteEditor));
    if (SecondHost()) {
      tracker_->Send(ItemCommand(kNoteId, ITEM_CMD_NOTE_DATA, 5, "Ann", "old note", "#2040FF"));
    } else {
      // Site, player, display name, colour id, note, buddy, no automatic notes.
      tracker_->Send(ItemCommand(kNoteId, ITEM_CMD_NOTE_DATA, 5, "Ann", "", 1, "old note", false, 0));
    }
    // The icon lives in a player's panel, as the tracker lays it out.
    tracker_->Send(CreateGroup{.id = kGroupId, .name = "grp", .backgroundColour = 0xFF203040, .members = {kNoteId}});
    tracker_->Send(ItemCommand(kGroupId, ITEM_CMD_POSITION, 0.0, 0.0));
    tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_ADDITEM, kGroupId));
    tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_SHOWITEM, kGroupId));
    tracker_->Send(UpdaterCommand(kKey, HCMD_WUP_REDRAW));
    ASSERT_TRUE(xtest::PumpUntil([] { return xtest::ScreenPixel(kIconX, kIconY) != kTableColour; }, 10000))
        << "no note icon on the table";
  }

  // Clicks the icon; the dialog's window id (empty when none opened).
  std::string ClickIconForDialog() {
    EXPECT_TRUE(xtest::Click(kIconX, kIconY));
    std::string id;
    xtest::PumpUntil([&] { return !(id = VisibleWindowIds("Notes for Ann")).empty(); }, 5000);
    return id;
  }

  void Keys(const std::string& window, const std::string& keys) {
    const std::string command = "xdotool windowfocus --sync " + window + " " + keys + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
};

using FirstHostNotes = NotesEndToEnd;
using SecondHostNotes = NotesEndToEnd;

TEST_P(FirstHostNotes, TypedNoteSavedWithCtrlEnterSendsOneCode14) {
  const std::string dialog = ClickIconForDialog();
  ASSERT_FALSE(dialog.empty()) << "no notes dialog after a click on the icon";
  // A second click brings the same dialog up instead of opening another.
  // Away first: a synchronous move to where the pointer already is would
  // wait for a motion that never comes.
  ASSERT_TRUE(Xdotool("mousemove 1 1"));
  ASSERT_TRUE(xtest::Click(kIconX, kIconY));
  xtest::Pump(300);
  EXPECT_EQ(CountLines(VisibleWindowIds("Notes for Ann")), 1);

  Keys(dialog, "key ctrl+End type --delay 20 ' and tilts'");
  Keys(dialog, "key ctrl+Return");
  auto saved = tracker_->WaitFor(HUD_CMD_NOTE_SAVED, 5s);
  ASSERT_TRUE(saved) << "no code 14 after Ctrl+Enter";
  EXPECT_EQ(saved->GetIntArg(0), 5);
  EXPECT_EQ(saved->GetUtf8Arg(1), "Ann");
  EXPECT_EQ(saved->GetIntArg(2), 1);
  const std::string note = saved->GetUtf8Arg(3);
  // The editor's rich-text document, one paragraph per line, as docs/protocol.md shows it.
  EXPECT_EQ(note.rfind("<?xml", 0), 0u) << note;
  EXPECT_NE(note.find("<richtext "), std::string::npos) << note;
  EXPECT_NE(note.find("<paragraph>\n      <text>old note and tilts</text>\n    </paragraph>"), std::string::npos)
      << note;
  EXPECT_FALSE(tracker_->WaitFor(HUD_CMD_NOTE_SAVED, 1s)) << "one save sent the note twice";
  EXPECT_TRUE(xtest::PumpUntil([] { return VisibleWindowIds("Notes for Ann").empty(); }, 5000)) << "dialog stayed";
}

// As the README tells the player: Enter starts a new line, Ctrl+Enter saves.
TEST_P(FirstHostNotes, EnterStartsANewLineAndOnlyCtrlEnterSaves) {
  const std::string dialog = ClickIconForDialog();
  ASSERT_FALSE(dialog.empty());
  Keys(dialog, "key ctrl+End key Return type --delay 20 'tilts'");
  EXPECT_FALSE(tracker_->WaitFor(HUD_CMD_NOTE_SAVED, 500ms)) << "Enter saved the note";
  EXPECT_FALSE(VisibleWindowIds("Notes for Ann").empty()) << "Enter closed the dialog";
  Keys(dialog, "key ctrl+Return");
  const auto saved = tracker_->WaitFor(HUD_CMD_NOTE_SAVED, 5s);
  ASSERT_TRUE(saved) << "no code 14 after Ctrl+Enter";
  const std::string note = saved->GetUtf8Arg(3);
  EXPECT_NE(note.find("<paragraph>\n      <text>old note</text>\n    </paragraph>\n    <paragraph>\n      "
                      "<text>tilts</text>\n    </paragraph>"),
            std::string::npos)
      << note;
}

TEST_P(FirstHostNotes, EscapeClosesWithoutSending) {
  const std::string dialog = ClickIconForDialog();
  ASSERT_FALSE(dialog.empty());
  Keys(dialog, "type --delay 20 'never sent'");
  Keys(dialog, "key Escape");
  EXPECT_TRUE(xtest::PumpUntil([] { return VisibleWindowIds("Notes for Ann").empty(); }, 5000)) << "dialog stayed";
  EXPECT_FALSE(tracker_->WaitFor(HUD_CMD_NOTE_SAVED, 1s));
}

TEST_P(FirstHostNotes, TrackerStopClosesOpenDialogs) {
  ASSERT_FALSE(ClickIconForDialog().empty());
  tracker_->SendStop();
  exitStatus_ = hud_->WaitForExit(10s);
  ASSERT_TRUE(exitStatus_);
  EXPECT_EQ(*exitStatus_, 0);
  EXPECT_TRUE(VisibleWindowIds("Notes for Ann").empty());
  tracker_.reset();
}

TEST_P(SecondHostNotes, ClickAsksTheTrackerWithThePointerPosition) {
  ASSERT_TRUE(xtest::Click(kIconX, kIconY));
  auto open = tracker_->WaitFor(HUD_CMD_OPEN_NOTES, 5s);
  ASSERT_TRUE(open) << "no code 17 for the click";
  EXPECT_EQ(open->GetIntArg(0), 5);
  EXPECT_EQ(open->GetUtf8Arg(1), "Ann");
  EXPECT_EQ(open->GetIntArg(2), kIconX);
  EXPECT_EQ(open->GetIntArg(3), kIconY);
  xtest::Pump(300);
  EXPECT_TRUE(VisibleWindowIds("Notes for Ann").empty()) << "the second host opens no dialog of ours";
}

// The program at 144 dpi: the dialog's default size, meant at 96 dpi, is half
// as large again, as the toolkit's texts in it are.
class FirstHostNotesAt144Dpi : public NotesEndToEnd {
 protected:
  void BeforeTable() override { ASSERT_TRUE(SetXftDpi(144)); }
  void TearDown() override {
    NotesEndToEnd::TearDown();
    SetXftDpi(96);
  }
};

TEST_P(FirstHostNotesAt144Dpi, DialogOpensHalfAsLargeAgain) {
  const std::string dialog = ClickIconForDialog();
  ASSERT_FALSE(dialog.empty());
  const std::optional<TopWindow> shown = MappedWindow("Notes for Ann");
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->width, 675);
  EXPECT_EQ(shown->height, 487);
}

// A size stored at 96 dpi means at 144 dpi what it meant: half as large
// again in the screen's pixels, so no label is cut; closing stores it again
// as it was.
TEST_P(FirstHostNotesAt144Dpi, StoredSizeMeansWhatItMeantAt96Dpi) {
  std::ofstream(sandbox_.Path("hud.ini")) << "[HudGui]\r\nNotesWindowX=500\r\nNotesWindowY=360\r\n";
  const std::string dialog = ClickIconForDialog();
  ASSERT_FALSE(dialog.empty());
  const std::optional<TopWindow> shown = MappedWindow("Notes for Ann");
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->width, 750);
  EXPECT_EQ(shown->height, 540);
  Keys(dialog, "key Escape");
  ASSERT_TRUE(xtest::PumpUntil([] { return VisibleWindowIds("Notes for Ann").empty(); }, 5000));
  std::ifstream in(sandbox_.Path("hud.ini"));
  const std::string ini((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(ini.find("NotesWindowX=500"), std::string::npos) << ini;
  EXPECT_NE(ini.find("NotesWindowY=360"), std::string::npos) << ini;
}

INSTANTIATE_TEST_SUITE_P(HostMode0, FirstHostNotes, testing::Values(false));
INSTANTIATE_TEST_SUITE_P(HostMode0, FirstHostNotesAt144Dpi, testing::Values(false));
INSTANTIATE_TEST_SUITE_P(HostMode1, SecondHostNotes, testing::Values(true));

}  // namespace
}  // namespace e2e
