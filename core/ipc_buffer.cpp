#include "core/ipc_buffer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/hud_command.h"
#include "core/log.h"
#include "core/receive_buffer.h"

namespace {

const char kCategory[] = "HudIpcClient";

// The Linux stand-in for the debugger output: standard error.
void ReportWaitFailed() { std::fputs("WAIT FAILED\n", stderr); }

uint32_t SaturatingAdd(uint32_t a, uint32_t b) { return b > UINT32_MAX - a ? UINT32_MAX : a + b; }

}  // namespace

bool IpcBuffer::Open(const std::string& base_name) {
  Close();
  names_ = platform::ChannelNamesFor(base_name);
  const platform::ChannelObjectNames& names = names_;
  auto fail = [&](const platform::IpcError& error) {
    last_error_ = error;
    Log(kCategory, "(Error): " + wxString::FromUTF8(error.message));
    Close();
    return false;
  };
  auto mutex = platform::RobustMutex::Open(names.mutex);
  if (!mutex) return fail(mutex.error());
  mutex_ = std::move(mutex.value());
  auto event = platform::FutexEvent::Open(names.event);
  if (!event) return fail(event.error());
  event_ = std::move(event.value());
  auto mapping = platform::ChannelMapping::Open(names.map);
  if (!mapping) return fail(mapping.error());
  mapping_ = std::move(mapping.value());
  opener_ = true;
  if (!Attach())
    return fail(platform::IpcError{platform::IpcError::Kind::kSystem, 0,
                                   names.mutex + ": cannot take the mutex to attach", names.mutex});
  last_error_ = {};
  return true;
}

bool IpcBuffer::Attach() {
  // In slices, so that a tracker that holds the mutex for ever fails the
  // start instead of hanging it.
  const auto deadline = std::chrono::steady_clock::now() + kAttachPatience;
  LockResult lock = LockChannel();
  // An abandoned mutex has been released again; a crashed predecessor
  // must not keep the channel from being attached, so wait once more.
  if (lock == LockResult::kAbandoned) lock = LockChannel();
  while (lock == LockResult::kBusy && std::chrono::steady_clock::now() < deadline) lock = LockChannel();
  if (lock != LockResult::kHeld) return false;
  mapping_.set_flags(mapping_.flags() | kAttachedFlag);
  mapping_.set_protocol(kProtocolVersion);
  mutex_.Unlock();
  return true;
}

bool IpcBuffer::Create(const std::string& base_name, uint32_t size) {
  Close();
  names_ = platform::ChannelNamesFor(base_name);
  const platform::ChannelObjectNames& names = names_;
  auto fail = [&](const platform::IpcError& error) {
    last_error_ = error;
    Close();
    return false;
  };
  auto mapping = platform::ChannelMapping::Create(names.map, size);
  if (!mapping) return fail(mapping.error());
  mapping_ = std::move(mapping.value());
  auto mutex = platform::RobustMutex::Create(names.mutex);
  if (!mutex) return fail(mutex.error());
  mutex_ = std::move(mutex.value());
  auto event = platform::FutexEvent::Create(names.event);
  if (!event) return fail(event.error());
  event_ = std::move(event.value());
  last_error_ = {};
  return true;
}

void IpcBuffer::Close() {
  mapping_ = platform::ChannelMapping();
  mutex_ = platform::RobustMutex();
  event_ = platform::FutexEvent();
  opener_ = false;
  pending_overflow_.store(0);
  lost_.store(false);
  cut_.store(false);
  std::lock_guard<std::mutex> hold(lost_lock_);
  lost_reason_.clear();
}

bool IpcBuffer::CheckIntact() {
  if (!opener_) return true;
  CheckObject(mutex_.Check(), names_.mutex);
  CheckObject(event_.Check(), names_.event);
  CheckObject(mapping_.Check(), names_.map);
  return !IsLost();
}

