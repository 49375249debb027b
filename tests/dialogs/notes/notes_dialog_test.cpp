// The notes dialog and its panels on a private X server, driven in-process.
#include "dialogs/notes/notes_dialog.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/richtext/richtextxml.h>
#include <wx/sizer.h>

#include <filesystem>
#include <fstream>

#include "core/config.h"
#include "core/global_signals.h"
#include "core/hud_codes.h"
#include "core/tracker_options.h"
#include "dialogs/notes/note_colours.h"
#include "dialogs/notes/note_editor.h"
#include "dialogs/notes/note_editor_auto.h"
#include "dialogs/notes/note_editor_bar.h"
#include "dialogs/notes/note_editor_info.h"
#include "dialogs/notes/note_item_dialogs.h"
#include "dialogs/notes/split_panel.h"
#include "support/screen_dpi.h"
#include "support/wx_pump.h"
#include "support/wx_start.h"
#include "support/x_test_server.h"
// After the wx headers: it takes Bool away from X11.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include "support/fake_work_area.h"
#include "support/window_manager.h"

namespace {

// Every test shares one GUI app started for the suite and uses a config file of its own. When no X
// server came up, each test is skipped.
class NotesDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A server error leaves started_ false, so SetUp skips and both teardowns return early.
    if (!xtest::Server::Get().error().empty()) return;
    started_ = wxtest::StartGuiApp();
    if (!started_) return;
    // This XML handler is what lets the editor write and read the "<?xml" notes checked below.
    wxRichTextBuffer::AddHandler(new wxRichTextXMLHandler("XML", "xml", wxRICHTEXT_TYPE_XML));
    // The colours are built before any dialog opens and are released before the app stops.
    BuildNoteColours();
  }
  static void TearDownTestSuite() {
    if (!started_) return;
    ReleaseNoteColours();
    wxtest::StopGuiApp();
    started_ = false;
  }
  void SetUp() override {
    if (!started_) GTEST_SKIP() << "no X display: " << xtest::Server::Get().error();
    ResetTrackerOptions();
    // The process id keeps parallel runs apart. Removing the file first means no size is kept from
    // an earlier test.
    config_ = std::filesystem::temp_directory_path() / ("notes_config_" + std::to_string(getpid()) + ".ini");
    std::filesystem::remove(config_);
    SetConfigFile(wxString::FromUTF8(config_.string()));
  }
  void TearDown() override {
    if (!started_) return;
    CloseAllNotesDialogs();
    // A dialog only goes away once events are pumped, and closing writes its size to the config.
    // So the file is removed only after every dialog is gone.
    Pump([] { return OpenNotesDialogCount() == 0; });
    std::filesystem::remove(config_);
    ResetTrackerOptions();
  }

  // Returns whether done became true before the timeout.
  static bool Pump(const std::function<bool()>& done, int timeoutMs = 5000) {
    return wxtest::PumpUntil(done, std::chrono::milliseconds(timeoutMs));
  }
  static void PumpFor(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // The extra second on the timeout lets the deadline, not the timeout, end the pump.
    Pump([&] { return std::chrono::steady_clock::now() > end; }, ms + 1000);
  }

  // A thin wrapper that converts from UTF-8 and passes no automatic notes. created, when given,
  // reports whether a new dialog was made.
  wdHudNotes* Open(int site, const char* player, const char* note = "", int colour = 0, bool* created = nullptr,
                   const char* display = "") {
    return OpenNotesDialog(site, wxString::FromUTF8(player), wxString::FromUTF8(display), colour,
                           wxString::FromUTF8(note), AutoNotes(), false, created);
  }

  // What one dialog sends out, in order.
  struct Listener {
    // Each save holds site, player, colour and note text.
    std::vector<std::tuple<int, wxString, int, wxString>> saves;
    // Each buddy toggle holds site, player and the new state.
    std::vector<std::tuple<int, wxString, bool>> buddies;
    ConnectionList connections;
    explicit Listener(wdHudNotes* dialog) {
      connections.add(dialog->SaveSignal().connect([this](std::int32_t s, const wxString& p, std::int32_t c,
                                                          const wxString& n) { saves.emplace_back(s, p, c, n); }));
      connections.add(dialog->EditorSignal().connect(
          [this](std::int32_t s, const wxString& p, bool b) { buddies.emplace_back(s, p, b); }));
    }
  };

  static inline bool started_ = false;
  std::filesystem::path config_;
};

