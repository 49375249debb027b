#pragma once
// The guard of the item-table lock. A thread that finds the lock taken counts
// itself as waiting until it has it. The render takes the lock once per item
// and would otherwise take it straight back each time (a mutex lets the
// running thread in before a woken one), so an item command could wait for a
// whole render; between two items the render lets the waiting threads in
// first (YieldItemTableToWaiters).

#include <chrono>
#include <mutex>

class ItemTableLock {
 public:
  explicit ItemTableLock(std::recursive_mutex& mutex);
  ~ItemTableLock() { mutex_.unlock(); }
  ItemTableLock(const ItemTableLock&) = delete;
  ItemTableLock& operator=(const ItemTableLock&) = delete;

 private:
  std::recursive_mutex& mutex_;
};

// A thread that holds no item-table lock lets those waiting for it go first,
// and the burst of holds they go on with, for `most` at most; returns the
// time it gave.
std::chrono::microseconds YieldItemTableToWaiters(std::chrono::microseconds most);
