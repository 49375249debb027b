// How many popups a cover keeps, and how often it restacks them, when a
// tracker asks for image popups without end.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "display/item_test_support.h"
#include "display/windows/window_cover.h"
#include "platform/fake_windows.h"

namespace {

constexpr uint32_t kTable = 0x600001;

// Records what the cover does to it; `made` counts the popups ever made.
struct Child : CoverChildWindow {
  Child(int id, std::vector<int>* closed, int* restacks) : id(id), closed(closed), restacks(restacks) {}
  void Draw() override {}
  void Close() override { closed->push_back(id); }
  uint32_t RestackAbove(uint32_t) override {
    ++*restacks;
    return 0;
  }
  int id;
  std::vector<int>* closed;
  int* restacks;
};

class PopupBounds : public testing::Test {
 protected:
  PopupBounds() {
    platform::FakeWindowSystem::Table table;
    table.client = table.window = {100, 50, 800, 500};
    system.tables[kTable] = table;
    cover = std::make_unique<WindowCover>(kTable, 800, 600, 0x3, CoverSettings{}, &system);
    cover->Create();
    cover->TrackTable();
  }
  ~PopupBounds() override { cover.reset(); }

  bool Open(std::optional<PopupPlace> place) {
    return cover->OpenPopup([&] { return std::make_unique<Child>(++made, &closed, &restacks); }, place);
  }
  std::vector<int> OpenIds() const {
    std::vector<int> ids;
    for (const auto& popup : cover->popups()) ids.push_back(static_cast<Child*>(popup.get())->id);
    return ids;
  }

  platform::FakeWindowSystem system;
  std::vector<int> closed;  // outlives the cover, which closes its popups when it goes
  int restacks = 0;
  int made = 0;
  std::unique_ptr<WindowCover> cover;
};

TEST_F(PopupBounds, ANewImagePopupAtTheSamePlaceReplacesTheOldOne) {
  for (int i = 0; i < 3000; ++i) ASSERT_TRUE(Open(PopupPlace{300, 200, "image" + std::to_string(i % 2)}));
  ASSERT_TRUE(Open(PopupPlace{301, 200, "image1"}));
  ASSERT_TRUE(Open(std::nullopt));  // a click popup has no place: it replaces nothing
  ASSERT_TRUE(Open(std::nullopt));
  EXPECT_EQ(OpenIds(), (std::vector<int>{3000, 3001, 3002, 3003}));
  EXPECT_EQ(closed.size(), 2999u);
  EXPECT_EQ(closed.back(), 2999);
  EXPECT_EQ(cover->ClosedPopupsWaiting(), 2999u);
  cover->FreeClosedPopups();
  // A place stays known while its popup is open, and only then.
  ASSERT_TRUE(Open(PopupPlace{301, 200, "image0"}));
  EXPECT_EQ(OpenIds(), (std::vector<int>{3000, 3002, 3003, 3004}));
}

// A replaying tracker asks for the very same popup again and again: the open
// one stays, and nothing new is made.
TEST_F(PopupBounds, TheSameImageAtTheSamePlaceKeepsTheOpenPopup) {
  for (int i = 0; i < 3000; ++i) ASSERT_TRUE(Open(PopupPlace{300, 200, "Popups/a.png"}));
  EXPECT_EQ(made, 1);
  EXPECT_EQ(OpenIds(), (std::vector<int>{1}));
  EXPECT_TRUE(closed.empty());
}

TEST_F(PopupBounds, ACoverKeepsAtMostAFewDozenAndRefusesMoreBeforeMakingThem) {
  items_test::LogCapture lines;
  for (int i = 0; i < 3000; ++i) Open(PopupPlace{i, 0, "a"});
  EXPECT_EQ(cover->popups().size(), WindowCover::kMaxPopups);
  EXPECT_EQ(made, int(WindowCover::kMaxPopups)) << "a refused popup is never made";
  EXPECT_EQ(lines.Count("[WindowCover] Popup refused: the cover keeps 32 popups already"), 1);
  // At the limit, a popup at an open popup's place still replaces it.
  EXPECT_TRUE(Open(PopupPlace{5, 0, "b"}));
  EXPECT_EQ(cover->popups().size(), WindowCover::kMaxPopups);
  // Once there is room again, popups open; a new run of refusals is logged again.
  cover->RemovePopup(cover->popups().back().get());
  EXPECT_TRUE(Open(std::nullopt));
  EXPECT_FALSE(Open(std::nullopt));
  EXPECT_EQ(lines.Count("Popup refused"), 2);
}

TEST_F(PopupBounds, PopupsAreRestackedOncePerTickNotOncePerPopup) {
  for (int i = 0; i < 20; ++i) Open(PopupPlace{i, 0, "a"});
  EXPECT_EQ(restacks, 0);
  cover->RestackAddedPopups();
  EXPECT_EQ(restacks, 20) << "each popup once";
  cover->RestackAddedPopups();
  EXPECT_EQ(restacks, 20) << "nothing new, no restack";
  Open(PopupPlace{0, 0, "b"});
  cover->RestackAddedPopups();
  EXPECT_EQ(restacks, 40);
}

}  // namespace
