/*
 * Tests the note-editor item. Host-mode data sent with ITEM_CMD_NOTE_DATA becomes the item's
 * tooltip, its tinted icon, its frame, its parent group's colour and its click behaviour. The
 * fixture creates the note at id 30 before each test, and afterwards resets the tracker options
 * and the dialog opener. The helpers pack note data into one command and record what the item
 * measures and draws. The first host mode opens a local notes dialog through the registered
 * opener, while the second sends commands back to the tracker. A threaded case checks that
 * rich-text notes are only read on the GUI thread while new notes keep arriving.
 */
#include "display/items/table_item_hud_note.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/hud_codes.h"
#include "core/tracker_options.h"
#include "display/item_test_support.h"
#include "display/items/group_style.h"
#include "display/items/item_table.h"
#include "display/items/item_table_lock.h"
#include "display/items/notes_dialog_link.h"
#include "display/items/table_item_hud_group.h"
#include "display/paint/recording_painter.h"
#include "support/wx_start.h"

namespace {

using namespace items_test;

constexpr std::uint32_t kNote = 30;
constexpr std::uint32_t kGroup = 31;

class NoteItemTest : public ItemTableTest {
 protected:
  static void SetUpTestSuite() { wxtest::StartWxLibrary(); }  // the rich-text reader's element names
  void SetUp() override {
    ItemTableTest::SetUp();
    ResetTrackerOptions();
    // Every test starts with a note editor at kNote; tests that need a group create it themselves.
    TableItemHud::command(ItemCommand(kNote, ITEM_CMD_CREATE, kItemNoteEditor));
  }
  void TearDown() override {
    // Clears the opener so that a lambda capturing a test's locals is not kept past that test.
    SetNotesDialogOpener(nullptr);
    ResetTrackerOptions();
    ItemTableTest::TearDown();
  }
  TableItemHudNoteEditor& Note() { return dynamic_cast<TableItemHudNoteEditor&>(*GetItemRef(kNote)); }

  // Host mode 0 data: site, player, display name, colour id, note, buddy, automatic notes.
  void SendData(int site, const char* player, const char* display, int colourId, const char* note, bool buddy,
                std::vector<std::tuple<int, int, const char*>> autoNotes = {}, int claimedCount = -1) {
    HudCommand c = ItemCommand(kNote, ITEM_CMD_NOTE_DATA, site, player, display, colourId, note, buddy);
    // The count argument is normally the number of triples that follow. A non-negative
    // claimedCount replaces it, so the reader can be given a count that disagrees with the data.
    AddTypedArg(c, claimedCount < 0 ? int(autoNotes.size()) : claimedCount);
    // Each automatic note is sent as street, then count, then text.
    for (auto [street, count, text] : autoNotes) {
      AddTypedArg(c, street);
      AddTypedArg(c, count);
      AddTypedArg(c, text);
    }
    TableItemHud::command(c);
  }

  std::vector<std::string> DrawCalls() {
    RecordingPainter painter;
    // Gives the icon a 10 by 11 size in the recording painter; without that entry the note draws
    // nothing.
    painter.images[TableItemHudNoteEditor::kIconName] = {10, 11};
    Note().Measure(painter, ScaleRecord{});
    Note().Draw(painter, kDrawFromCover);
    return painter.calls;
  }
};

TEST_F(NoteItemTest, DataGivesHoverTextFrameAndTint) {
  struct Case {
    const char* display;
    int colourId;
    const char* note;
    std::vector<std::tuple<int, int, const char*>> autoNotes;
    const char* tooltip;
    const char* tint;
    bool frame;
  };
  // An empty note with no automatic notes gives the click hint and no frame. Note text is trimmed,
  // a display name replaces the player name in the header, and automatic notes follow a "-----"
  // line, or stand alone when there is no note. Colour id 0 leaves the icon untinted; ids 42 and
  // -1 give the same tint.
  const Case cases[] = {
      {"", 3, "", {}, "(Click to add player notes.)", "#ff80ffff", false},
      {"", 0, "  Loose preflop  ", {}, "Notes on Ann:\nLoose preflop", "none", true},
      {"Annie",
       1,
       "calls down",
       {{2, 4, "board-flop:cbets"}},
       "Notes on Annie:\ncalls down\n-----\n[F] cbets (4)",
       "#ffffdb30",
       true},
      {"", 0, "", {{1, 3, "cardrange:AKs+ in 3 spots"}}, "Notes on Ann:\n[P] AKs+ in 3 spots (3)", "none", true},
      {"", 42, "", {}, "(Click to add player notes.)", "#ff000000", false},
      {"", -1, "", {}, "(Click to add player notes.)", "#ff000000", false},
  };
  for (const Case& c : cases) {
    SendData(7, "Ann", c.display, c.colourId, c.note, false, c.autoNotes);
    EXPECT_EQ(Note().GetTooltip({}, nullptr), c.tooltip) << c.tooltip;
    const std::vector<std::string> calls = DrawCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0], std::string("tinted Hud/notes-n.png ") + c.tint + " a255 2,1 10x11") << c.tooltip;
    // The frame is looked for as one exact rectangle call anywhere in the list, so its position
    // among the calls does not matter.
    const bool framed = std::find(calls.begin(), calls.end(), "rect 1,0 10x12") != calls.end();
    EXPECT_EQ(framed, c.frame) << c.tooltip;
  }
}