bool IpcBuffer::CheckObject(platform::ObjectState state, const std::string& name) {
  if (!opener_) return true;
  if (IsCut()) return false;
  // A removed object stays mapped and whole: what is in it can still be read.
  if (state == platform::ObjectState::kUnlinked) MarkLost(name + " was removed", false);
  if (state == platform::ObjectState::kShrunk) {
    MarkLost(name + " was cut shorter than its mapping", true);
    return false;
  }
  return true;
}

void IpcBuffer::MarkLost(const std::string& reason, bool cut) {
  std::lock_guard<std::mutex> hold(lost_lock_);
  if (!lost_.load()) {
    lost_reason_ = reason;
    lost_.store(true, std::memory_order_release);
  }
  if (cut) cut_.store(true, std::memory_order_release);
}

std::string IpcBuffer::LostReason() const {
  std::lock_guard<std::mutex> hold(lost_lock_);
  return lost_reason_;
}

platform::ChannelIdentities IpcBuffer::ObjectIdentities() const {
  return {mapping_.Identity(), mutex_.Identity(), event_.Identity()};
}

IpcBuffer::LockResult IpcBuffer::LockChannel(std::chrono::nanoseconds slice) {
  if (!IsOpen()) return LockResult::kFailed;
  // The mapping, which the next step reads (one fstat per access), and
  // outside the mutex so the tracker is not held up by it; the mutex looks
  // at its own object before it touches it, and all three objects are the
  // receive thread's look, at least every few hundred milliseconds. A
  // tracker can still cut one between this look and the access: that race
  // is the tracker's own to lose.
  if (opener_ && !CheckObject(mapping_.Check(), names_.map)) return LockResult::kLost;
  const platform::MutexWait wait = opener_ ? mutex_.LockFor(slice) : mutex_.Lock();
  if (wait == platform::MutexWait::kTimedOut) return LockResult::kBusy;
  if (wait != platform::MutexWait::kAcquired) {
    // A mutex cut short refuses the wait: that is the tracker gone, not a failed wait.
    if (wait == platform::MutexWait::kFailed && !CheckObject(mutex_.Check(), names_.mutex)) return LockResult::kLost;
    ReportWaitFailed();
    return wait == platform::MutexWait::kAbandoned ? LockResult::kAbandoned : LockResult::kFailed;
  }
  return LockResult::kHeld;
}

void IpcBuffer::AddPendingOverflow() {
  const uint32_t pending = pending_overflow_.exchange(0);
  if (pending != 0) mapping_.set_overflow(SaturatingAdd(mapping_.overflow(), pending));
}

void IpcBuffer::NoteDropped(uint32_t length) {
  uint32_t pending = pending_overflow_.load();
  while (!pending_overflow_.compare_exchange_weak(pending, SaturatingAdd(pending, length))) {
  }
}

bool IpcBuffer::Append(const HudCommand& command) {
  uint32_t length = command.Size();
  uint8_t* at = Reserve(length);
  if (at == nullptr) return false;
  command.Serialize(at);
  Commit(length);
  return true;
}

uint8_t* IpcBuffer::Reserve(uint32_t length) {
  switch (LockChannel()) {
    case LockResult::kHeld: break;
    case LockResult::kBusy:
      NoteDropped(length);
      Signal();
      return nullptr;
    case LockResult::kLost: return nullptr;
    case LockResult::kAbandoned:
    case LockResult::kFailed:
      if (IsOpen()) Signal();
      return nullptr;
  }
  AddPendingOverflow();
  // 64-bit sums: a corrupt `used` or a huge record can never wrap into a
  // position that looks valid.
  uint64_t end = uint64_t{platform::ChannelMapping::kHeaderSize} + mapping_.used() + length;
  if (end > mapping_.area_end()) {
    mapping_.set_overflow(SaturatingAdd(mapping_.overflow(), length));
    mutex_.Unlock();
    Signal();
    return nullptr;
  }
  return mapping_.records() + mapping_.used();
}

