// The real menu of a menu model, in this process with the widget library
// started: entry kinds, labels, states and images as GTK gets them, and a
// menu event running the model's action.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include <wx/app.h>
#include <wx/image.h>

#include "core/bitmap_manager.h"
#include "core/tracker_options.h"
#include "display/menus/wx_menu.h"
#include "hud_process.h"
#include "support/wx_start.h"

namespace e2e {
namespace {

class ModelMenuTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!wxTheApp) {
      ASSERT_TRUE(wxtest::StartGuiApp());
      started_ = true;
    }
    wxtest::AddPngHandler();
  }
  static void TearDownTestSuite() {
    if (started_) wxtest::StopGuiApp();
    started_ = false;
  }
  void SetUp() override {
    const std::filesystem::path tags = sandbox_.Path("data/Images/Tags");
    std::filesystem::create_directories(tags);
    wxImage image(6, 6);
    image.SetRGB(wxRect(0, 0, 6, 6), 200, 30, 30);
    ASSERT_TRUE(image.SaveFile((tags / "red.png").string(), wxBITMAP_TYPE_PNG));
    SetDataDirectory(wxString::FromUTF8(sandbox_.Path("data").string()));
  }
  void TearDown() override {
    BitmapManager::Instance().Clear();
    SetDataDirectory("");
  }
  Sandbox sandbox_;
  static inline bool started_ = false;
};

TEST_F(ModelMenuTest, EntriesReachTheToolkitAsTheModelSaysAndAChoiceRunsItsAction) {
  std::vector<int> chosen;
  MenuModel model;
  model.AddPlain(10, "Lock && Save Layout", [&] { chosen.push_back(10); });
  model.AddPlain(11, "Unlock Layout\t\tCtrl-Drag", [&] { chosen.push_back(11); });
  model.AddPlain(12, "Heading", nullptr).enabled = false;
  model.AddSeparator();
  MenuModel sub;
  sub.AddCheck(20, "Plain tag", true, [&] { chosen.push_back(20); });
  MenuEntry& imaged = sub.AddCheck(21, "Imaged tag", true, [&] { chosen.push_back(21); });
  imaged.image = "Tags/red.png";
  MenuEntry& missing = sub.AddCheck(22, "Missing image", false, [&] { chosen.push_back(22); });
  missing.image = "Tags/none.png";
  model.AddSubmenu("Tags", std::move(sub));

  ModelMenu menu(std::make_shared<const MenuModel>(std::move(model)));
  ASSERT_EQ(menu.GetMenuItemCount(), 5u);
  EXPECT_EQ(menu.FindItem(10)->GetItemLabelText(), "Lock & Save Layout");
  EXPECT_EQ(menu.FindItem(11)->GetItemLabelText(), "Unlock Layout    Ctrl-Drag");
  EXPECT_FALSE(menu.FindItem(12)->IsEnabled());
  // GTK check entries carry no image: the imaged tag is a plain entry whose
  // image shows the check state; without an image it stays a check entry.
  wxMenuItem* plain = menu.FindItem(20);
  EXPECT_TRUE(plain->IsCheckable());
  EXPECT_TRUE(plain->IsChecked());
  wxMenuItem* withImage = menu.FindItem(21);
  EXPECT_FALSE(withImage->IsCheckable());
  EXPECT_TRUE(withImage->GetBitmap().IsOk());
  EXPECT_TRUE(menu.FindItem(22)->IsCheckable());

  // A choice inside the submenu runs the model's action once.
  wxCommandEvent event(wxEVT_MENU, 21);
  event.SetEventObject(withImage->GetMenu());
  EXPECT_TRUE(withImage->GetMenu()->ProcessEvent(event));
  wxCommandEvent heading(wxEVT_MENU, 12);
  menu.ProcessEvent(heading);
  EXPECT_EQ(chosen, std::vector<int>{21});
}

}  // namespace
}  // namespace e2e
