#include "display/items/hand_history.h"

#include <algorithm>
#include <utility>

#include "core/log.h"

HandRecord::HandRecord(HandRecordPool& pool, std::string utf8)
    : pool_(pool), utf8_(std::move(utf8)), size_(utf8_.size()) {}

HandRecord::~HandRecord() {
  // The last copy let go of a record no budget dropped: the pool stops
  // counting it. The lock is recursive: the pool itself may let go of the
  // last reference while it holds it.
  std::lock_guard<std::recursive_mutex> lock(pool_.lock_);
  if (!dropped_) {
    pool_.bytes_ -= HandRecordPool::Charge(*this);
    --pool_.kept_;
  }
}

wxString HandRecord::Text() const {
  std::string utf8;
  {
    std::lock_guard<std::recursive_mutex> lock(pool_.lock_);
    utf8 = utf8_;
  }
  return wxString::FromUTF8(utf8);
}

HandRecordPool::HandRecordPool(size_t maxBytes) : maxBytes_(maxBytes) {}

HandRecordPool& HandRecordPool::Process() {
  static HandRecordPool* pool = new HandRecordPool();
  return *pool;
}

size_t HandRecordPool::Bytes() const {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  return bytes_;
}

SharedHandRecord HandRecordPool::Add(std::string utf8) {
  auto record = std::make_shared<HandRecord>(*this, std::move(utf8));
  std::lock_guard<std::recursive_mutex> lock(lock_);
  bytes_ += Charge(*record);
  ++kept_;
  arrival_.push_back(record);
  return record;
}

void HandRecordPool::DropLocked(HandRecord& record) {
  if (record.dropped_) return;
  record.dropped_ = true;
  std::string().swap(record.utf8_);
  bytes_ -= Charge(record);
  --kept_;
}

bool HandRecordPool::TrimLocked(const HandRecord* newest) {
  bool started = false;
  while (bytes_ > maxBytes_ && !arrival_.empty()) {
    const SharedHandRecord oldest = arrival_.front().lock();
    if (oldest.get() == newest) break;
    arrival_.pop_front();
    if (!oldest || oldest->dropped_) continue;
    DropLocked(*oldest);
    started = started || !dropping_;
    dropping_ = true;
  }
  CompactLocked();
  return started;
}

void HandRecordPool::CompactLocked() {
  // Records a table's own budget dropped, or that every copy let go of,
  // stay in the order of arrival until they reach its front; past twice
  // the records kept, they go, so it stays within a pointer or two a record.
  if (arrival_.size() <= 2 * kept_ + 64) return;
  std::erase_if(arrival_, [](const std::weak_ptr<HandRecord>& entry) {
    const SharedHandRecord record = entry.lock();
    return !record || record->dropped_;
  });
}

HandHistory::HandHistory(wxString logName, size_t maxHands, size_t maxBytes, HandRecordPool& pool)
    : maxHands_(maxHands), maxBytes_(maxBytes), pool_(&pool), logName_(std::move(logName)) {}

SharedHandRecord HandHistory::push_back(const wxString& record) {
  SharedHandRecord added = pool_->Add(record.utf8_string());
  push_back(added);
  return added;
}

void HandHistory::push_back(const SharedHandRecord& record) {
  if (!record) return;
  bool tableStarted = false;
  bool poolStarted = false;
  size_t keptHands = 0;
  size_t keptBytes = 0;
  {
    std::lock_guard<std::recursive_mutex> lock(pool_->lock_);
    if (record->dropped_) return;
    PruneLocked();
    records_.push_back(record);
    bytes_ += record->Size();
    while (records_.size() > 1 && (records_.size() > maxHands_ || bytes_ > maxBytes_)) {
      bytes_ -= records_.front()->Size();
      pool_->DropLocked(*records_.front());
      records_.pop_front();
      tableStarted = tableStarted || !dropping_;
      dropping_ = true;
    }
    keptHands = records_.size();
    keptBytes = bytes_;
    poolStarted = pool_->TrimLocked(record.get());
  }
  // Logged outside the pool's lock, which is the innermost.
  if (tableStarted && !logName_.empty())
    Log("HandHistory",
        wxString::Format("%s: keeping the newest %zu hands (%zu KB); older hands are dropped from now on", logName_,
                         keptHands, keptBytes / 1024));
  if (poolStarted)
    Log("HandHistory", wxString::Format("All tables: keeping the newest hands within %zu KB in all; older hands of "
                                        "any table are dropped from now on",
                                        pool_->maxBytes_ / 1024));
}

size_t HandHistory::Prune() {
  std::lock_guard<std::recursive_mutex> lock(pool_->lock_);
  return PruneLocked();
}

size_t HandHistory::PruneLocked() {
  size_t pruned = 0;
  while (!records_.empty() && records_.front()->dropped_) {
    bytes_ -= records_.front()->Size();
    records_.pop_front();
    ++pruned;
  }
  return pruned;
}