TEST_F(NotesDialogTest, ColourTableNamesAndSwatches) {
  const char* const names[] = {"None", "Yellow", "Green", "Cyan", "Blue", "Indigo", "Purple", "Red", "Orange"};
  // Ids 0 to 8 have names, and anything outside them falls back to "None".
  for (int id = 0; id < 9; ++id) EXPECT_EQ(GetNoteColourName(id), names[id]);
  EXPECT_EQ(GetNoteColourName(9), "None");
  EXPECT_EQ(GetNoteColourName(-1), "None");
  const wxImage red = GetNoteColourBitmap(7).ConvertToImage();
  ASSERT_EQ(red.GetSize(), wxSize(16, 16));
  // A swatch is a 16 by 16 bitmap whose corner pixel carries the colour; an unknown id such as 42
  // gives black.
  EXPECT_EQ(wxColour(red.GetRed(15, 15), red.GetGreen(15, 15), red.GetBlue(15, 15)), wxColour(255, 62, 48));
  const wxImage fallback = GetNoteColourBitmap(42).ConvertToImage();
  EXPECT_EQ(wxColour(fallback.GetRed(0, 0), fallback.GetGreen(0, 0), fallback.GetBlue(0, 0)), wxColour(0, 0, 0));
}

TEST_F(NotesDialogTest, OneDialogPerSiteAndPlayerWithItsTitle) {
  bool created = false;
  wdHudNotes* first = Open(1, "Ann", "n", 0, &created, "");
  EXPECT_TRUE(created);
  EXPECT_EQ(first->GetTitle(), "Notes for Ann");
  // The same site and player bring back the open dialog, and its note and colour arguments are
  // ignored.
  EXPECT_EQ(Open(1, "Ann", "changed", 5, &created), first);
  EXPECT_FALSE(created);
  EXPECT_EQ(first->Editor()->GetPlainText(), "n") << "an open dialog is brought up unchanged";
  wdHudNotes* otherSite = Open(2, "Ann");
  // Players are matched case-sensitively, so "ann" gets a dialog of its own, as does site 2.
  wdHudNotes* otherCase = Open(1, "ann");
  // The display name, when given, replaces the player in the title and header, with the ampersand
  // kept.
  wdHudNotes* shown = Open(1, "Bob", "", 0, nullptr, "Bobby & Co");
  EXPECT_NE(otherSite, first);
  EXPECT_NE(otherCase, first);
  EXPECT_EQ(shown->GetTitle(), "Notes for Bobby & Co");
  EXPECT_EQ(shown->Editor()->Header()->GetLabelText(), "Player: Bobby & Co");
  EXPECT_EQ(OpenNotesDialogCount(), 4);
  CloseAllNotesDialogs();
  EXPECT_TRUE(Pump([] { return OpenNotesDialogCount() == 0; }));
}

TEST_F(NotesDialogTest, SaveSendsOnlyChangesAndNeverAnEmptyDocument) {
  struct Case {
    const char* name;
    const char* note;
    std::function<void(wdHudNotes*)> edit;
    bool sent;
    bool sentEmpty;
  };
  // A note stored as plain text is sent as XML even when untouched. A colour change or a cleared
  // text sends an empty note, not an empty XML document.
  const Case cases[] = {
      {"untouched XML-less note is sent as XML", "plain", [](wdHudNotes*) {}, true, false},
      {"no change", "", [](wdHudNotes*) {}, false, false},
      {"colour only", "", [](wdHudNotes* d) { d->Editor()->Header()->ChooseColour(7); }, true, true},
      {"text deleted", "gone soon", [](wdHudNotes* d) { d->Editor()->Text()->Clear(); }, true, true},
  };
  // Each case uses a fresh site so it never gets back the dialog of an earlier case.
  int site = 10;
  for (const Case& c : cases) {
    wdHudNotes* dialog = Open(++site, "Ann", c.note);
    Listener listener(dialog);
    c.edit(dialog);
    dialog->SaveNote();
    ASSERT_EQ(listener.saves.size(), c.sent ? 1u : 0u) << c.name;
    if (c.sent) {
      const wxString& note = std::get<3>(listener.saves[0]);
      EXPECT_EQ(note.empty(), c.sentEmpty) << c.name;
      if (!c.sentEmpty) {
        EXPECT_TRUE(note.StartsWith("<?xml")) << c.name;
      }
    }
    // SaveNote closes the dialog whether or not it sent anything.
    EXPECT_TRUE(Pump([&] { return OpenNotesDialogCount() == 0; })) << c.name;
  }
}

