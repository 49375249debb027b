/*
 * Tests the hand page's HTML window: which image URLs it lets load, and that it refuses a card
 * image with an oversized declared size while still drawing the other cards.
 */
#include "dialogs/hands/hand_html_window.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include "core/log.h"
#include "hand_test_support.h"
#include "support/data_images.h"
#include "support/gui_test.h"
#include "support/image_headers.h"

namespace hands_test {
namespace {

using wxtest::PumpGui;
using wxtest::PumpGuiFor;
using wxtest::ScreenColours;
using GuiHandTest = wxtest::GuiTestOn<HandSettingsTest>;

// A card image of one colour.
void WriteCardImage(const std::string& path, unsigned long rgb) { WriteSolidImage(path, 14, 20, rgb); }

using HandHtmlWindowImages = HandSettingsTest;

TEST_F(HandHtmlWindowImages, OnlyLocalImagesInsideTheDataFoldersOpen) {
  const wxString deck = wxString::FromUTF8(DeckPath(""));
  struct {
    wxString url;
    bool allowed;
  } const cases[] = {
      {deck + "mini_Ah.png", true},
      {"file://" + deck + "mini_Ah.png", true},
      {deck + "../../../../x.png", false},
      {"/etc/passwd", false},
      {"file:///etc/passwd", false},
      {"http://example.com/x.png", false},
      {"memory:x.png", false},
      {"mini_Ah.png", false},
  };
  for (const auto& c : cases) EXPECT_EQ(!HandHtmlWindow::AllowedImagePath(c.url).empty(), c.allowed) << c.url;
}

using HandHtmlWindowGui = GuiHandTest;

// The window decodes a page's card images itself: a card file that declares
// gigabytes of pixels is refused before that, once, and draws nothing, while
// the other cards show.
TEST_F(HandHtmlWindowGui, OversizedCardImageIsRefusedAndTheOthersShow) {
  ResetLoggingForTests();
  SetLoggingEnabled(true);
  StartLogging(wxString::FromUTF8(tree_.Path("hud.log")), "test");
  const unsigned long green = 0x14C828;
  // This card declares 26000 by 26000 pixels, 676 million in all, which the window has to refuse.
  tree_.Write("data/Themes/Default/Deck/mini_Ah.png", image_headers::Png(26000, 26000));
  WriteCardImage(DeckPath("mini_Kd.png"), green);
  auto* frame = new wxFrame(nullptr, wxID_ANY, "cards", wxPoint(40, 40), wxSize(240, 120));
  auto* window = new HandHtmlWindow(frame);
  frame->Show();
  const wxString page = "<html><body><img src=\"" + wxString::FromUTF8(DeckPath("mini_Ah.png")) + "\"><img src=\"" +
                        wxString::FromUTF8(DeckPath("mini_Kd.png")) + "\"></body></html>";
  // Loading the same page twice checks that the refusal is logged once, not once per load.
  for (int i = 0; i < 2; ++i) window->SetPage(page);
  auto greenShown = [&] {
    const std::map<unsigned long, int> seen = ScreenColours(window->GetScreenRect());
    // The green card counts as shown only once at least its full 14 x 20 = 280 pixels appear
    // inside the window.
    return seen.count(green) && seen.at(green) >= 14 * 20;
  };
  // Waits up to 3000 for the card to be painted. The check is then repeated so that a timeout
  // fails the test.
  PumpGui(greenShown, 3000);
  EXPECT_TRUE(greenShown());
  const std::string log = tree_.Read("hud.log");
  size_t refusals = 0;
  for (size_t at = log.find("Refused image of 26000 x 26000 pixels"); at != std::string::npos;
       at = log.find("Refused image of 26000 x 26000 pixels", at + 1))
    ++refusals;
  EXPECT_EQ(refusals, 1u) << log;
  frame->Destroy();
  // Lets the frame's deferred destruction run before logging is reset.
  PumpGuiFor(20);
  ResetLoggingForTests();
}

}  // namespace
}  // namespace hands_test
