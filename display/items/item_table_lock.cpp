#include "display/items/item_table_lock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

std::atomic<int> waiting{0};
std::atomic<unsigned> taken{0};

}  // namespace

ItemTableLock::ItemTableLock(std::recursive_mutex& mutex) : mutex_(mutex) {
  if (!mutex_.try_lock()) {
    waiting.fetch_add(1, std::memory_order_relaxed);
    mutex_.lock();
    waiting.fetch_sub(1, std::memory_order_relaxed);
  }
  taken.fetch_add(1, std::memory_order_relaxed);
}

std::chrono::microseconds YieldItemTableToWaiters(std::chrono::microseconds most) {
  if (waiting.load(std::memory_order_relaxed) == 0) return std::chrono::microseconds(0);
  // The waiting thread goes first, and keeps the way while it takes the lock
  // again and again (the item commands of one batch); the render goes on
  // once a short pause shows the burst has ended, or after `most`.
  using Clock = std::chrono::steady_clock;
  constexpr auto kPause = std::chrono::microseconds(50);
  const Clock::time_point start = Clock::now();
  Clock::time_point lastSeen = start;
  unsigned seen = taken.load(std::memory_order_relaxed);
  Clock::time_point now = start;
  for (; now - start < most; now = Clock::now()) {
    const unsigned count = taken.load(std::memory_order_relaxed);
    if (waiting.load(std::memory_order_relaxed) > 0 || count != seen) {
      seen = count;
      lastSeen = now;
    } else if (now - lastSeen >= kPause) {
      break;
    }
    std::this_thread::yield();
  }
  return std::chrono::duration_cast<std::chrono::microseconds>(now - start);
}