TEST_F(NotesDialogTest, CancelSendsNothingButAnEarlierBuddyToggleStays) {
  wdHudNotes* dialog = Open(3, "Ann", "note");
  Listener listener(dialog);
  // Each toggle is sent at once, and CancelNote does not take either back.
  dialog->Editor()->Header()->ToggleBuddy(true);
  dialog->Editor()->Header()->ToggleBuddy(false);
  dialog->CancelNote();
  EXPECT_TRUE(listener.saves.empty());
  const std::vector<std::tuple<int, wxString, bool>> expected = {{3, "Ann", true}, {3, "Ann", false}};
  EXPECT_EQ(listener.buddies, expected);
}

TEST_F(NotesDialogTest, NoteTooLongForTheWireIsRefusedAndTheDialogStays) {
  std::vector<wxString> notices;
  // The notice is caught in the test instead of a message box, so nothing blocks.
  wdHudNotes::SetRefusalNotice([&](wxWindow*, const wxString& m) { notices.push_back(m); });
  wdHudNotes* dialog = Open(4, "Ann");
  Listener listener(dialog);
  // 70000 characters are more than the dialog accepts for a note.
  dialog->Editor()->Text()->WriteText(wxString(wxUniChar('x'), 70000));
  dialog->SaveNote();
  EXPECT_TRUE(listener.saves.empty());
  EXPECT_EQ(notices.size(), 1u);
  // The pump gives a pending close the time to happen; a count still at 1 shows the dialog stayed
  // open.
  PumpFor(50);
  EXPECT_EQ(OpenNotesDialogCount(), 1);
  // Reset so later tests do not call a lambda that holds this test's local vector.
  wdHudNotes::SetRefusalNotice(nullptr);
}

TEST_F(NotesDialogTest, SizeIsKeptForTheNextDialogAndDefaultsWithout) {
  wdHudNotes* dialog = Open(5, "Ann");
  // The default size is used when the config holds none.
  EXPECT_EQ(dialog->GetSize(), wxSize(450, 325));
  dialog->SetSize(wxSize(520, 400));
  dialog->CancelNote();
  EXPECT_TRUE(Pump([] { return OpenNotesDialogCount() == 0; }));
  wdHudNotes* next = Open(5, "Ann");
  // The size written on cancel is read back by the next dialog.
  EXPECT_EQ(next->GetSize(), wxSize(520, 400));
  // A stored size far beyond the screen still fits it.
  std::ofstream(config_) << "[HudGui]\nNotesWindowX=90000\nNotesWindowY=90000\n";
  wdHudNotes* huge = Open(6, "Ann");
  // The checks assume the test screen is at most 1280 by 1024.
  EXPECT_LE(huge->GetSize().GetWidth(), 1280);
  EXPECT_LE(huge->GetSize().GetHeight(), 1024);
}

// The stored size is in pixels at 96 dpi: a file written at 96 dpi means
// at 144 dpi what it meant, half as large again in the screen's pixels, and
// a dialog closed at 144 dpi stores its size at 96 dpi.
TEST_F(NotesDialogTest, StoredSizeMeansTheSameAtEveryDpi) {
  // At 144 dpi the stored 500 by 360 is scaled by 1.5 to 750 by 540, and on close it is stored
  // back as 500 and 360.
  for (const auto& [dpi, size] : {std::pair{96.0, wxSize(500, 360)}, std::pair{144.0, wxSize(750, 540)}}) {
    SCOPED_TRACE(wxString::Format("%g dpi", dpi));
    const wxtest::ScreenDpi screenDpi(dpi);
    std::ofstream(config_) << "[HudGui]\nNotesWindowX=500\nNotesWindowY=360\n";
    wdHudNotes* dialog = Open(16, "Ann");
    EXPECT_EQ(dialog->GetSize(), size);
    dialog->CancelNote();
    ASSERT_TRUE(Pump([] { return OpenNotesDialogCount() == 0; }));
    EXPECT_EQ(ReadConfigInt("HudGui", "NotesWindowX", 0), 500);
    EXPECT_EQ(ReadConfigInt("HudGui", "NotesWindowY", 0), 360);
  }
  // Resized at 144 dpi: stored at 96 dpi, and the next dialog has that size.
  const wxtest::ScreenDpi screenDpi(144);
  wdHudNotes* dialog = Open(16, "Ann");
  dialog->SetSize(wxSize(603, 451));
  dialog->CancelNote();
  ASSERT_TRUE(Pump([] { return OpenNotesDialogCount() == 0; }));
  EXPECT_EQ(ReadConfigInt("HudGui", "NotesWindowX", 0), 402);
  EXPECT_EQ(ReadConfigInt("HudGui", "NotesWindowY", 0), 301);
  EXPECT_EQ(Open(16, "Ann")->GetSize(), wxSize(603, 451));
}

