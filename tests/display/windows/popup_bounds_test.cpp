// How many popups a cover keeps, and how often it restacks them, when a
// tracker asks for image popups without end.

#include <gtest/gtest.h>

#include <memory>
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

  bool Open() {
    return cover->OpenPopup([&] { return std::make_unique<Child>(++made, &closed, &restacks); });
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

TEST_F(PopupBounds, ACoverKeepsAtMostAFewDozenAndRefusesMoreBeforeMakingThem) {
  items_test::LogCapture lines;
  for (int i = 0; i < 3000; ++i) Open();
  EXPECT_EQ(cover->popups().size(), WindowCover::kMaxPopups);
  EXPECT_EQ(made, int(WindowCover::kMaxPopups)) << "a refused popup is never made";
  EXPECT_EQ(lines.Count("[WindowCover] Popup refused: the cover keeps 32 popups already"), 1);
  // Once there is room again, popups open; a new run of refusals is logged again.
  cover->RemovePopup(cover->popups().back().get());
  EXPECT_TRUE(Open());
  EXPECT_FALSE(Open());
  EXPECT_EQ(lines.Count("Popup refused"), 2);
}

TEST_F(PopupBounds, PopupsAreRestackedOncePerTickNotOncePerPopup) {
  for (int i = 0; i < 20; ++i) Open();
  EXPECT_EQ(restacks, 0);
  cover->RestackAddedPopups();
  EXPECT_EQ(restacks, 20) << "each popup once";
  cover->RestackAddedPopups();
  EXPECT_EQ(restacks, 20) << "nothing new, no restack";
  Open();
  cover->RestackAddedPopups();
  EXPECT_EQ(restacks, 41) << "the 21 open popups once more";
}

}  // namespace
