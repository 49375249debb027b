// The panel and the viewer on the private X server.
#include "dialogs/hands/hand_viewer.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/vlbox.h>

#include "core/config.h"
#include "core/global_signals.h"
#include "dialogs/hands/hand_format_settings.h"
#include "dialogs/hands/hand_formatter_ctrl.h"
#include "dialogs/hands/hand_list.h"
#include "hand_test_support.h"
#include "support/data_images.h"
#include "support/gui_test.h"
#include "support/screen_dpi.h"
// After the wx headers: it takes Bool away from X11.
#include "support/fake_work_area.h"
#include "support/window_manager.h"

namespace hands_test {
namespace {

using wxtest::PumpGui;
using wxtest::PumpGuiFor;
using wxtest::ScreenColours;

// A card image of one colour.
void WriteCardImage(const std::string& path, unsigned long rgb) { WriteSolidImage(path, 14, 20, rgb); }

using GuiHandTest = wxtest::GuiTestOn<HandSettingsTest>;

wxString Hand(int number, const char* cards, const char* table = "Corvina II") {
  return wxString::Format(
      "<AV3Hand Site=\"S\">\n<HandInfo TableType=\"Cash\" Limit=\"$1/$2\" HandNo=\"%d\" TableName=\"%s\"/>\n"
      "<Cards player=\"Me\" type=\"Down\" cards=\"%s\" pot=\"3\"/>\n<Winner player=\"Me\" amount=\"%d\"/>\n</AV3Hand>",
      number, table, cards, number);
}

// A hand record as a table's history hands it to its viewer.
SharedHandRecord Shared(const wxString& record) { return HandHistory().push_back(record); }

class HandViewerGui : public GuiHandTest {
 protected:
  void TearDown() override {
    if (viewer_) viewer_->Destroy();
    PumpGuiFor(20);
    GuiHandTest::TearDown();
  }
  wdShowHand* Open(std::initializer_list<wxString> hands, platform::ScreenRect table = {60, 60, 400, 300}) {
    HandHistory history;
    for (const wxString& hand : hands) history.push_back(hand);
    return Open(history, table);
  }
  wdShowHand* Open(const HandHistory& history, platform::ScreenRect table = {60, 60, 400, 300}) {
    HandViewerRequest request;
    request.handRecords = history;
    request.tableRect = table;
    request.tableWindow = tableWindow_;
    request.onClosed = [this](HandViewerLink* closed) {
      EXPECT_EQ(closed, viewer_);
      ++closedCalls_;
      viewer_ = nullptr;
    };
    viewer_ = ShowHandViewer(request, stacking_);
    return viewer_;
  }
  wxArrayString Entries() const {
    wxArrayString entries;
    for (int row = 0; row < viewer_->Hands()->GetCount(); ++row) entries.Add(viewer_->Hands()->GetString(row));
    return entries;
  }
  void Click(int id) {
    wxCommandEvent event(id == ID_HV_AUTO_LOAD ? wxEVT_CHECKBOX : wxEVT_BUTTON, id);
    viewer_->GetEventHandler()->ProcessEvent(event);
  }