TEST_F(NotesDialogTest, EditorLoadsNotesAndNeverHidesAMalformedOne) {
  wdHudNotes* dialog = Open(7, "Ann");
  avNoteEditor* editor = dialog->Editor();
  editor->SetNoteText("");
  EXPECT_EQ(editor->GetPlainText(), "");
  editor->SetNoteText("hello");
  EXPECT_EQ(editor->GetPlainText(), "hello");
  // After a load the caret sits at the end of the text.
  EXPECT_EQ(editor->Text()->GetInsertionPoint(), 5);
  editor->SetNoteText("<?xml version=\"1.0\"?><richtext><broken");
  // Text that starts like XML but does not parse is shown as it is, not dropped.
  EXPECT_EQ(editor->GetPlainText(), "<?xml version=\"1.0\"?><richtext><broken");
  editor->SetNoteText(wxString::FromUTF8("caf\xc3\xa9 \xe4\xb8\xad"));
  const wxString xml = editor->GetNoteXml();
  // Non-ASCII text survives a save to XML and a load back.
  editor->SetNoteText(xml);
  EXPECT_EQ(editor->GetPlainText(), wxString::FromUTF8("caf\xc3\xa9 \xe4\xb8\xad"));
}

TEST_F(NotesDialogTest, StreetMarkersAlwaysBeginALine) {
  avNoteEditor* editor = Open(8, "Ann")->Editor();
  editor->SetNoteText("abc");
  editor->Text()->SetInsertionPoint(1);
  // In the middle of a line a street marker first breaks the line.
  editor->OnBarCommand(avNoteEditorBar::kPreflop, true);
  EXPECT_EQ(editor->GetPlainText(), "a\n[P] bc");
  editor->Text()->SetInsertionPoint(2);  // the start of the second line
  // At a line start no break is added, and the new marker goes before the old one.
  editor->OnBarCommand(avNoteEditorBar::kRiver, true);
  EXPECT_EQ(editor->GetPlainText(), "a\n[R] [P] bc");
  // The undo and first redo restore the text; the second redo changes nothing.
  editor->OnBarCommand(avNoteEditorBar::kUndo, true);
  editor->OnBarCommand(avNoteEditorBar::kRedo, true);
  editor->OnBarCommand(avNoteEditorBar::kRedo, true);  // nothing left to redo
  EXPECT_EQ(editor->GetPlainText(), "a\n[R] [P] bc");
}

TEST_F(NotesDialogTest, BoldTypedAfterTheToggleIsBoldInTheSavedXml) {
  avNoteEditor* editor = Open(9, "Ann")->Editor();
  editor->Text()->WriteText("plain ");
  // Bold turned on with no selection applies only to the text typed after it, saved with weight
  // 700.
  editor->OnBarCommand(avNoteEditorBar::kBold, true);
  editor->Text()->WriteText("strong");
  editor->OnBarCommand(avNoteEditorBar::kBold, false);
  const wxString xml = editor->GetNoteXml();
  EXPECT_NE(xml.Find("fontweight=\"700\">strong"), wxNOT_FOUND) << xml;
  EXPECT_EQ(xml.Find("fontweight=\"700\">plain"), wxNOT_FOUND) << xml;
}

