#pragma once
// IpcBuffer: one endpoint of a tracker channel, a one-way stream of HUD
// command records through a shared-memory mapping guarded by a process-shared
// mutex, with an auto-reset event that wakes the reading side.
//
// The HUD opens both of its endpoints (Open); the tracker, or anything that
// stands in for it, creates them (Create). Either side may write into a
// channel (Append, or Reserve + Commit) and read from it (TakeRecords, then
// decode the copy outside the mutex).
//
// Header fields (see platform/channel_mapping.h) are touched only while the
// channel's mutex is held. Shared mappings of one object are coherent between
// processes and the mutex orders the accesses, so no flush is needed.
//
// The HUD's end never waits on the tracker without limit: each wait for the
// mutex lasts at most kLockSlice (a tracker that stalls holding it makes the
// call give up). Before it reads the mapping it checks that the tracker has
// not cut it short or removed it; the mutex and the event refuse to touch an
// object cut short, and a refusal is traced to its cause. CheckIntact looks
// at all three (the receive thread does so every few hundred milliseconds).
// Once lost, the end touches nothing any more.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/channel_mapping.h"
#include "platform/channel_names.h"
#include "platform/futex_event.h"
#include "platform/robust_mutex.h"

class HudCommand;
class ReceiveBuffer;

// A copy of the header, taken under the channel's mutex.
struct IpcHeaderSnapshot {
  uint32_t used = 0;
  uint32_t overflow = 0;
  uint32_t flags = 0;
  uint32_t size = 0;
  uint32_t protocol = 0;
};

class IpcBuffer {
 public:
  // Bit 0 of the header's flags: the HUD has attached; the reader takes
  // records only while it is set.
  static constexpr uint32_t kAttachedFlag = 1;
  // What the HUD writes into the header's protocol field when it attaches.
  static constexpr uint32_t kProtocolVersion = 6;
  // HUD side: the longest single wait for the channel's mutex.
  static constexpr std::chrono::milliseconds kLockSlice{100};
  // HUD side: how long Open waits for the mutex to attach.
  static constexpr std::chrono::seconds kAttachPatience{5};

  // What became of one AppendRecord.
  enum class AppendResult {
    kAppended,
    kDropped,  // no room: counted in the header's overflow
    kBusy,     // HUD side: the mutex stayed taken for kLockSlice; nothing written
    kLost,     // HUD side: the tracker cut the channel's objects short
    kFailed,   // not open, or the wait for the mutex failed
  };

  IpcBuffer() = default;
  ~IpcBuffer() { Close(); }
  IpcBuffer(const IpcBuffer&) = delete;
  IpcBuffer& operator=(const IpcBuffer&) = delete;

  // HUD side: open the mutex, the event and the mapping of the channel
  // with this base name (never creating or unlinking anything) and attach:
  // set flags bit 0 and the protocol. On failure everything opened is
  // closed again, the reason is logged under "HudIpcClient" and kept in
  // OpenError(), and false is returned.
  bool Open(const std::string& base_name);

  // Tracker side: create the three objects of a channel whose record area
  // ends at `size` bytes from the start of the mapping. They are unlinked
  // when this endpoint is closed. The HUD's attach flag starts clear.
  bool Create(const std::string& base_name, uint32_t size);

  // Unmap and close every object that is open (unlinking those this
  // endpoint created).
  void Close();

  bool IsOpen() const { return mapping_.is_open(); }
  // Why the last Open or Create failed: the object, what was wrong with it
  // and its text (empty after a success).
  const platform::IpcError& OpenError() const { return last_error_; }
  const std::string& LastError() const { return last_error_.message; }

  // HUD side: false once one of the channel's objects was removed (its link
  // count fell to 0) or cut shorter than its mapping; the first such finding
  // is kept in LostReason(). Always true on the tracker side. A removed
  // channel can still be read; a cut one is never touched again (IsCut).
  bool CheckIntact();
  bool IsLost() const { return lost_.load(std::memory_order_acquire); }
  bool IsCut() const { return cut_.load(std::memory_order_acquire); }
  std::string LostReason() const;
  // The device and inode of each of the three objects (any side, once open).
  platform::ChannelIdentities ObjectIdentities() const;