// At image scale 2 the 10x11 icon is drawn at 20x22 and the item measures 24 by 24. Alpha 128
// reaches both the icon (a128) and the frame pen (#80 alpha).
TEST_F(NoteItemTest, AlphaAndImageScaleReachTheIconAndFrame) {
  SendData(7, "Ann", "", 0, "note", false);
  Note().SetAlpha(128);
  RecordingPainter painter;
  painter.images[TableItemHudNoteEditor::kIconName] = {10, 11};
  ScaleRecord scale;
  scale.imageScale = 2.0;
  Note().Measure(painter, scale);
  EXPECT_EQ(Note().GetWidth(), 24);
  EXPECT_EQ(Note().GetHeight(), 24);
  Note().Draw(painter, kDrawFromCover);
  const std::vector<std::string> expected = {"tinted Hud/notes-n.png none a128 2,1 20x22", "pen #80ffff00 1",
                                             "brush none", "rect 1,0 20x24", "pen none"};
  EXPECT_EQ(painter.calls, expected);
}

TEST_F(NoteItemTest, MissingIconDrawsNothing) {
  SendData(7, "Ann", "", 2, "note", false);
  RecordingPainter painter;
  Note().Draw(painter, kDrawFromCover);
  EXPECT_TRUE(painter.calls.empty());
}

// The second host sends a colour string instead of a colour id. Three notations parse to a tint,
// and anything else leaves the icon untinted. A parsed colour logs "Creating color" once across
// two draws, so the colour object is kept between draws; a colour that cannot be read logs
// nothing.
TEST_F(NoteItemTest, ExplicitColourOfTheSecondHostTintsAndIsAnnouncedOnce) {
  SetSecondHostMode(true);
  struct Case {
    const char* colour;
    const char* tint;
  };
  const Case cases[] = {
      {"#FF0000", "#ffff0000"}, {"rgb(0, 128, 255)", "#ff0080ff"}, {"#0f0", "#ff00ff00"}, {"not a colour", "none"}};
  for (const Case& c : cases) {
    LogCapture log;
    TableItemHud::command(ItemCommand(kNote, ITEM_CMD_NOTE_DATA, 12, "Bob", "plain note", c.colour));
    EXPECT_EQ(Note().GetTooltip({}, nullptr), "Notes on Bob:\nplain note");
    EXPECT_EQ(DrawCalls()[0], std::string("tinted Hud/notes-n.png ") + c.tint + " a255 2,1 10x11") << c.colour;
    // A second draw, which must not log the colour again.
    DrawCalls();
    EXPECT_EQ(log.Count("Creating color"), std::string(c.tint) == "none" ? 0 : 1) << c.colour;
  }
}

// Note data sent to a note that belongs to a group gives that group the note's colour id.
TEST_F(NoteItemTest, ParentGroupTakesTheNoteColour) {
  TableItemHud::command(CreateGroup{.id = kGroup, .layout = 0, .members = {kNote}});
  SendData(7, "Ann", "", 5, "", false);
  auto group = std::dynamic_pointer_cast<TableItemHudGroup>(GetItemRef(kGroup));
  ASSERT_TRUE(group);
  EXPECT_EQ(group->GetNoteColourId(), 5);
}

TEST_F(NoteItemTest, LyingAutoNoteCountReadsOnlyWhatCame) {
  // A claimed count of two billion with only two triples behind it gives just those two lines.
  SendData(7, "Ann", "", 0, "", false, {{1, 1, "a"}, {2, 2, "b"}}, 2000000000);
  EXPECT_EQ(Note().GetTooltip({}, nullptr), "Notes on Ann:\n[P] a (1)\n[F] b (2)");
}

// Reading a rich-text note makes wx objects that belong to the GUI thread
// (here a named colour, from the colour database the GUI thread shares): the
// receive thread keeps each note as it came, and the GUI thread reads it for
// tooltips and drawing while notes keep arriving.
using NoteItemThreaded = NoteItemTest;

// Atomic, because an assertion may fail on either thread.
std::atomic<int> gAssertsFailed{0};
void CountFailedAssert(const wxString&, int, const wxString&, const wxString&, const wxString&) { ++gAssertsFailed; }