// Real clicks and keys: a bar button hands the keyboard back to the editor at
// its caret, and a style toggled there applies to what is typed next.
TEST_F(NotesDialogTest, TypingAfterABarButtonGoesIntoTheNote) {
  wdHudNotes* dialog = Open(12, "Ann");
  avNoteEditor* editor = dialog->Editor();
  // Real clicks need the dialog mapped; the extra 200 ms let its layout settle.
  ASSERT_TRUE(Pump([&] { return dialog->IsShownOnScreen(); }));
  PumpFor(200);
  auto centre = [](wxWindow* window) {
    const wxRect rect = window->GetScreenRect();
    return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
  };
  auto click = [&](wxWindow* window) {
    const wxPoint at = centre(window);
    ASSERT_TRUE(xtest::Click(at.x, at.y));
    PumpFor(150);
  };
  auto type = [&](const char* keys) {
    // xdotool types into whatever has the X focus, 20 ms a key. Any non-zero exit fails the test.
    ASSERT_EQ(std::system(("xdotool type --delay 20 '" + std::string(keys) + "' >/dev/null 2>&1").c_str()), 0);
    PumpFor(150);
  };
  click(editor->Text());
  type("before");
  // X events reach the control only through the pump, so the text is waited for up to 3 seconds.
  ASSERT_TRUE(Pump([&] { return editor->GetPlainText() == "before"; }, 3000)) << editor->GetPlainText();
  // The click could leave the focus on the button. Letters reaching the note prove the focus went
  // back to the editor.
  click(editor->Bar()->FindWindow(avNoteEditorBar::kBold));
  type("abc");
  EXPECT_TRUE(Pump([&] { return editor->GetPlainText() == "beforeabc"; }, 3000)) << editor->GetPlainText();
  const wxString xml = editor->GetNoteXml();
  EXPECT_NE(xml.Find("fontweight=\"700\">abc<"), wxNOT_FOUND) << xml;
  EXPECT_EQ(xml.Find("fontweight=\"700\">before"), wxNOT_FOUND) << xml;

  // Every other bar button gives the keys back too.
  const struct {
    int id;
    const char* text;  // after the click and "x"
  } cases[] = {
      {avNoteEditorBar::kBold, "beforeabcx"},
      {avNoteEditorBar::kItalic, "beforeabcxx"},
      {avNoteEditorBar::kUnderline, "beforeabcxxx"},
      {avNoteEditorBar::kPreflop, "beforeabcxxx\n[P] x"},
      {avNoteEditorBar::kUndo, ""},  // whatever undo leaves, then "x" at the caret
      {avNoteEditorBar::kRedo, ""},
  };
  for (const auto& c : cases) {
    click(editor->Bar()->FindWindow(c.id));
    EXPECT_EQ(wxWindow::FindFocus(), editor->Text()) << c.id;
    const wxString before = editor->GetPlainText();
    const long caret = editor->Text()->GetInsertionPoint();
    type("x");
    // For undo and redo the outcome depends on history, so the expected text is the earlier text
    // with "x" put in at the caret.
    const wxString expected = c.text[0] ? wxString(c.text) : before.Left(caret) + "x" + before.Mid(caret);
    EXPECT_TRUE(Pump([&] { return editor->GetPlainText() == expected; }, 3000))
        << c.id << ": " << editor->GetPlainText() << " instead of " << expected;
  }
}

// A dialog opened at the screen's bottom corners stays wholly on the screen,
// frame included, also when it grows after it is placed (as the toolkit does
// to fit a larger content): on a bare server and under a window manager.
TEST_F(NotesDialogTest, StaysWhollyOnTheScreenFrameIncluded) {
  // A separate Xlib connection reads the screen size and the real top-level window, window manager
  // frame included, apart from wx.
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  const wxRect screen(0, 0, DisplayWidth(display, DefaultScreen(display)),
                      DisplayHeight(display, DefaultScreen(display)));
  // Returns the area of the top-level X window above the dialog's GTK window, or an empty
  // rectangle when none is found yet.
  auto frame = [&](wdHudNotes* dialog) {
    const Window top = e2e::TopLevelOf(display, GDK_WINDOW_XID(gtk_widget_get_window(dialog->m_widget)));
    const std::optional<e2e::Area> area = e2e::ClientArea(display, top);
    return area ? wxRect(area->x, area->y, area->width, area->height) : wxRect();
  };
  // The first round has no window manager and the second runs under openbox. A manager that cannot
  // start skips the rest.
  for (bool framed : {false, true}) {
    std::optional<e2e::WindowManager> manager;
    if (framed) manager.emplace(e2e::WmKind::kOpenbox);
    if (manager && !manager->error().empty()) GTEST_SKIP() << manager->error();
    // The pointer goes to the bottom-right and the bottom-left corner in turn, where the dialog
    // opens.
    for (wxPoint pointer : {wxPoint(screen.width - 5, screen.height - 5), wxPoint(3, screen.height - 20)}) {
      SCOPED_TRACE(
          wxString::Format("%s, pointer at %d,%d", framed ? "openbox" : "no window manager", pointer.x, pointer.y));
      ASSERT_EQ(std::system(wxString::Format("xdotool mousemove --sync %d %d", pointer.x, pointer.y).c_str()), 0);
      wdHudNotes* dialog = Open(13, "Ann");
      // The frame may appear later than the dialog is shown, so both are waited for.
      ASSERT_TRUE(Pump([&] { return dialog->IsShownOnScreen() && !frame(dialog).IsEmpty(); }));
      PumpFor(300);  // framed by the window manager
      EXPECT_TRUE(screen.Contains(frame(dialog))) << frame(dialog).y << "+" << frame(dialog).height;
      // Growing by 40 by 60 after placement must neither push the frame off screen nor be undone.
      const wxSize grown = dialog->GetSize() + wxSize(40, 60);
      dialog->SetSize(grown);
      PumpFor(300);
      EXPECT_TRUE(screen.Contains(frame(dialog))) << frame(dialog).y << "+" << frame(dialog).height;
      EXPECT_EQ(frame(dialog).GetSize(), grown) << "it keeps the larger size";
      dialog->CancelNote();
      ASSERT_TRUE(Pump([] { return OpenNotesDialogCount() == 0; }));
    }
  }
  XCloseDisplay(display);
}

