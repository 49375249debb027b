#include "display/items/hand_history.h"

#include <thread>

#include "display/item_test_support.h"
#include "display/items/fake_item_host.h"
#include "display/items/table_item_hud_menu.h"

namespace {

wxString Record(int number, size_t length = 0) {
  wxString record = wxString::Format("<h%d/>", number);
  return length > record.length() ? record + wxString('x', length - record.length()) : record;
}

wxString Held(const HandHistory& history) {
  wxString held;
  for (size_t i = 0; i < history.size(); ++i) held += history[i];
  return held;
}

TEST(HandHistory, KeepsTheNewestHandsWithinTheCountAndTheByteBudget) {
  const struct {
    const char* what;
    size_t maxHands, maxBytes, recordLength;
    int added;
    const char* held;
  } cases[] = {
      {"within both budgets", 5, 1000, 0, 3, "<h1/><h2/><h3/>"},
      {"count: the oldest go first", 3, 1000, 0, 5, "<h3/><h4/><h5/>"},
      {"bytes: 3 records of 100 fit in 350", 100, 350, 100, 5, "<h3/><h4/><h5/>"},
      {"bytes: a record larger than the budget still stays alone", 100, 50, 100, 3, "<h3/>"},
  };
  for (const auto& c : cases) {
    HandHistory history("Table 7", c.maxHands, c.maxBytes);
    for (int i = 1; i <= c.added; ++i) history.push_back(Record(i, c.recordLength));
    wxString held;
    for (size_t i = 0; i < history.size(); ++i) held += history[i].Left(history[i].Find('/') + 2);
    EXPECT_EQ(held, c.held) << c.what;
    size_t bytes = 0;
    for (size_t i = 0; i < history.size(); ++i) bytes += history[i].utf8_string().size();
    EXPECT_EQ(history.Bytes(), bytes) << c.what;
  }
}

TEST(HandHistory, StoresUtf8AndCopiesAreSnapshotsThatShareTheRecords) {
  HandHistory history("Table 7", 2, 1000);
  const wxString record = wxString::FromUTF8("<h1 n=\"Zoë €\"/>");
  history.push_back(record);
  EXPECT_EQ(history[0], record);
  EXPECT_EQ(history.Bytes(), record.utf8_string().size());  // not four bytes a character
  const HandHistory copy = history;
  history.push_back(Record(2));
  history.push_back(Record(3));
  EXPECT_EQ(Held(copy), record);
  EXPECT_EQ(Held(history), "<h2/><h3/>");
}

TEST(HandHistory, LogsOnceWhenDroppingStarts) {
  items_test::LogCapture log;
  HandHistory history("Table 7", 2, 1000);
  for (int i = 1; i <= 6; ++i) history.push_back(Record(i));
  EXPECT_EQ(log.Count("[HandHistory] Table 7: keeping the newest 2 hands"), 1);
  HandHistory quiet(wxString(), 2, 1000);
  for (int i = 1; i <= 6; ++i) quiet.push_back(Record(i));
  EXPECT_EQ(log.Count("[HandHistory]"), 1);
}

class HandHistoryOfTheMenuItem : public items_test::ItemTableTest {};

// 20,000 hands of 8 KB: the table keeps its budget, not 160 MB of records.
TEST_F(HandHistoryOfTheMenuItem, KeepsABoundedHistory) {
  auto menu = MakeItem<TableItemHudMenu>("", SharedArray<wxString>(), "Table 3");
  FakeItemHost host;
  const wxString big = Record(0, 8192);
  for (int i = 1; i <= 20000; ++i) menu->BuildLastHandLabel(host, wxString::Format("%d", i), "", "", "Al:1", big);
  const HandHistory kept = menu->GetHandRecords();
  EXPECT_LE(kept.Bytes(), HandHistory::kMaxBytes);
  EXPECT_LE(kept.size(), HandHistory::kMaxHands);
  EXPECT_GE(kept.size(), 1000u);
}

// The receive thread adds hands while the GUI thread takes copies for a
// viewer and reads them; a copy outlives the item's later drops.
using HandHistoryThreaded = items_test::ItemTableTest;

TEST_F(HandHistoryThreaded, CopiesTakenWhileHandsArriveStayWhole) {
  auto menu = MakeItem<TableItemHudMenu>("", SharedArray<wxString>(), "Table 3");
  FakeItemHost host;
  constexpr int kHands = 3000;
  std::thread receiver([&] {
    for (int i = 1; i <= kHands; ++i)
      menu->BuildLastHandLabel(host, wxString::Format("%d", i), "", "", "Al:1", Record(i, 200));
  });
  size_t lastNewest = 0;
  for (int round = 0; round < 300; ++round) {
    const HandHistory copy = menu->GetHandRecords();
    if (copy.empty()) continue;
    const wxString newest = copy[copy.size() - 1];
    unsigned long number = 0;
    ASSERT_TRUE(newest.Mid(2).BeforeFirst('/').ToULong(&number)) << newest.Left(20);
    EXPECT_GE(number, lastNewest);
    lastNewest = number;
    EXPECT_EQ(copy[0].length(), 200u);
  }
  receiver.join();
  EXPECT_EQ(menu->GetHandRecords()[menu->GetHandRecords().size() - 1], Record(kHands, 200));
}

}  // namespace
