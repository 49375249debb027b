// The closing rules of a cover's popups, on the cover's popup list alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "display/item_test_support.h"
#include "display/windows/window_cover.h"

namespace {

// A popup that closes the way a real one does: through the cover, possibly
// from inside its own click handler.
struct Popup : CoverChildWindow {
  Popup(WindowCover& cover, std::string name, std::vector<std::string>* log) : cover(cover), name(name), log(log) {}
  ~Popup() override { log->push_back("freed " + name); }
  void Draw() override { log->push_back("draw " + name); }
  void Close() override {
    if (closed) return;
    closed = true;
    log->push_back("closed " + name);
    cover.RemovePopup(this);
  }
  uint32_t RestackAbove(uint32_t) override { return 0; }
  // A click its item declines: the popup closes and then still finishes
  // its handler, so it must not be freed yet.
  void DeclinedClick() {
    Close();
    log->push_back("handler of " + name + " ends");
  }
  WindowCover& cover;
  std::string name;
  std::vector<std::string>* log;
  bool closed = false;
};

class PopupClosing : public testing::Test {
 protected:
  PopupClosing() : cover(1, 800, 600, 0x3, CoverSettings{}) {
    for (const char* name : {"first", "second", "third"}) {
      auto popup = std::make_unique<Popup>(cover, name, &log);
      popups.push_back(popup.get());
      cover.AddPopup(std::move(popup));
    }
  }
  std::vector<std::string> log;  // outlives the cover, which closes its popups when it goes
  WindowCover cover;
  std::vector<Popup*> popups;
};

TEST_F(PopupClosing, ALaterPopupClosesOnlyItself) {
  items_test::LogCapture lines;
  popups[1]->DeclinedClick();
  EXPECT_EQ(lines.Count("Removing single popup"), 1);
  ASSERT_EQ(cover.popups().size(), 2u);
  EXPECT_EQ(cover.popups()[0].get(), popups[0]);
  EXPECT_EQ(cover.popups()[1].get(), popups[2]);
  EXPECT_EQ(log, (std::vector<std::string>{"closed second", "handler of second ends"}));
  cover.DrawPopups();
  cover.FreeClosedPopups();
  EXPECT_EQ(log, (std::vector<std::string>{"closed second", "handler of second ends", "draw first", "draw third",
                                           "freed second"}));
}

TEST_F(PopupClosing, TheFirstPopupTakesEveryPopupWithItAndIsFreedAfterItsHandler) {
  items_test::LogCapture lines;
  popups[0]->DeclinedClick();
  EXPECT_EQ(lines.Count("Destroying all popups"), 1);
  EXPECT_TRUE(cover.popups().empty());
  EXPECT_EQ(cover.ClosedPopupsWaiting(), 3u);
  EXPECT_EQ(log, (std::vector<std::string>{"closed first", "closed second", "closed third", "handler of first ends"}));
  cover.DrawPopups();  // a closed popup is drawn no more
  cover.FreeClosedPopups();
  EXPECT_EQ(cover.ClosedPopupsWaiting(), 0u);
  EXPECT_EQ(std::count(log.begin(), log.end(), "freed first"), 1);
  EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("draw", 0) == 0; }), 0);
}

TEST_F(PopupClosing, AnUnknownPopupChangesNothing) {
  Popup stranger(cover, "stranger", &log);
  cover.RemovePopup(&stranger);
  EXPECT_EQ(cover.popups().size(), 3u);
  EXPECT_EQ(cover.ClosedPopupsWaiting(), 0u);
}

}  // namespace