// A toolbar along the screen's bottom: the work area ends above it, and a
// dialog opened at the pointer in the bottom corner stays above it.
TEST_F(NotesDialogTest, StaysAboveTheWindowManagersToolbar) {
  const wxRect screen = wxDisplay(0u).GetGeometry();
  // The fake work area ends 60 pixels above the screen's bottom, standing for a toolbar there.
  const wxRect workArea(0, 0, screen.width, screen.height - 60);
  const xtest::FakeWorkArea toolbar(workArea.x, workArea.y, workArea.width, workArea.height);
  ASSERT_TRUE(toolbar.Published());
  ASSERT_EQ(
      std::system(wxString::Format("xdotool mousemove --sync %d %d", screen.width - 5, screen.height - 5).c_str()), 0);
  wdHudNotes* dialog = Open(13, "Ann");
  ASSERT_TRUE(Pump([&] { return dialog->IsShownOnScreen(); }));
  // GetBottom is printed so a failure shows how far the dialog reached.
  EXPECT_TRUE(workArea.Contains(dialog->GetScreenRect())) << dialog->GetScreenRect().GetBottom();
}

// The default size is meant at 96 dpi. At 144 dpi the toolkit's texts are
// half as large again, and so is the dialog: every filter box shows its
// whole label and the content gets the room it asks for.
TEST_F(NotesDialogTest, DefaultSizeGrowsWithTheScreensResolution) {
  // 450 * 1.5 = 675, and 325 * 1.5 = 487.5 gives 487.
  for (const auto& [dpi, size] : {std::pair{96.0, wxSize(450, 325)}, std::pair{144.0, wxSize(675, 487)}}) {
    SCOPED_TRACE(wxString::Format("%g dpi", dpi));
    const wxtest::ScreenDpi screenDpi(dpi);
    // Closing the dialog in the round before stored its size, and that size would replace the
    // default.
    std::filesystem::remove(config_);  // no size kept from the round before
    wdHudNotes* dialog = Open(14, "Ann");
    ASSERT_TRUE(Pump([&] { return dialog->IsShownOnScreen(); }));
    PumpFor(100);
    EXPECT_EQ(dialog->GetSize(), size);
    // The five filter boxes have consecutive ids. Each must be at least as wide as its best size,
    // so its whole label shows.
    for (int box = 0; box < 5; ++box) {
      wxWindow* check = dialog->FindWindow(avNoteEditorAuto::kFirstCheckId + box);
      ASSERT_NE(check, nullptr);
      EXPECT_GE(check->GetSize().x, check->GetBestSize().x) << check->GetLabel();
    }
    // The client area must hold at least what the sizer asks for.
    const wxSize wanted = dialog->GetSizer()->GetMinSize();
    EXPECT_GE(dialog->GetClientSize().x, wanted.x);
    EXPECT_GE(dialog->GetClientSize().y, wanted.y);
    dialog->CancelNote();
    ASSERT_TRUE(Pump([] { return OpenNotesDialogCount() == 0; }));
  }
}