void IpcBuffer::Commit(uint32_t length) {
  uint32_t used = mapping_.used() + length;
  mapping_.set_used(used);
  // A reader that is slow to run gets an early extra wake-up while there
  // is still room behind the half-full mark.
  if (used >= mapping_.size() / 2) Signal();
  mutex_.Unlock();
  Signal();
}

IpcBuffer::AppendResult IpcBuffer::AppendRecord(const uint8_t* bytes, uint32_t length) {
  return AppendLocked(LockChannel(), bytes, length);
}

IpcBuffer::AppendResult IpcBuffer::TryAppendRecord(const uint8_t* bytes, uint32_t length) {
  return AppendLocked(LockChannel(std::chrono::nanoseconds(0)), bytes, length);
}

IpcBuffer::AppendResult IpcBuffer::AppendLocked(LockResult lock, const uint8_t* bytes, uint32_t length) {
  switch (lock) {
    case LockResult::kHeld: break;
    case LockResult::kBusy: return AppendResult::kBusy;
    case LockResult::kLost: return AppendResult::kLost;
    case LockResult::kAbandoned:
    case LockResult::kFailed:
      if (IsOpen()) Signal();
      return AppendResult::kFailed;
  }
  AddPendingOverflow();
  uint64_t end = uint64_t{platform::ChannelMapping::kHeaderSize} + mapping_.used() + length;
  if (end > mapping_.area_end()) {
    mapping_.set_overflow(SaturatingAdd(mapping_.overflow(), length));
    mutex_.Unlock();
    Signal();
    return AppendResult::kDropped;
  }
  if (length > 0) std::memcpy(mapping_.records() + mapping_.used(), bytes, length);
  Commit(length);
  return AppendResult::kAppended;
}

std::optional<size_t> IpcBuffer::TakeRecords(ReceiveBuffer& into) {
  if (LockChannel() != LockResult::kHeld) return std::nullopt;
  if ((mapping_.flags() & kAttachedFlag) == 0) {
    mutex_.Unlock();
    return std::nullopt;
  }
  if (mapping_.overflow() != 0) mapping_.set_overflow(0);
  // Never copy past the record area, whatever `used` says.
  size_t n = std::min<size_t>(mapping_.used(), mapping_.area_end() - platform::ChannelMapping::kHeaderSize);
  uint8_t* dest = into.Prepare(n);
  if (n > 0) std::memcpy(dest, mapping_.records(), n);
  mapping_.set_used(0);
  mutex_.Unlock();
  return n;
}

bool IpcBuffer::WaitForRecords() {
  if (event_.Wait() == platform::EventWait::kSignalled) return true;
  ReportWaitFailed();
  return false;
}

bool IpcBuffer::WaitForRecordsFor(std::chrono::nanoseconds timeout) {
  return WaitForEventFor(timeout) == platform::EventWait::kSignalled;
}

platform::EventWait IpcBuffer::WaitForEventFor(std::chrono::nanoseconds timeout) {
  if (IsCut()) return platform::EventWait::kFailed;
  // The event looks at its own object before each wait; a refusal is traced
  // to its cause.
  platform::EventWait result = event_.WaitFor(timeout);
  if (result == platform::EventWait::kFailed && CheckObject(event_.Check(), names_.event)) ReportWaitFailed();
  return result;
}

void IpcBuffer::Signal() {
  // A cut channel is not touched again; the event looks at its own object
  // before it touches it, and one it refuses is looked at for the reason.
  if (IsCut()) return;
  if (!event_.Set() && !CheckObject(event_.Check(), names_.event)) return;
  signals_sent_.fetch_add(1, std::memory_order_relaxed);
}

std::optional<IpcHeaderSnapshot> IpcBuffer::ReadHeader() {
  if (LockChannel() != LockResult::kHeld) return std::nullopt;
  IpcHeaderSnapshot header{mapping_.used(), mapping_.overflow(), mapping_.flags(), mapping_.size(),
                           mapping_.protocol()};
  mutex_.Unlock();
  return header;
}