  // Writing half: append one command. Waits for the mutex (tracker side
  // without a time limit, HUD side at most kLockSlice, a timeout counting as
  // a drop); a command that does not fit is dropped and its length added to
  // the header's overflow. The event is signalled after every call (twice
  // when the area is left at least half full). Returns false when the
  // command was dropped; the HUD's sender ignores it.
  bool Append(const HudCommand& command);

  // The writing half in two steps, for writers that serialise in place:
  // Reserve returns where a record of `length` bytes goes, with the mutex
  // held, or nullptr (mutex not held, drop already counted and signalled).
  // Commit then publishes the record and releases the mutex.
  uint8_t* Reserve(uint32_t length);
  void Commit(uint32_t length);

  // Append one record already in wire form. On the HUD side this waits at
  // most kLockSlice for the mutex (kBusy: nothing written or counted, try
  // again or drop it with NoteDropped).
  AppendResult AppendRecord(const uint8_t* bytes, uint32_t length);
  // As AppendRecord, but only when the mutex is free at once (HUD side;
  // kBusy otherwise, with nothing written or counted).
  AppendResult TryAppendRecord(const uint8_t* bytes, uint32_t length);
  // Count a record of `length` bytes that never reached the channel (the
  // HUD's send queue was full): added to the header's overflow at the next
  // append, as if the channel itself had been full.
  void NoteDropped(uint32_t length);

  // Reading half, one pass: copy every waiting record byte into `into` and
  // empty the area, all in one hold of the mutex, clearing overflow. Takes
  // nothing (returns nullopt, the channel untouched) when not open, when
  // the wait fails or while flags bit 0 is clear. Decode the copy after
  // this returns, outside the mutex.
  std::optional<size_t> TakeRecords(ReceiveBuffer& into);

  // Wait for the channel's event (no time limit); false when the wait failed.
  bool WaitForRecords();
  // As WaitForRecords, but give up after `timeout`; false when it timed out or failed.
  bool WaitForRecordsFor(std::chrono::nanoseconds timeout);
  // As WaitForRecordsFor, saying which.
  platform::EventWait WaitForEventFor(std::chrono::nanoseconds timeout);
  // Signal the channel's event.
  void Signal();
  // How often this endpoint has signalled its event since it was made.
  uint64_t SignalsSent() const { return signals_sent_.load(std::memory_order_relaxed); }

  // The header as it is now (taken under the mutex); nullopt when the
  // channel is not open or the wait failed.
  std::optional<IpcHeaderSnapshot> ReadHeader();

 private:
  enum class LockResult { kHeld, kBusy, kLost, kAbandoned, kFailed };
  // Take the mutex (HUD side: at most kLockSlice, objects checked before and
  // after); on a failed wait (kFailed, or kAbandoned: its last owner died
  // holding it) report "WAIT FAILED".
  LockResult LockChannel(std::chrono::nanoseconds slice = kLockSlice);
  AppendResult AppendLocked(LockResult lock, const uint8_t* bytes, uint32_t length);
  bool Attach();
  // Under the mutex: fold records dropped before the channel into overflow.
  void AddPendingOverflow();
  void MarkLost(const std::string& reason, bool cut);
  // Marks the channel lost when the object was removed or cut; false (do
  // not touch) only when something was cut.
  bool CheckObject(platform::ObjectState state, const std::string& name);

  platform::ChannelMapping mapping_;
  platform::FutexEvent event_;
  platform::RobustMutex mutex_;
  platform::ChannelObjectNames names_;
  bool opener_ = false;  // the HUD's end: opened, not created
  platform::IpcError last_error_;
  std::atomic<uint64_t> signals_sent_{0};
  std::atomic<uint32_t> pending_overflow_{0};
  std::atomic<bool> lost_{false};
  std::atomic<bool> cut_{false};
  mutable std::mutex lost_lock_;
  std::string lost_reason_;
};