TEST_F(NoteItemThreaded, NotesFromTheReceiveThreadAreReadOnTheGuiThread) {
  const char* const notes[] = {
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<richtext version=\"1.0.0.0\" "
      "xmlns=\"http://www.wxwidgets.org\"><paragraphlayout><paragraph><text textcolor=\"red\">red "
      "note</text></paragraph></paragraphlayout></richtext>",
      "plain note"};
  gAssertsFailed = 0;
  // Swaps in a counting handler so that a failed assertion is tallied instead of stopping the
  // test; the previous handler goes back after the join.
  const wxAssertHandler_t previous = wxSetAssertHandler(&CountFailedAssert);
  std::atomic<int> reads{0};
  std::atomic<bool> done{false};
  std::thread receive([&] {
    for (int i = 0; i < 300; ++i) {
      // Notes alternate between rich-text XML and plain text, and each automatic note's count is
      // the loop index. The last note (i = 299, odd) is therefore plain text with count 299.
      SendData(7, "Ann", "", 0, notes[i % 2], false, {{1, i, "3bet"}});
      // The GUI thread reads between the notes, not only after the last.
      while (reads.load() <= i) std::this_thread::yield();
    }
    done = true;
  });
  // Each read holds the item-table lock as the GUI thread does, then bumps `reads` so the receive
  // thread may send the next note.
  while (!done.load()) {
    ItemTableLock lock(ItemTableMutex());
    Note().GetTooltip({}, nullptr);
    RecordingPainter painter;
    painter.images[TableItemHudNoteEditor::kIconName] = {10, 11};
    Note().Draw(painter, kDrawFromCover);
    ++reads;
  }
  receive.join();
  wxSetAssertHandler(previous);
  EXPECT_EQ(gAssertsFailed.load(), 0) << "a note was read on the receive thread";
  EXPECT_EQ(Note().GetTooltip({}, nullptr), "Notes on Ann:\nplain note\n-----\n[P] 3bet (299)");
  // Sent after the thread has ended, the XML note with a red run reads back as its text alone.
  SendData(7, "Ann", "", 0, notes[0], false);
  EXPECT_EQ(Note().GetTooltip({}, nullptr), "Notes on Ann:\nred note");
}

// In the first host the click passes all the note data to the opener and sends nothing. In the
// second host no dialog opens, and HUD_CMD_OPEN_NOTES carries the site, the player and the host's
// pointer position as given, negative values included.
TEST_F(NoteItemTest, ClickOpensTheDialogInTheFirstHostAndAsksTheTrackerInTheSecond) {
  SendData(7, "Ann", "Annie", 4, "n", true, {{1, 3, "x"}});
  std::vector<NotesDialogRequest> opened;
  SetNotesDialogOpener([&](const NotesDialogRequest& r) { opened.push_back(r); });
  FakeHost host;
  SentCommands sent;
  EXPECT_TRUE(Note().OnClick(host, wxPoint(3, 3), 0));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].siteId, 7);
  EXPECT_EQ(opened[0].player, "Ann");
  EXPECT_EQ(opened[0].displayName, "Annie");
  EXPECT_EQ(opened[0].colourId, 4);
  EXPECT_EQ(opened[0].noteText, "n");
  EXPECT_TRUE(opened[0].buddy);
  ASSERT_EQ(opened[0].autoNotes.size(), 1);
  EXPECT_TRUE(sent.item.empty());

  SetSecondHostMode(true);
  TableItemHud::command(ItemCommand(kNote, ITEM_CMD_NOTE_DATA, 12, "Bob", "", ""));
  host.pointer = wxPoint(1500, -20);
  EXPECT_TRUE(Note().OnClick(host, wxPoint(3, 3), 0));
  EXPECT_EQ(opened.size(), 1u);
  ASSERT_EQ(sent.item.size(), 1u);
  EXPECT_EQ(sent.item[0], MakeHudCommand(HUD_CMD_OPEN_NOTES, 12, "Bob", 1500, -20));
}

// Both helpers send their HUD commands at once, and the UTF-8 note text keeps its bytes.
TEST_F(NoteItemTest, SavesAndBuddyMarksReachTheTracker) {
  SentCommands sent;
  SendNoteSave(3, "Ann", 7, wxString::FromUTF8("caf\xc3\xa9"));
  SendBuddyToggle(3, "Ann", true);
  const std::vector<HudCommand> expected = {MakeHudCommand(HUD_CMD_NOTE_SAVED, 3, "Ann", 7, "caf\xc3\xa9"),
                                            MakeHudCommand(HUD_CMD_BUDDY_TOGGLED, 3, "Ann", true)};
  EXPECT_EQ(sent.item, expected);
}

// The limit is counted in UTF-8 bytes. kMaxStringBytes ASCII letters fit and one more does not,
// while kMaxStringBytes/2 + 1 accented letters take more than kMaxStringBytes bytes. A refused
// note is logged once and not sent at all.
TEST_F(NoteItemTest, NoteTooLongForTheWireIsRefusedNotCut) {
  SentCommands sent;
  LogCapture log;
  const wxString longest(wxUniChar('x'), HudCommand::kMaxStringBytes);
  // Two bytes of UTF-8 each: fits in characters, not in bytes.
  const wxString accented(wxUniChar(0xE9), HudCommand::kMaxStringBytes / 2 + 1);
  EXPECT_TRUE(NoteFitsTheWire(longest));
  EXPECT_FALSE(NoteFitsTheWire(longest + "x"));
  EXPECT_FALSE(NoteFitsTheWire(accented));
  SendNoteSave(3, "Ann", 1, accented);
  EXPECT_TRUE(sent.item.empty());
  EXPECT_EQ(log.Count("not sent"), 1);
  SendNoteSave(3, "Ann", 1, longest);
  EXPECT_EQ(sent.item.size(), 1u);
}

}  // namespace
