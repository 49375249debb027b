#include "dialogs/hands/hand_html_window.h"

#include <gtest/gtest.h>

#include "hand_test_support.h"

namespace hands_test {
namespace {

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
  for (const auto& c : cases) EXPECT_EQ(HandHtmlWindow::IsAllowedImage(c.url), c.allowed) << c.url;
}

}  // namespace
}  // namespace hands_test