  platform::FakeDialogStacking stacking_;
  uint32_t tableWindow_ = 0;
  wdShowHand* viewer_ = nullptr;
  int closedCalls_ = 0;
};

TEST_F(HandViewerGui, ShowsTheCardsOfTheSelectedHandAndPrevChangesThem) {
  const unsigned long red = 0xE01414, green = 0x14C828, blue = 0x1E28DC, yellow = 0xC8B40A;
  WriteCardImage(DeckPath("mini_Ah.png"), red);
  WriteCardImage(DeckPath("mini_Kd.png"), green);
  WriteCardImage(DeckPath("mini_Qs.png"), blue);
  WriteCardImage(DeckPath("mini_Jc.png"), yellow);
  Open({Hand(1, "Ah Kd"), Hand(2, "Qs Jc")});
  PumpGuiFor(400);
  auto colours = [&] {
    const std::map<unsigned long, int> seen = ScreenColours(viewer_->GetScreenRect());
    wxString shown;
    for (auto [name, rgb] : {std::pair{"Ah", red}, {"Kd", green}, {"Qs", blue}, {"Jc", yellow}})
      if (seen.count(rgb) && seen.at(rgb) >= 14 * 20) shown += wxString(name) + " ";
    return shown;
  };
  EXPECT_EQ(colours(), "Qs Jc ");
  const wxPoint button = viewer_->FindWindow(ID_HV_PREVIOUS)->GetScreenRect().GetPosition() + wxPoint(4, 4);
  ASSERT_TRUE(xtest::Click(button.x, button.y));
  PumpGui([&] { return colours() == "Ah Kd "; }, 3000);
  EXPECT_EQ(colours(), "Ah Kd ");
  EXPECT_FALSE(viewer_->AutoLoad()->GetValue());
}

TEST_F(HandViewerGui, OpensWithTheNewestHandOnTopAndTheOldestTableName) {
  tableWindow_ = 0x4200017;
  Open({Hand(1, "Ah Kd", "Oldest"), Hand(2, "Qs Jc", "Middle"), Hand(3, "2c 3c", "Newest")});
  EXPECT_EQ(viewer_->GetTitle(), "Hands for Oldest");
  EXPECT_EQ(Entries(),
            wxArrayString(3, std::array<wxString, 3>{"[2c 3c] $3 Me", "[Qs Jc] $2 Me", "[Ah Kd] $1 Me"}.data()));
  EXPECT_EQ(viewer_->Hands()->GetSelection(), 0);
  EXPECT_EQ(viewer_->Panel()->RecordOnDisplay(), Hand(3, "2c 3c", "Newest"));
  EXPECT_TRUE(viewer_->AutoLoad()->GetValue());
  EXPECT_EQ(viewer_->GetParent(), nullptr);
  ASSERT_EQ(stacking_.calls.size(), 1u);
  EXPECT_EQ(stacking_.calls[0].dialogHandle, static_cast<void*>(viewer_->GetHandle()));
  EXPECT_EQ(stacking_.calls[0].owner, 0x4200017u);
}

TEST_F(HandViewerGui, StepsThroughHandsAndFollowsNewOnes) {
  Open({Hand(1, "Ah Kd"), Hand(2, "Qs Jc")});
  Click(ID_HV_NEXT);  // already the newest
  EXPECT_EQ(viewer_->Hands()->GetSelection(), 0);
  EXPECT_TRUE(viewer_->AutoLoad()->GetValue());
  Click(ID_HV_PREVIOUS);
  Click(ID_HV_PREVIOUS);  // already the oldest
  EXPECT_EQ(viewer_->Hands()->GetSelection(), 1);
  EXPECT_EQ(viewer_->Panel()->RecordOnDisplay(), Hand(1, "Ah Kd"));
  EXPECT_FALSE(viewer_->AutoLoad()->GetValue());

  // Auto Load off: a new hand is listed on top, the panel keeps its hand.
  std::thread([&] { viewer_->AddHand(Shared(Hand(3, "2c 3c"))); }).join();
  ASSERT_TRUE(PumpGui([&] { return viewer_->HandCount() == 3; }, 2000));
  EXPECT_EQ(viewer_->Hands()->GetString(0), "[2c 3c] $3 Me");
  EXPECT_EQ(viewer_->Panel()->RecordOnDisplay(), Hand(1, "Ah Kd"));

  // Checking Auto Load jumps to the newest; later hands are shown at once.
  viewer_->AutoLoad()->SetValue(true);
  Click(ID_HV_AUTO_LOAD);
  EXPECT_EQ(viewer_->Hands()->GetSelection(), 0);
  EXPECT_TRUE(viewer_->AutoLoad()->GetValue());
  std::thread([&] { viewer_->AddHand(Shared(Hand(4, "4d 5d"))); }).join();
  ASSERT_TRUE(PumpGui([&] { return viewer_->HandCount() == 4; }, 2000));
  EXPECT_EQ(viewer_->Panel()->RecordOnDisplay(), Hand(4, "4d 5d"));
  EXPECT_EQ(viewer_->Hands()->GetSelection(), 0);

  viewer_->SelectHand("2");
  EXPECT_EQ(viewer_->Hands()->GetSelection(), 2);
  EXPECT_EQ(viewer_->Panel()->RecordOnDisplay(), Hand(2, "Qs Jc"));
  viewer_->SelectHand("77");  // no such hand
  EXPECT_EQ(viewer_->Hands()->GetSelection(), 2);

  // Nothing selected: Previous and Next do nothing.
  viewer_->Hands()->SetSelection(wxNOT_FOUND);
  Click(ID_HV_PREVIOUS);
  Click(ID_HV_NEXT);
  EXPECT_EQ(viewer_->Hands()->GetSelection(), wxNOT_FOUND);
  EXPECT_EQ(viewer_->Panel()->RecordOnDisplay(), Hand(2, "Qs Jc"));
}

// A hand shown as it arrives is listed from the walk that made its page;
// shown as the site's own text (no walk), it is read for its entry alone.
TEST_F(HandViewerGui, ANewHandIsListedAlikeWhateverItsPageShows) {
  Open({Hand(1, "Ah Kd")});
  for (bool siteText : {false, true}) {
    SetHandSetting(hand_setting::kDisplayHandHistory, siteText);
    std::thread([&] { viewer_->AddHand(Shared(Fixture("cash_6max_showdown.xml"))); }).join();
    ASSERT_TRUE(PumpGui([&] { return viewer_->HandCount() == (siteText ? 3 : 2); }, 2000));
    EXPECT_EQ(viewer_->Hands()->GetString(0), "[Qs Qd] $33.25 Cal") << siteText;
    EXPECT_EQ(viewer_->Panel()->SummaryOnDisplay() != nullptr, !siteText);
  }
  EXPECT_EQ(viewer_->Panel()->PageOnDisplay().StartsWith("<html><body><table>"), true);
  SetHandSetting(hand_setting::kDisplayHandHistory, false);
}

// The arrows and "Options" take their natural GTK size, so the theme's
// padding leaves the whole image and label on screen.
TEST_F(HandViewerGui, ButtonsShowTheirWholeImageAndLabel) {
  const unsigned long previousColour = 0xD02090, nextColour = 0x20A0D0;
  const std::string icons = tree_.Path("data/Images/Icons/");
  WriteCardImage(icons + "direction_prev.png", previousColour);
  WriteCardImage(icons + "direction_next.png", nextColour);
  Open({Hand(1, "Ah Kd"), Hand(2, "Qs Jc")});
  PumpGuiFor(300);
  for (auto [id, colour] : {std::pair{ID_HV_PREVIOUS, previousColour}, {ID_HV_NEXT, nextColour}}) {
    wxWindow* button = viewer_->FindWindow(id);
    EXPECT_GE(button->GetSize().x, button->GetBestSize().x) << id;
    EXPECT_GE(button->GetSize().y, button->GetBestSize().y) << id;
    const std::map<unsigned long, int> seen = ScreenColours(button->GetScreenRect());
    EXPECT_EQ(seen.count(colour) ? seen.at(colour) : 0, 14 * 20) << id;  // every pixel of the arrow
  }
  wxWindow* options = viewer_->FindWindow(ID_HF_OPTIONS);
  auto* natural = new wxButton(viewer_, wxID_ANY, "Options");
  EXPECT_GE(options->GetSize().x, natural->GetBestSize().x);
  EXPECT_GE(options->GetSize().y, natural->GetBestSize().y);
  natural->Destroy();
}

TEST_F(HandViewerGui, ListsTwentyThousandHandsAndReachesTheOldest) {
  HandHistory history(wxString(), 20000, size_t{1} << 30);
  for (int i = 1; i <= 20000; ++i) history.push_back(Hand(i, "Ah Kd"));
  Open(history);
  EXPECT_EQ(viewer_->Hands()->GetCount(), 20000);
  EXPECT_EQ(viewer_->Hands()->GetValue(), "[Ah Kd] $20,000 Me");
  EXPECT_EQ(viewer_->Hands()->GetString(19999), "[Ah Kd] $1 Me");
  viewer_->SelectHand("1");
  EXPECT_EQ(viewer_->Hands()->GetSelection(), 19999);
  EXPECT_EQ(viewer_->Panel()->RecordOnDisplay(), Hand(1, "Ah Kd"));
  Click(ID_HV_PREVIOUS);  // already the oldest
  EXPECT_EQ(viewer_->Hands()->GetSelection(), 19999);
  Click(ID_HV_NEXT);
  EXPECT_EQ(viewer_->Hands()->GetSelection(), 19998);
  EXPECT_EQ(viewer_->Hands()->GetValue(), "[Ah Kd] $2 Me");
}

// Real clicks: the drop-down opens on the hands, newest first, and a click
// on a row shows that hand.
TEST_F(HandViewerGui, PickingAHandFromTheDropDownShowsIt) {
  Open({Hand(1, "Ah Kd"), Hand(2, "Qs Jc"), Hand(3, "2c 3c")});
  PumpGuiFor(200);
  const wxRect list = viewer_->Hands()->GetScreenRect();
  ASSERT_TRUE(xtest::Click(list.GetRight() - 6, list.y + list.height / 2));
  ASSERT_TRUE(PumpGui([&] { return viewer_->Hands()->IsPopupShown(); }, 3000));
  PumpGuiFor(100);
  auto* rows = dynamic_cast<wxVListBox*>(viewer_->Hands()->GetPopupControl()->GetControl());
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(rows->GetItemCount(), 3u);
  EXPECT_EQ(rows->GetSelection(), 0);
  const wxRect row = rows->GetItemRect(2);
  const wxPoint at = rows->ClientToScreen(wxPoint(row.x + row.width / 2, row.y + row.height / 2));
  ASSERT_TRUE(xtest::Click(at.x, at.y));
  ASSERT_TRUE(PumpGui([&] { return viewer_->Hands()->GetSelection() == 2; }, 3000));
  EXPECT_EQ(viewer_->Hands()->GetValue(), "[Ah Kd] $1 Me");
  EXPECT_EQ(viewer_->Panel()->RecordOnDisplay(), Hand(1, "Ah Kd"));
  EXPECT_FALSE(viewer_->AutoLoad()->GetValue());
  PumpGuiFor(100);
  EXPECT_FALSE(viewer_->Hands()->IsPopupShown());
}

// The viewer keeps its hands within the table's budget: a new hand pushes the
// oldest row out, and a selection on that row goes with it.
TEST_F(HandViewerGui, ANewHandBeyondTheBudgetDropsTheOldestRow) {
  HandHistory history(wxString(), 3, size_t{1} << 20);
  for (int i = 1; i <= 3; ++i) history.push_back(Hand(i, "Ah Kd"));
  Open(history);
  Click(ID_HV_PREVIOUS);  // hand 2
  viewer_->AppendHand(Shared(Hand(4, "Qs Jc")));
  EXPECT_EQ(Entries(),
            wxArrayString(3, std::array<wxString, 3>{"[Qs Jc] $4 Me", "[Ah Kd] $3 Me", "[Ah Kd] $2 Me"}.data()));
  EXPECT_EQ(viewer_->Hands()->GetSelection(), 2);  // still hand 2
  viewer_->AppendHand(Shared(Hand(5, "Qs Jc")));
  EXPECT_EQ(viewer_->HandCount(), 3);
  EXPECT_EQ(viewer_->Hands()->GetSelection(), wxNOT_FOUND);
  EXPECT_EQ(viewer_->Panel()->RecordOnDisplay(), Hand(2, "Ah Kd"));
  viewer_->AutoLoad()->SetValue(true);
  Click(ID_HV_AUTO_LOAD);
  EXPECT_EQ(viewer_->Hands()->GetSelection(), 0);
  EXPECT_EQ(viewer_->Panel()->RecordOnDisplay(), Hand(5, "Qs Jc"));
}

// Hands another table's new hands push out of the process's budget leave an
// open viewer's list as well: at the next hand of its own table, and when
// the list drops down. Its bytes are gone at once.
TEST_F(HandViewerGui, HandsDroppedForOtherTablesLeaveTheList) {
  // Hands of one size: numbers of two digits.
  const size_t charge = Hand(11, "Ah Kd").utf8_string().size() + HandRecordPool::kRecordOverhead;
  HandRecordPool pool(5 * charge);
  HandHistory table(wxString(), 100, size_t{1} << 20, pool), other(wxString(), 100, size_t{1} << 20, pool);
  for (int i = 11; i <= 13; ++i) table.push_back(Hand(i, "Ah Kd"));
  Open(table);
  ASSERT_EQ(viewer_->HandCount(), 3);
  for (int i = 21; i <= 23; ++i) other.push_back(Hand(i, "2c 3c"));  // hand 11 goes
  viewer_->AppendHand(table.push_back(Hand(14, "Qs Jc")));           // hand 12 goes
  EXPECT_EQ(Entries(), wxArrayString(2, std::array<wxString, 2>{"[Qs Jc] $14 Me", "[Ah Kd] $13 Me"}.data()));
  EXPECT_EQ(pool.Bytes(), 5 * charge);

  other.push_back(Hand(24, "2c 3c"));  // hand 13 goes
  viewer_->Hands()->Popup();
  ASSERT_TRUE(PumpGui([&] { return viewer_->Hands()->IsPopupShown(); }, 3000));
  EXPECT_EQ(Entries(), wxArrayString(1, std::array<wxString, 1>{"[Qs Jc] $14 Me"}.data()));
  viewer_->Hands()->Dismiss();
  // The viewer's hands go before their pool.
  viewer_->Destroy();
  PumpGuiFor(20);
}

TEST_F(HandViewerGui, ClosingStoresTheSizeTellsTheOwnerAndDropsQueuedHands) {
  wdShowHand* viewer = Open({Hand(1, "Ah Kd")});
  viewer->SetSize(640, 480);
  viewer->AddHand(Shared(Hand(2, "Qs Jc")));  // queued for the GUI thread, not yet run
  viewer->RequestClose();
  EXPECT_EQ(closedCalls_, 1);
  EXPECT_EQ(ReadConfigString(kHandViewerSection, "Size", ""), "640,480");
  viewer->AddHand(Shared(Hand(3, "2c 3c")));  // after the close: dropped at once
  PumpGuiFor(100);                            // the queued hand runs against a destroyed viewer
  EXPECT_EQ(closedCalls_, 1);
  EXPECT_TRUE(wxTopLevelWindows.IsEmpty());
}

TEST_F(HandViewerGui, PlacedBesideTheTableWithTheStoredSize) {
  struct {
    const char* stored;
    platform::ScreenRect table;
    wxRect placed;
  } const cases[] = {
      {"400,300", {200, 100, 500, 350}, {700, 100, 400, 300}},
      // A table against the right edge of the 1280-pixel screen: left of it.
      {"400,300", {880, 100, 400, 350}, {480, 100, 400, 300}},
      {"900,700", {0, 0, 300, 200}, {300, 0, 900, 700}},
  };
  for (const auto& c : cases) {
    WriteConfigString(kHandViewerSection, "Size", c.stored);
    Open({Hand(1, "Ah Kd")}, c.table);
    EXPECT_EQ(viewer_->GetRect(), c.placed) << c.stored << " beside x " << c.table.x;
    viewer_->PlaceBeside(c.table);
    EXPECT_EQ(viewer_->GetRect(), c.placed) << c.stored << " beside x " << c.table.x;
    viewer_->RequestClose();
  }
  for (const char* unusable : {"900", "0,700", "wide,tall", "900,700,5"}) {
    WriteConfigString(kHandViewerSection, "Size", unusable);
    Open({Hand(1, "Ah Kd")}, {100, 100, 300, 333});
    EXPECT_EQ(viewer_->GetSize().y, 333) << unusable;  // the table's height
    EXPECT_EQ(viewer_->GetPosition(), wxPoint(400, 100)) << unusable;
    viewer_->RequestClose();
  }
}

// Beside a table at the screen's bottom, the viewer stays wholly on the
// screen also when it grows after it is placed.
TEST_F(HandViewerGui, StaysWhollyOnTheTablesDisplay) {
  const wxRect screen = wxDisplay(0u).GetGeometry();
  WriteConfigString(kHandViewerSection, "Size", "400,300");
  Open({Hand(1, "Ah Kd")}, {100, screen.height - 310, 400, 300});
  PumpGuiFor(100);
  EXPECT_TRUE(screen.Contains(viewer_->GetScreenRect()));
  viewer_->SetSize(viewer_->GetSize() + wxSize(0, 150));
  PumpGuiFor(200);
  EXPECT_TRUE(screen.Contains(viewer_->GetScreenRect())) << viewer_->GetScreenRect().y;
  EXPECT_EQ(viewer_->GetSize(), wxSize(400, 450));
}

// Without a stored size the viewer starts from the toolkit's default width,
// which is meant at 96 dpi: at 144 dpi it is half as wide again, and every
// control gets the room it asks for.
TEST_F(HandViewerGui, DefaultWidthGrowsWithTheScreensResolution) {
  std::vector<int> widths;
  for (double dpi : {96.0, 144.0}) {
    SCOPED_TRACE(wxString::Format("%g dpi", dpi));
    const wxtest::ScreenDpi screenDpi(dpi);
    WriteConfigString(kHandViewerSection, "Size", "");  // none kept from the round before
    Open({Hand(1, "Ah Kd")}, {100, 100, 300, 333});
    PumpGuiFor(100);
    widths.push_back(viewer_->GetSize().x);
    EXPECT_GE(viewer_->GetClientSize().x, viewer_->GetSizer()->GetMinSize().x);
    viewer_->RequestClose();
  }
  EXPECT_EQ(widths[1], widths[0] * 3 / 2);
}

// The stored size is in pixels at 96 dpi: a file written at 96 dpi means
// at 144 dpi what it meant, half as large again in the screen's pixels, and
// a viewer closed at 144 dpi stores its size at 96 dpi.
TEST_F(HandViewerGui, StoredSizeMeansTheSameAtEveryDpi) {
  for (const auto& [dpi, size] : {std::pair{96.0, wxSize(400, 300)}, std::pair{144.0, wxSize(600, 450)}}) {
    SCOPED_TRACE(wxString::Format("%g dpi", dpi));
    const wxtest::ScreenDpi screenDpi(dpi);
    WriteConfigString(kHandViewerSection, "Size", "400,300");
    Open({Hand(1, "Ah Kd")}, {100, 100, 300, 333});
    EXPECT_EQ(viewer_->GetClientSize(), size);
    viewer_->RequestClose();
    EXPECT_EQ(ReadConfigString(kHandViewerSection, "Size", ""), "400,300");
  }
  const wxtest::ScreenDpi screenDpi(144);
  Open({Hand(1, "Ah Kd")}, {100, 100, 300, 333});
  viewer_->SetClientSize(630, 481);
  viewer_->RequestClose();
  EXPECT_EQ(ReadConfigString(kHandViewerSection, "Size", ""), "420,321");
  Open({Hand(1, "Ah Kd")}, {100, 100, 300, 333});
  EXPECT_EQ(viewer_->GetClientSize(), wxSize(630, 481));
}

// A toolbar along the screen's bottom: the work area ends above it, and the
// viewer beside a table at the bottom stays above it.
TEST_F(HandViewerGui, StaysAboveTheWindowManagersToolbar) {
  const wxRect screen = wxDisplay(0u).GetGeometry();
  const xtest::FakeWorkArea toolbar(0, 0, screen.width, screen.height - 60);
  ASSERT_TRUE(toolbar.Published());
  WriteConfigString(kHandViewerSection, "Size", "400,300");
  Open({Hand(1, "Ah Kd")}, {100, screen.height - 310, 400, 300});
  PumpGuiFor(100);
  EXPECT_EQ(viewer_->GetRect(), wxRect(500, screen.height - 60 - 302, 400, 300));
}

// The window manager's frame is not known before the viewer is first framed
// (marking the viewer as the table's dialog realizes it before it is shown):
// the stored size must still be the size it opens with again, never growing
// by the frame from one close to the next.
TEST_F(HandViewerGui, OpensAgainWithTheSizeItClosedWithUnderAWindowManager) {
  e2e::WindowManager manager(e2e::WmKind::kOpenbox);
  if (!manager.error().empty()) GTEST_SKIP() << manager.error();
  std::unique_ptr<platform::DialogStacking> x11 = platform::CreateX11DialogStacking();
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  const Window owner = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
  XSync(display, False);
  WriteConfigString(kHandViewerSection, "Size", "540,600");
  for (int round = 0; round < 2; ++round) {
    HandViewerRequest request;
    request.handRecords.push_back(Hand(1, "Ah Kd"));
    request.tableRect = {60, 60, 400, 300};
    request.tableWindow = static_cast<uint32_t>(owner);
    wdShowHand* viewer = ShowHandViewer(request, *x11);
    EXPECT_TRUE(PumpGui([&] { return viewer->GetSize() != viewer->GetClientSize(); }, 3000)) << "never framed";
    EXPECT_EQ(viewer->GetClientSize(), wxSize(540, 600)) << "round " << round;
    viewer->RequestClose();
    EXPECT_EQ(ReadConfigString(kHandViewerSection, "Size", ""), "540,600") << "round " << round;
  }
  XDestroyWindow(display, owner);
  XCloseDisplay(display);
}

TEST_F(HandViewerGui, TheTableWindowOwnsTheViewerOnX11) {
  std::unique_ptr<platform::DialogStacking> x11 = platform::CreateX11DialogStacking();
  HandViewerRequest request;
  request.handRecords.push_back(Hand(1, "Ah Kd"));
  request.tableWindow = 0x3a00021;
  wdShowHand* viewer = ShowHandViewer(request, *x11);
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  Window owner = 0;
  EXPECT_TRUE(XGetTransientForHint(display, x11->WindowOf(viewer->GetHandle()), &owner));
  EXPECT_EQ(owner, 0x3a00021u);
  XCloseDisplay(display);
  viewer->Destroy();
}

class HandPanelGui : public GuiHandTest {
 protected:
  void SetUp() override {
    GuiHandTest::SetUp();
    if (IsSkipped()) return;
    frame_ = new wxFrame(nullptr, wxID_ANY, "panel");
    panel_ = new avHandFormatterCtrl(frame_);
    frame_->Show();
  }
  void TearDown() override {
    if (frame_) frame_->Destroy();
    PumpGuiFor(20);
    GuiHandTest::TearDown();
  }
  void Choose(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    panel_->GetEventHandler()->ProcessEvent(event);
  }
  wxFrame* frame_ = nullptr;
  avHandFormatterCtrl* panel_ = nullptr;
};

TEST_F(HandPanelGui, OptionsMenuShowsTheSettingsAndTogglesRawText) {
  std::unique_ptr<wxMenu> menu = avHandFormatterCtrl::BuildOptionsMenu();
  wxString checked;
  for (wxMenuItem* sub : menu->GetMenuItems())
    for (wxMenuItem* item : sub->GetSubMenu()->GetMenuItems())
      if (item->IsChecked()) checked += sub->GetItemLabelText() + ": " + item->GetItemLabelText() + "\n";
  EXPECT_EQ(checked,
            "Display Options: Use Small Cards\nDisplay Options: Show Chips in BB\nCopy Options: Mask Player Names\n"
            "Copy Options: Include Basic Player Stat Values at Time of Hand\n");

  const wxString record = Fixture("cash_6max_showdown.xml");
  panel_->SetHandHistory(record);
  EXPECT_TRUE(panel_->PageOnDisplay().StartsWith("<html><body>Ann (BTN)"));
  Choose(ID_HF_HAND_HISTORY_TEXT);
  EXPECT_TRUE(GetHandSetting(hand_setting::kDisplayHandHistory));
  EXPECT_TRUE(panel_->PageOnDisplay().StartsWith(
      "<html><body><table><tr bgcolor='rgb(255,255,255)'><td>Harbor Poker Hand #4410001"));
  Choose(ID_HF_HAND_HISTORY_TEXT);
  EXPECT_TRUE(panel_->PageOnDisplay().StartsWith("<html><body>Ann (BTN)"));

  // A copy option is stored and leaves the page alone.
  const wxString page = panel_->PageOnDisplay();
  Choose(ID_HF_COPY_RAKE);
  EXPECT_TRUE(GetHandSetting(hand_setting::kIncludeRake));
  EXPECT_EQ(panel_->PageOnDisplay(), page);
  // A display option shows the same hand again with the new setting.
  Choose(ID_HF_CHIPS_IN_BB);
  EXPECT_TRUE(panel_->PageOnDisplay().StartsWith("<html><body>Ann (BTN): $104.25<br>"));
}

TEST_F(HandPanelGui, HandFromAnotherThreadIsShownOnTheGuiThread) {
  std::thread([&] { panel_->SetHandHistory(Fixture("tournament_antes.xml")); }).join();
  EXPECT_EQ(panel_->RecordOnDisplay(), "");
  ASSERT_TRUE(PumpGui([&] { return !panel_->RecordOnDisplay().empty(); }, 2000));
  EXPECT_TRUE(panel_->PageOnDisplay().Contains("5 players post ante of"));
  // A hand queued for a panel that is gone does nothing.
  std::thread([&] { panel_->SetHandHistory("late"); }).join();
  frame_->Destroy();
  frame_ = nullptr;
  PumpGuiFor(50);
}

TEST_F(HandPanelGui, CopyButtonsSendTheRecordOnDisplay) {
  std::vector<HudCommand> sent;
  Connection connection = MenuCommandSignal.connect([&](const HudCommand& command) { sent.push_back(command); });
  panel_->SetHandHistory(Fixture("cash_6max_showdown.xml"));
  for (int id : {ID_HF_COPY_FORUM, ID_HF_COPY_RICH, ID_HF_COPY_RAW}) {
    wxCommandEvent event(wxEVT_BUTTON, id);
    panel_->FindWindow(id)->GetEventHandler()->ProcessEvent(event);
  }
  ASSERT_EQ(sent.size(), 3u);
  for (uint8_t i = 0; i < 3; ++i) {
    EXPECT_EQ(sent[i].GetByteArg(0), i);
    EXPECT_EQ(sent[i].GetStringArg(1), Fixture("cash_6max_showdown.xml"));
  }
}

}  // namespace
}  // namespace hands_test
