// The panel and the viewer on the private X server.
#include "dialogs/hands/hand_viewer.h"

#include <gtest/gtest.h>

#include <thread>

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include "core/config.h"
#include "core/global_signals.h"
#include "dialogs/hands/hand_format_settings.h"
#include "dialogs/hands/hand_formatter_ctrl.h"
#include "hand_test_support.h"
#include "support/data_images.h"
#include "support/gui_test.h"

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

class HandViewerGui : public GuiHandTest {
 protected:
  void TearDown() override {
    if (viewer_) viewer_->Destroy();
    PumpGuiFor(20);
    GuiHandTest::TearDown();
  }
  wdShowHand* Open(std::initializer_list<wxString> hands, platform::ScreenRect table = {60, 60, 400, 300}) {
    HandViewerRequest request;
    for (const wxString& hand : hands) request.handRecords.push_back(hand);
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
  wxArrayString Entries() const { return viewer_->HandList()->GetStrings(); }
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
  EXPECT_EQ(viewer_->HandList()->GetSelection(), 0);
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
  EXPECT_EQ(viewer_->HandList()->GetSelection(), 0);
  EXPECT_TRUE(viewer_->AutoLoad()->GetValue());
  Click(ID_HV_PREVIOUS);
  Click(ID_HV_PREVIOUS);  // already the oldest
  EXPECT_EQ(viewer_->HandList()->GetSelection(), 1);
  EXPECT_EQ(viewer_->Panel()->RecordOnDisplay(), Hand(1, "Ah Kd"));
  EXPECT_FALSE(viewer_->AutoLoad()->GetValue());

  // Auto Load off: a new hand is listed on top, the panel keeps its hand.
  std::thread([&] { viewer_->AddHand(Hand(3, "2c 3c")); }).join();
  ASSERT_TRUE(PumpGui([&] { return viewer_->HandCount() == 3; }, 2000));
  EXPECT_EQ(viewer_->HandList()->GetString(0), "[2c 3c] $3 Me");
  EXPECT_EQ(viewer_->Panel()->RecordOnDisplay(), Hand(1, "Ah Kd"));

  // Checking Auto Load jumps to the newest; later hands are shown at once.
  viewer_->AutoLoad()->SetValue(true);
  Click(ID_HV_AUTO_LOAD);
  EXPECT_EQ(viewer_->HandList()->GetSelection(), 0);
  EXPECT_TRUE(viewer_->AutoLoad()->GetValue());
  std::thread([&] { viewer_->AddHand(Hand(4, "4d 5d")); }).join();
  ASSERT_TRUE(PumpGui([&] { return viewer_->HandCount() == 4; }, 2000));
  EXPECT_EQ(viewer_->Panel()->RecordOnDisplay(), Hand(4, "4d 5d"));
  EXPECT_EQ(viewer_->HandList()->GetSelection(), 0);

  viewer_->SelectHand("2");
  EXPECT_EQ(viewer_->HandList()->GetSelection(), 2);
  EXPECT_EQ(viewer_->Panel()->RecordOnDisplay(), Hand(2, "Qs Jc"));
  viewer_->SelectHand("77");  // no such hand
  EXPECT_EQ(viewer_->HandList()->GetSelection(), 2);

  // Nothing selected: Previous and Next do nothing.
  viewer_->HandList()->SetSelection(wxNOT_FOUND);
  Click(ID_HV_PREVIOUS);
  Click(ID_HV_NEXT);
  EXPECT_EQ(viewer_->HandList()->GetSelection(), wxNOT_FOUND);
  EXPECT_EQ(viewer_->Panel()->RecordOnDisplay(), Hand(2, "Qs Jc"));
}

TEST_F(HandViewerGui, ClosingStoresTheSizeTellsTheOwnerAndDropsQueuedHands) {
  wdShowHand* viewer = Open({Hand(1, "Ah Kd")});
  viewer->SetSize(640, 480);
  viewer->AddHand(Hand(2, "Qs Jc"));  // queued for the GUI thread, not yet run
  viewer->RequestClose();
  EXPECT_EQ(closedCalls_, 1);
  EXPECT_EQ(ReadConfigString(kHandViewerSection, "Size", ""), "640,480");
  viewer->AddHand(Hand(3, "2c 3c"));  // after the close: dropped at once
  PumpGuiFor(100);                    // the queued hand runs against a destroyed viewer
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
