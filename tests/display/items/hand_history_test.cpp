#include "display/items/hand_history.h"

#include <array>
#include <memory>
#include <thread>
#include <vector>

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

// A copy (the viewer's) shares the records: it keeps what the history keeps,
// and a record the history drops is gone from the copy too (its text empty
// until the copy forgets it), so no copy holds a dropped hand's bytes.
TEST(HandHistory, StoresUtf8AndCopiesShareTheRecordsAndTheirDrops) {
  HandHistory history("Table 7", 2, 1000);
  const wxString record = wxString::FromUTF8("<h1 n=\"Zoë €\"/>");
  history.push_back(record);
  EXPECT_EQ(history[0], record);
  EXPECT_EQ(history.Bytes(), record.utf8_string().size());  // not four bytes a character
  HandHistory copy = history;
  copy.push_back(history.push_back(Record(2)));
  EXPECT_EQ(Held(copy), record + "<h2/>");
  history.push_back(Record(3));
  EXPECT_EQ(Held(history), "<h2/><h3/>");
  ASSERT_EQ(copy.size(), 2u) << "the entry stays until the copy forgets it";
  EXPECT_EQ(copy[0], "");
  EXPECT_EQ(copy.Prune(), 1u);
  EXPECT_EQ(Held(copy), "<h2/>");
  EXPECT_EQ(copy.Bytes(), 5u);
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

// Every table's records share one budget of the process besides each
// table's own: the oldest record of any table goes first, after what a
// table's own budget drops, and a table may lose every hand.
TEST(HandRecordPool, OneBudgetOverEveryTableDropsTheOldestOfAnyTableFirst) {
  constexpr size_t kCharge = 100 + HandRecordPool::kRecordOverhead;  // records of 100 bytes
  const struct {
    const char* what;
    size_t room;                      // records the pool's budget holds
    size_t maxHands;                  // each table's own count
    const char* pushes;               // the table of each record, numbered from 1
    std::array<const char*, 3> held;  // record numbers each table keeps
  } cases[] = {
      {"within the budget", 6, 10, "abcab", {"1 4", "2 5", "3"}},
      {"the oldest of any table goes", 4, 10, "aabbb", {"2", "3 4 5", ""}},
      {"a table may lose every hand", 3, 10, "abbb", {"", "2 3 4", ""}},
      {"a table's own budget goes first", 3, 2, "baaa", {"3 4", "1", ""}},
      {"oldest first across three tables", 4, 10, "abcabc", {"4", "5", "3 6"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HandRecordPool pool(c.room * kCharge);
    std::vector<HandHistory> tables(3, HandHistory(wxString(), c.maxHands, 1 << 20, pool));
    for (size_t i = 0; c.pushes[i]; ++i) tables[size_t(c.pushes[i] - 'a')].push_back(Record(int(i + 1), 100));
    size_t kept = 0;
    for (size_t t = 0; t < tables.size(); ++t) {
      tables[t].Prune();
      wxString held;
      for (size_t i = 0; i < tables[t].size(); ++i)
        held += (held.empty() ? "" : " ") + tables[t][i].Mid(2).BeforeFirst('/');
      EXPECT_EQ(held, c.held[t]) << "table " << char('a' + t);
      kept += tables[t].size();
    }
    EXPECT_EQ(pool.Bytes(), kept * kCharge);
    tables.clear();
    EXPECT_EQ(pool.Bytes(), 0u) << "records let go of are no longer counted";
  }
}

TEST(HandRecordPool, LogsOnceWhenDroppingStarts) {
  items_test::LogCapture log;
  HandRecordPool pool(3 * (10 + HandRecordPool::kRecordOverhead));
  HandHistory a(wxString(), 100, 1 << 20, pool), b(wxString(), 100, 1 << 20, pool);
  for (int i = 1; i <= 6; ++i) (i % 2 ? a : b).push_back(Record(i, 10));
  EXPECT_EQ(log.Count("[HandHistory] All tables: keeping the newest hands within 0 KB in all"), 1);
}

class HandHistoryOfTheMenuItem : public items_test::ItemTableTest {};

// 40 tables of 4 MiB of hands each: the process keeps its one budget in
// all, the oldest tables' hands going first, the newest table keeping its own.
TEST_F(HandHistoryOfTheMenuItem, ManyTablesKeepTheProcessBudgetInAll) {
  constexpr int kTables = 40, kHands = 64;
  const wxString big = Record(0, 64 * 1024);
  std::vector<std::shared_ptr<TableItemHudMenu>> menus;
  FakeItemHost host;
  for (int t = 0; t < kTables; ++t) {
    menus.push_back(MakeItem<TableItemHudMenu>("", SharedArray<wxString>(), wxString::Format("Table %d", t)));
    for (int i = 1; i <= kHands; ++i)
      menus.back()->BuildLastHandLabel(host, wxString::Format("%d", i), "", "", "", big);
  }
  EXPECT_LE(HandRecordPool::Process().Bytes(), HandRecordPool::kMaxBytes);
  EXPECT_TRUE(menus.front()->GetHandRecords().empty()) << "the oldest table's hands went first";
  EXPECT_EQ(menus.back()->GetHandRecords().size(), size_t(kHands));
  size_t kept = 0;
  for (const auto& menu : menus) kept += menu->GetHandRecords().Bytes();
  EXPECT_GT(kept, HandRecordPool::kMaxBytes / 2);
  EXPECT_LE(kept, HandRecordPool::kMaxBytes);
}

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
