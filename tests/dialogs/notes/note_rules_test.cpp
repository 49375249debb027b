// The notes dialog's rules that need no window.
#include <gtest/gtest.h>

#include "dialogs/notes/note_editor.h"
#include "dialogs/notes/note_editor_auto.h"
#include "dialogs/notes/split_panel.h"

namespace {

// Fifty percent of 300 gives 150, and fifty percent of 33 in 100 gives 33.
TEST(SplitPanelRules, SashPositions) {
  using namespace split_rules;
  EXPECT_EQ(SashForPercent(50, 300), 150);
  // Half of 5 would be 2; the expected 10 is half of 20.
  EXPECT_EQ(SashForPercent(50, 5), 10);  // a percentage of at least 20 pixels
  EXPECT_EQ(SashForPercent(33, 100), 33);

  struct Resize {
    int sash, lastHeight, newHeight, expected;
  };
  // The lower pane keeps its height and the sash moves by the change: 300 to 400 keeps 150 below
  // and gives 250, 300 to 160 gives 10, and 400 to 300 with the sash at 250 gives 150.
  for (const Resize& r : {Resize{150, 300, 400, 250}, Resize{150, 300, 160, 10}, Resize{150, 300, 300, 150},
                          Resize{250, 400, 300, 150}}) {
    EXPECT_EQ(SashAfterResize(r.sash, r.lastHeight, r.newHeight), r.expected) << r.newHeight;
  }

  struct Drag {
    int y, height, expected;
  };
  // A drag is held at least 50 from each end: 10 becomes 50 and 299 becomes 250 in 300. In 90 the
  // limit 90 - 50 = 40 wins over the lower bound of 50.
  for (const Drag& d : {Drag{10, 300, 50}, Drag{299, 300, 250}, Drag{120, 300, 120}, Drag{60, 90, 40}}) {
    EXPECT_EQ(SashForDrag(d.y, d.height), d.expected) << d.y;
  }
}

TEST(AutoNotesFilter, StreetBoxesFilterLines) {
  AutoNotes entries;
  // The first field picks the marker: 1 gives [P], 2 gives [F], 0 gives [O], and 9 gives none. A
  // "board-flop:" prefix is not shown in the output.
  entries.push_back({1, "3bets light", 5});
  entries.push_back({2, "cbets", 7});
  entries.push_back({2, "board-flop:folds to raise", 2});
  entries.push_back({0, "fish", 1});
  entries.push_back({9, "odd street", 3});
  struct Case {
    std::array<bool, 5> shown;
    const char* text;
  };
  // Each box's index is the street number: clearing index 1 hides [P], and clearing 0 and 2 hides
  // [O] and [F]. Street 9 has no box and stays shown.
  const Case cases[] = {
      {{true, true, true, true, true},
       "[P] 3bets light (5)\n[F] cbets (7)\n[F] folds to raise (2)\n[O] fish (1)\nodd street (3)\n"},
      {{true, false, true, true, true}, "[F] cbets (7)\n[F] folds to raise (2)\n[O] fish (1)\nodd street (3)\n"},
      {{false, true, false, true, true}, "[P] 3bets light (5)\nodd street (3)\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(FilteredAutoNotesText(entries, c.shown), c.text);

  AutoNotes streetsOnly;
  streetsOnly.push_back({1, "a", 1});
  streetsOnly.push_back({2, "b", 2});
  // When entries exist but none pass the filter, the notice is returned; an empty list gives the
  // empty string.
  EXPECT_EQ(FilteredAutoNotesText(streetsOnly, {false, false, false, false, false}),
            "(All auto notes for this player have been filtered out)");
  EXPECT_EQ(FilteredAutoNotesText(AutoNotes(), {false, false, false, false, false}), "");
}

TEST(NoteEditorRules, BoldWeightsOldAndNew) {
  struct Case {
    int weight;
    bool bold;
  };
  // 92 and weights from 600 up count as bold; 90, 400 and 500 do not.
  for (const Case& c : {Case{90, false}, Case{92, true}, Case{400, false}, Case{500, false}, Case{600, true},
                        Case{700, true}, Case{900, true}}) {
    EXPECT_EQ(IsBoldWeight(c.weight), c.bold) << c.weight;
  }
}

}  // namespace
