/*
 * Connects slots to signals through a shared SignalCore guarded by a recursive mutex. Insert and
 * Remove never edit the slot list in place: they build a new vector and swap the pointer, so any
 * holder of the previous list keeps it unchanged. Each Connection holds a Block that owns its
 * slot; the last handle to a Block disconnects the slot and deletes it. If an emit is running, the
 * slot is parked in doomed instead. The core outlives its SignalBase through the Blocks, and alive
 * tells them whether the signal still exists.
 */
#include "core/signal.h"

#include <algorithm>

namespace signal_detail {

// The new slot goes first, so the list runs newest first.
void SignalCore::Insert(SlotBase* slot) {
  auto list = std::make_shared<std::vector<SlotBase*>>();
  list->reserve((slots ? slots->size() : 0) + 1);
  list->push_back(slot);
  if (slots) list->insert(list->end(), slots->begin(), slots->end());
  slots = std::move(list);
  slot->connected_ = true;
}

// Returns false when the slot is not listed, for example after an earlier disconnect or once the
// signal has reset the list.
bool SignalCore::Remove(SlotBase* slot) {
  if (!slots) return false;
  auto it = std::find(slots->begin(), slots->end(), slot);
  if (it == slots->end()) return false;
  auto list = std::make_shared<std::vector<SlotBase*>>();
  list->reserve(slots->size() - 1);
  list->insert(list->end(), slots->begin(), it);
  list->insert(list->end(), it + 1, slots->end());
  slots = std::move(list);
  slot->connected_ = false;
  return true;
}

}  // namespace signal_detail

Connection::Block::~Block() {
  std::unique_lock<std::recursive_mutex> guard(core->lock);
  // A destroyed signal has already reset its list and cleared connected_.
  if (core->alive) core->Remove(slot);
  slot->connected_ = false;
  if (core->emitting > 0) {
    // Released by a slot of a running emit on this thread: the emit may
    // still be inside this very slot.
    core->doomed.push_back(slot);
    return;
  }
  guard.unlock();
  delete slot;
}

bool Connection::connected() const {
  if (!block_) return false;
  std::lock_guard<std::recursive_mutex> guard(block_->core->lock);
  return block_->core->alive && block_->slot->connected_;
}

SignalBase::SignalBase() : core_(std::make_shared<signal_detail::SignalCore>()) {}

// Blocks still hold this core after the signal is gone; alive = false keeps them from touching the
// reset list.
SignalBase::~SignalBase() {
  std::lock_guard<std::recursive_mutex> guard(core_->lock);
  core_->alive = false;
  if (core_->slots)
    for (SlotBase* slot : *core_->slots) slot->connected_ = false;
  core_->slots.reset();
}

void SignalBase::disconnect(SlotBase* slot) {
  std::lock_guard<std::recursive_mutex> guard(core_->lock);
  core_->Remove(slot);
}

int SignalBase::slot_count() const {
  std::lock_guard<std::recursive_mutex> guard(core_->lock);
  return core_->slots ? static_cast<int>(core_->slots->size()) : 0;
}

// The Block is built before the lock is taken; only the list swap runs under it.
Connection SignalBase::connect_slot(SlotBase* slot) {
  auto block = std::make_shared<Connection::Block>();
  block->core = core_;
  block->slot = slot;
  std::lock_guard<std::recursive_mutex> guard(core_->lock);
  core_->Insert(slot);
  return Connection(std::move(block));
}

void ConnectionList::add(Connection connection) {
  std::lock_guard<std::mutex> guard(lock_);
  connections_.push_back(std::move(connection));
}

void ConnectionList::clear() {
  // The Connections in released are dropped at the closing brace, after the list's lock is
  // released.
  std::vector<Connection> released;
  {
    std::lock_guard<std::mutex> guard(lock_);
    released.swap(connections_);
  }
  // Released outside the list's lock: each release takes a signal's lock.
}

int ConnectionList::size() const {
  std::lock_guard<std::mutex> guard(lock_);
  return static_cast<int>(connections_.size());
}