// The street buttons' labels grow with the screen's resolution, the icons
// beside them do not: at 96 and at 144 dpi each label keeps clear of its
// button's border (4 pixels a side at 96 dpi, half as many again at 144).
TEST_F(NotesDialogTest, StreetButtonsFitTheirLabelsAtEveryDpi) {
  for (double dpi : {96.0, 144.0}) {
    SCOPED_TRACE(wxString::Format("%g dpi", dpi));
    const wxtest::ScreenDpi screenDpi(dpi);
    wdHudNotes* dialog = Open(15, "Ann");
    ASSERT_TRUE(Pump([&] { return dialog->IsShownOnScreen(); }));
    PumpFor(100);
    // int truncation gives 4 at 96 dpi and 6 at 144.
    const int margin = int(4 * dpi / 96);
    for (int id = avNoteEditorBar::kPreflop; id <= avNoteEditorBar::kRiver; ++id) {
      wxWindow* button = dialog->FindWindow(id);
      ASSERT_NE(button, nullptr);
      wxClientDC dc(button);
      dc.SetFont(button->GetFont());
      const wxSize text = dc.GetTextExtent(button->GetLabel());
      // Inside the 1-pixel border on each side, with the margin.
      EXPECT_GE(button->GetSize().x, text.x + 2 * (1 + margin))
          << "\"" << button->GetLabel() << "\" is " << text.x << " wide in a button of " << button->GetSize().x;
      // The height must hold the text plus one border pixel above and below.
      EXPECT_GE(button->GetSize().y, text.y + 2) << button->GetLabel();
    }
    dialog->CancelNote();
    ASSERT_TRUE(Pump([] { return OpenNotesDialogCount() == 0; }));
  }
}

TEST_F(NotesDialogTest, TogglesFollowTheCaretIncludingLegacyBold) {
  // An older note: weight 92 counts as bold (see IsBoldWeight), and the test expects style 93 to
  // show as italic.
  const wxString legacy =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<richtext version=\"1.0.0.0\" xmlns=\"http://www.wxwidgets.org\">"
      "<paragraphlayout><paragraph><text>plain </text><text fontweight=\"92\" fontstyle=\"93\">loud</text>"
      "</paragraph></paragraphlayout></richtext>\n";
  avNoteEditor* editor = Open(10, "Ann")->Editor();
  editor->SetNoteText(legacy);
  // "plain " takes offsets 0 to 5, so 8 falls inside "loud".
  editor->Text()->SetInsertionPoint(8);  // inside "loud"
  // The bar's toggles are set from the style at the caret only when this poll runs.
  editor->PollCaretStyle();
  EXPECT_TRUE(editor->Bar()->IsBoldOn());
  EXPECT_TRUE(editor->Bar()->IsItalicOn());
  editor->Text()->SetInsertionPoint(2);  // inside "plain"
  editor->PollCaretStyle();
  EXPECT_FALSE(editor->Bar()->IsBoldOn());
  // Polling again with the caret unmoved keeps a toggle the user set.
  editor->Bar()->ShowStyle(true, false, false);  // the user's click
  editor->PollCaretStyle();                      // caret still: the click stays
  EXPECT_TRUE(editor->Bar()->IsBoldOn());
}

TEST_F(NotesDialogTest, HeaderAndAutomaticNotesPanels) {
  wdHudNotes* dialog = Open(11, "A&B");
  avNoteEditorInfo* header = dialog->Editor()->Header();
  EXPECT_EQ(header->GetLabelText(), "Player: A&B");
  header->ChooseColour(7);
  EXPECT_EQ(header->GetColourId(), 7);

  avNoteEditorAuto* panel = dialog->Editor()->AutoNotesPanel();
  // Without entries a filter change leaves the panel empty.
  panel->SetStreetShown(1, false);  // no entries: nothing changes
  EXPECT_EQ(panel->GetShownText(), "");
  AutoNotes entries;
  entries.push_back({1, "3bets", 2});
  entries.push_back({2, "cbets", 3});
  entries.push_back({2, "floats", 1});
  // Street 1 stays cleared from above even though this list shows all entries.
  panel->SetAutoNotes(entries);  // every entry, whatever the boxes say
  // The control keeps the lines, not the last line's end.
  EXPECT_EQ(panel->GetShownText(), "[P] 3bets (2)\n[F] cbets (3)\n[F] floats (1)");
  // Once a box changes, the boxes filter again, and with street 1 still cleared only the flop
  // lines remain.
  panel->SetStreetShown(2, true);
  EXPECT_EQ(panel->GetShownText(), "[F] cbets (3)\n[F] floats (1)");
  panel->SetStreetShown(2, false);
  EXPECT_EQ(panel->GetShownText(), "(All auto notes for this player have been filtered out)");
}

