/*
 * Tests reference-counted containers: SharedArray handles that share one storage between copies,
 * the SharedPtr reference count, and SharedBuffer's conversion of bytes to text. Copies of a
 * SharedArray see each other's later pushes, erases and resizes even after the storage grows,
 * while clone makes storage of its own. A released handle is null, unlike an empty one, and the
 * tests expect new storage to start at capacity 10.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/shared_array.h"
#include "core/shared_buffer.h"
#include "core/shared_ptr.h"

TEST(SharedArray, PushOnNullHandleStartsAtCapacityTen) {
  SharedArray<int> a;
  // release makes the handle null, so push_back must create storage first; it returns the new
  // element's index, 0.
  a.release();
  ASSERT_TRUE(a.is_null());
  EXPECT_EQ(a.push_back(7), 0);
  EXPECT_EQ(a.size(), 1);
  EXPECT_EQ(a.capacity(), 10);
}

TEST(SharedArray, GrowthDoublesThenStepsBy1024) {
  SharedArray<int> a;
  std::vector<int> seen;
  for (int i = 0; i < 3400; ++i) {
    a.push_back(i);
    if (seen.empty() || seen.back() != a.capacity()) seen.push_back(a.capacity());
  }
  // Capacity doubles from 10 up to 1280, then grows by 1024 each step: 2304, 3328 and 4352, the
  // last of which covers 3400 elements.
  EXPECT_EQ(seen, (std::vector<int>{10, 20, 40, 80, 160, 320, 640, 1280, 2304, 3328, 4352}));
  EXPECT_EQ(a.at(3399), 3399);
}

TEST(SharedArray, AllocCases) {
  SharedArray<int> a;
  // A zero size with zero capacity leaves the handle null. Any nonzero capacity gives real, empty
  // storage, and alloc(3, 10) value-initializes the three ints to 0.
  a.alloc(0, 0);
  EXPECT_TRUE(a.is_null());
  a.alloc(0, 10);
  EXPECT_FALSE(a.is_null());
  EXPECT_EQ(a.size(), 0);
  EXPECT_EQ(a.capacity(), 10);
  a.alloc(3, 10);
  EXPECT_EQ(a.size(), 3);
  EXPECT_EQ(a.at(2), 0);
}

TEST(SharedArray, CopiesSeeEveryLaterChangeEvenWhenStorageGrows) {
  SharedArray<std::string> a;
  SharedArray<std::string> b = a;
  for (int i = 0; i < 25; ++i)  // crosses two growth steps
    a.push_back(std::to_string(i));
  // b was copied from a before any push, yet it sees all 25 elements because both handles share
  // one storage that moves as it grows.
  EXPECT_EQ(b.size(), 25);
  EXPECT_EQ(b.at(24), "24");
  b.insert_front("front");
  b.erase(1);
  EXPECT_EQ(a.at(0), "front");
  EXPECT_EQ(a.at(1), "1");
  // b's content is cloned first, so appending its 25 elements gives 50, seen through both handles.
  a.append(b.clone());
  EXPECT_EQ(b.size(), 50);
  a.resize(3);
  EXPECT_EQ(b.size(), 3);
  EXPECT_TRUE(a.shares_with(b));
}

TEST(SharedArray, PushOfOwnElementSurvivesGrowth) {
  SharedArray<std::string> a;
  for (int i = 0; i < 10; ++i) a.push_back(std::string(40, char('a' + i)));
  // a.at(0) refers into the storage that this push reallocates, so the value must be taken before
  // the old storage goes. Strings of 40 characters make a stale read visible.
  a.push_back(a.at(0));  // full: the push reallocates
  EXPECT_EQ(a.at(10), std::string(40, 'a'));
}

TEST(SharedArray, EraseReleasesElementAtOnceAndKeepsCapacity) {
  SharedArray<SharedPtr<int>> a;
  SharedPtr<int> p = MakeShared<int>(5);
  a.push_back(p);
  // One count for p and one for the array's copy.
  EXPECT_EQ(p.use_count(), 2);
  a.erase(0);
  // erase destroys the element at once rather than leaving it in the unused capacity.
  EXPECT_EQ(p.use_count(), 1);
  EXPECT_FALSE(a.is_null());
  EXPECT_EQ(a.size(), 0);
  EXPECT_EQ(a.capacity(), 10);
}

TEST(SharedArray, InsertFrontOrder) {
  SharedArray<int> a;
  for (int i : {1, 2, 3}) a.insert_front(i);
  EXPECT_EQ(std::vector<int>(a.begin(), a.end()), (std::vector<int>{3, 2, 1}));
  a.pop_front();
  EXPECT_EQ(a.at(0), 2);
}

TEST(SharedArray, CloneSharesNothing) {
  SharedArray<int> empty;
  // Cloning an empty or a null handle gives fresh storage of capacity 10 that is not shared with
  // the source.
  SharedArray<int> c = empty.clone();
  EXPECT_EQ(c.size(), 0);
  EXPECT_EQ(c.capacity(), 10);
  c.push_back(1);
  EXPECT_EQ(empty.size(), 0);

  SharedArray<int> null;
  null.release();
  EXPECT_EQ(null.clone().capacity(), 10);
}

TEST(SharedArray, AppendNullOrEmptyChangesNothing) {
  SharedArray<int> a;
  a.push_back(1);
  SharedArray<int> b = a;
  SharedArray<int> null;
  null.release();
  // Appending a null or an empty array changes neither the size nor the sharing.
  a.append(null);
  a.append(SharedArray<int>());
  EXPECT_EQ(a.size(), 1);
  EXPECT_TRUE(a.shares_with(b));
  a.append(a);  // self-append doubles the content
  // b still shares a's storage, so the doubled size shows through it.
  EXPECT_EQ(b.size(), 2);
}

TEST(SharedArray, ResizeKeepsPrefixAndDefaultsTheRest) {
  SharedArray<int> a;
  for (int i = 1; i <= 3; ++i) a.push_back(i);
  a.resize(5);
  EXPECT_EQ(std::vector<int>(a.begin(), a.end()), (std::vector<int>{1, 2, 3, 0, 0}));
  a.resize(2);
  EXPECT_EQ(std::vector<int>(a.begin(), a.end()), (std::vector<int>{1, 2}));
}

namespace {
struct Counted {
  explicit Counted(int* deletions) : deletions(deletions) {}
  ~Counted() { ++*deletions; }
  int* deletions;
};
}  // namespace

TEST(SharedPtr, LastOfFourReleasesDeletesOnce) {
  int deletions = 0;
  // Four handles share one object; only releasing the last one destroys it, exactly once.
  SharedPtr<Counted> a(new Counted(&deletions));
  SharedPtr<Counted> b = a, c = a, d = a;
  for (SharedPtr<Counted>* h : {&a, &b, &c}) {
    h->release();
    EXPECT_TRUE(h->is_null());
    EXPECT_EQ(deletions, 0);
  }
  EXPECT_TRUE(d.valid());
  d.release();
  EXPECT_EQ(deletions, 1);
  d.release();  // releasing an empty handle does nothing
  EXPECT_EQ(deletions, 1);
}

TEST(SharedBuffer, ToStringCases) {
  // ToString gives an empty string for a default or empty buffer, and decodes valid UTF-8 as
  // UTF-8.
  EXPECT_EQ(SharedBuffer().ToString(), wxString());
  EXPECT_EQ(SharedBuffer(std::vector<uint8_t>{}).ToString(), wxString());
  EXPECT_EQ(SharedBuffer(std::vector<uint8_t>{'a', 'b', 'c'}).ToString(), wxString("abc"));
  EXPECT_EQ(SharedBuffer(std::vector<uint8_t>{0xC3, 0xA9}).ToString(), wxString::FromUTF8("\xC3\xA9"));
  // Not UTF-8: every byte is one Windows-1252 character.
  EXPECT_EQ(SharedBuffer(std::vector<uint8_t>{'x', 0xE9}).ToString(), wxString::FromUTF8("x\xC3\xA9"));
}

TEST(SharedBuffer, TextThatIsNotUtf8ReadsAsWindows1252) {
  struct Case {
    std::vector<uint8_t> bytes;
    const char* utf8;
  };
  const Case cases[] = {
      {{0x80, '5'},
       "\xE2\x82\xAC"
       "5"},  // euro sign
      {{0x93, 'h', 'i', 0x94},
       "\xE2\x80\x9C"
       "hi"
       "\xE2\x80\x9D"},                                                                // curly double quotes
      {{0x92, 0x96, 0x97, 0x85}, "\xE2\x80\x99\xE2\x80\x93\xE2\x80\x94\xE2\x80\xA6"},  // ' - -- ...
      {{0x8A, 0x9F, 0xFF}, "\xC5\xA0\xC5\xB8\xC3\xBF"},  // S caron, Y diaeresis, y diaeresis
      {{0x81, 0x9D, 'a'},
       "\xC2\x81\xC2\x9D"
       "a"},  // undefined bytes keep their value
  };
  for (const Case& c : cases) EXPECT_EQ(SharedBuffer(c.bytes).ToString(), wxString::FromUTF8(c.utf8)) << c.utf8;
}
