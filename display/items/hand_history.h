#pragma once
// The hand records a table keeps for its hand history viewer: the newest
// hands within a count and a byte budget of the table's, and within one
// budget over every table's records (the pool), the oldest dropped first.
// Each record is stored once, as UTF-8, and shared by copies of the history,
// so a viewer's own copy costs a pointer per hand; a dropped record gives
// its text back at once, and every copy then reads it as empty until it
// forgets it (Prune).
//
// Threads: a history (and each copy) belongs to whoever holds it and is
// guarded by its owner (the menu item holds its own under its lock, the
// viewer's copy is the GUI thread's). The records' texts, which another
// table's new hand may drop, are guarded by the pool's lock, the innermost
// lock of all: it is taken inside the owner's and calls nothing back.

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include <wx/string.h>

class HandRecordPool;

// One hand record, shared by the copies of a history.
class HandRecord {
 public:
  HandRecord(HandRecordPool& pool, std::string utf8);
  ~HandRecord();
  HandRecord(const HandRecord&) = delete;
  HandRecord& operator=(const HandRecord&) = delete;

  // The record's text; empty once it was dropped (any thread).
  wxString Text() const;
  // The UTF-8 bytes of the text, also after the drop.
  size_t Size() const { return size_; }

 private:
  friend class HandRecordPool;
  friend class HandHistory;
  HandRecordPool& pool_;
  std::string utf8_;  // guarded by the pool's lock
  bool dropped_ = false;
  const size_t size_;
};

using SharedHandRecord = std::shared_ptr<HandRecord>;

// The one budget over every table's hand records, the oldest dropped first
// whatever their table. Counts each record's text and what keeping it costs
// besides, so a flood of tiny records is bounded too. A pool outlives its
// records (the process's is never destroyed).
class HandRecordPool {
 public:
  // A long day at many tables (about 25,000 records of 5 KB) fits.
  static constexpr size_t kMaxBytes = size_t{128} << 20;
  // What a kept record costs beyond its text: the record, its shared
  // pointer's block, the slots of the history, a copy and the pool.
  static constexpr size_t kRecordOverhead = 128;

  explicit HandRecordPool(size_t maxBytes = kMaxBytes);
  HandRecordPool(const HandRecordPool&) = delete;
  HandRecordPool& operator=(const HandRecordPool&) = delete;

  // The process's pool, which every table's history uses (never destroyed:
  // records may outlive any static).
  static HandRecordPool& Process();

  // The bytes the kept records count (any thread).
  size_t Bytes() const;

 private:
  friend class HandHistory;
  friend class HandRecord;

  static size_t Charge(const HandRecord& record) { return record.size_ + kRecordOverhead; }
  // A new record, counted and the newest in the pool.
  SharedHandRecord Add(std::string utf8);
  // Drops the oldest records of any table until the budget holds, never
  // `newest`; true when dropping started just now. Under the lock.
  bool TrimLocked(const HandRecord* newest);
  // Gives the record's text back and stops counting it. Under the lock.
  void DropLocked(HandRecord& record);
  // Forgets what the order of arrival keeps for records gone since. Under the lock.
  void CompactLocked();

  mutable std::recursive_mutex lock_;
  std::deque<std::weak_ptr<HandRecord>> arrival_;  // oldest first, with records gone since
  size_t bytes_ = 0;
  size_t kept_ = 0;
  const size_t maxBytes_;
  bool dropping_ = false;
};

class HandHistory {
 public:
  // A long session's worth at any real record size (3 to 8 KB).
  static constexpr size_t kMaxHands = 5000;
  static constexpr size_t kMaxBytes = size_t{24} << 20;

  // `logName` names the history in the line logged when dropping starts;
  // empty logs nothing.
  explicit HandHistory(wxString logName = wxString(), size_t maxHands = kMaxHands, size_t maxBytes = kMaxBytes,
                       HandRecordPool& pool = HandRecordPool::Process());

  // Adds the newest record, then drops the oldest of this history until
  // its budgets hold (the newest record always stays), then the oldest of
  // any table until the pool's budget holds. Returns the record, for a copy
  // to share.
  SharedHandRecord push_back(const wxString& record);
  // Adds a record another copy holds, as the newest (a dropped one is not
  // added), and keeps the budgets the same way.
  void push_back(const SharedHandRecord& record);

  // The entries, oldest first; a dropped record stays an entry (its text
  // empty) until Prune, so indices stay put between two Prunes.
  size_t size() const { return records_.size(); }
  bool empty() const { return records_.empty(); }
  wxString operator[](size_t index) const { return records_[index]->Text(); }
  // The newest entry; null when empty.
  SharedHandRecord back() const { return records_.empty() ? nullptr : records_.back(); }
  // The UTF-8 bytes of the entries in all.
  size_t Bytes() const { return bytes_; }
  // Forgets the oldest entries whose records were dropped (drops are oldest
  // first in every copy, so only the oldest entries go); how many went.
  size_t Prune();

  void SetLogName(const wxString& logName) { logName_ = logName; }

 private:
  size_t PruneLocked();

  std::deque<SharedHandRecord> records_;
  size_t bytes_ = 0;
  size_t maxHands_;
  size_t maxBytes_;
  HandRecordPool* pool_;
  wxString logName_;
  bool dropping_ = false;
};