TEST_F(NotesDialogTest, SplitPanelHalvesThenKeepsTheLowerPane) {
  // Set up as the editor sets up its split: panes, 50 percent, the first size recorded.
  auto* frame = new wxFrame(nullptr, wxID_ANY, "split", wxDefaultPosition, wxSize(600, 600));
  // A frame would stretch its only child, so the panel's host stays free to be sized by hand.
  auto* host = new wxPanel(frame);  // a frame would stretch its only child
  auto* split = new avResizer(host, wxEmptyString);
  auto* upper = new wxPanel(split);
  auto* lower = new wxPanel(split);
  // This is the editor's order: panes, then the percentage, then the first size recorded as the
  // base for later resizes.
  split->SetPanes(upper, lower);
  split->SetPositionPercent(50);
  split->RecordSize(split->GetSize());
  frame->Show();
  // At 300 high, 50 percent puts the 5-pixel sash at 150, leaving 300 - 155 = 145 below.
  split->SetSize(400, 300);
  EXPECT_EQ(split->GetSashPosition(), 150);
  EXPECT_EQ(upper->GetSize(), wxSize(400, 150));
  EXPECT_EQ(split->GetSash()->GetRect(), wxRect(0, 150, 400, 5));
  EXPECT_EQ(lower->GetRect(), wxRect(0, 155, 400, 145));
  // The lower pane keeps 145, so the sash goes to 400 - 5 - 145 = 250.
  split->SetSize(400, 400);
  EXPECT_EQ(split->GetSashPosition(), 250);
  EXPECT_EQ(lower->GetSize().GetHeight(), 145);
  // 100 - 5 - 145 would be negative, so the upper pane is held at 10.
  split->SetSize(400, 100);
  EXPECT_EQ(split->GetSashPosition(), 10) << "the upper pane keeps at least 10 pixels";
  split->SetSize(400, 400);
  // A drag is kept 50 from each end: 5 becomes 50, and 399 becomes 400 - 50 = 350.
  split->GetSash()->DragTo(5);
  EXPECT_EQ(split->GetSashPosition(), 50);
  split->GetSash()->DragTo(399);
  EXPECT_EQ(split->GetSashPosition(), 350);
  // The size stays 400 by 400, so the lower pane runs from 355 to 400, 45 high.
  split->SetSize(40, 500);  // too narrow: ignored
  EXPECT_EQ(split->GetSashPosition(), 350);
  EXPECT_EQ(lower->GetRect(), wxRect(0, 355, 400, 45));
  // Destroying the frame also destroys the host, the split and both panes.
  frame->Destroy();
}

TEST_F(NotesDialogTest, NoteItemDialogSendsEachSaveAndToggleOnceHoweverOftenItIsOpened) {
  std::vector<int> codes;
  ConnectionList connections;
  // Item commands go out through the global signal, and their codes are collected here.
  connections.add(ItemCommandSignal.connect([&](const HudCommand& c) { codes.push_back(c.Code()); }));
  NotesDialogRequest request;
  request.siteId = 3;
  request.player = "Ann";
  request.noteText = "old";
  // Three requests for the same site and player leave one dialog open.
  for (int click = 0; click < 3; ++click) OpenNotesDialogForNoteItem(request);
  ASSERT_EQ(OpenNotesDialogCount(), 1);
  // This call gets back the open dialog, and its arguments are ignored.
  wdHudNotes* dialog = OpenNotesDialog(3, "Ann", "", 0, "", AutoNotes(), false);
  dialog->Editor()->Header()->ToggleBuddy(true);
  dialog->Editor()->Text()->AppendText(" new");
  dialog->SaveNote();
  // One toggle and one save went out, in that order, and not once for each request.
  EXPECT_EQ(codes, (std::vector<int>{HUD_CMD_BUDDY_TOGGLED, HUD_CMD_NOTE_SAVED}));
}

}  // namespace
