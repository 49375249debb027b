#include "core/ipc_buffer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/hud_command.h"
#include "core/log.h"
#include "core/receive_buffer.h"
#include "platform/channel_names.h"

namespace {

const char kCategory[] = "HudIpcClient";

// The Linux stand-in for the debugger output: standard error.
void ReportWaitFailed() { std::fputs("WAIT FAILED\n", stderr); }

uint32_t SaturatingAdd(uint32_t a, uint32_t b) { return b > UINT32_MAX - a ? UINT32_MAX : a + b; }

}  // namespace

bool IpcBuffer::Open(const std::string& base_name) {
  Close();
  platform::ChannelObjectNames names = platform::ChannelNamesFor(base_name);
  auto fail = [&](const platform::IpcError& error) {
    last_error_ = error.message;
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
  if (!Attach())
    return fail(
        platform::IpcError{platform::IpcError::Kind::kSystem, 0, names.mutex + ": cannot take the mutex to attach"});
  last_error_.clear();
  return true;
}

bool IpcBuffer::Attach() {
  platform::MutexWait wait = mutex_.Lock();
  // An abandoned mutex has been released again; a crashed predecessor
  // must not keep the channel from being attached, so wait once more.
  if (wait == platform::MutexWait::kAbandoned) wait = mutex_.Lock();
  if (wait != platform::MutexWait::kAcquired) {
    ReportWaitFailed();
    return false;
  }
  mapping_.set_flags(mapping_.flags() | kAttachedFlag);
  mapping_.set_protocol(kProtocolVersion);
  mutex_.Unlock();
  return true;
}

bool IpcBuffer::Create(const std::string& base_name, uint32_t size) {
  Close();
  platform::ChannelObjectNames names = platform::ChannelNamesFor(base_name);
  auto fail = [&](const platform::IpcError& error) {
    last_error_ = error.message;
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
  last_error_.clear();
  return true;
}

void IpcBuffer::Close() {
  mapping_ = platform::ChannelMapping();
  mutex_ = platform::RobustMutex();
  event_ = platform::FutexEvent();
}

bool IpcBuffer::LockChannel() {
  if (mutex_.Lock() == platform::MutexWait::kAcquired) return true;
  ReportWaitFailed();
  return false;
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
  if (!IsOpen()) return nullptr;
  if (!LockChannel()) {
    Signal();
    return nullptr;
  }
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

std::optional<size_t> IpcBuffer::TakeRecords(ReceiveBuffer& into) {
  if (!IsOpen()) return std::nullopt;
  if (!LockChannel()) return std::nullopt;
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
  platform::EventWait result = event_.WaitFor(timeout);
  if (result == platform::EventWait::kFailed) ReportWaitFailed();
  return result == platform::EventWait::kSignalled;
}

void IpcBuffer::Signal() {
  signals_sent_.fetch_add(1, std::memory_order_relaxed);
  event_.Set();
}

std::optional<IpcHeaderSnapshot> IpcBuffer::ReadHeader() {
  if (!IsOpen() || !LockChannel()) return std::nullopt;
  IpcHeaderSnapshot header{mapping_.used(), mapping_.overflow(), mapping_.flags(), mapping_.size(),
                           mapping_.protocol()};
  mutex_.Unlock();
  return header;
}
