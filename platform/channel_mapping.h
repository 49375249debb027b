#pragma once
// The mapping of one tracker channel: a 20-byte header of five little-endian
// uint32 fields, followed by the record area.
//
//   offset 0  used      record bytes waiting, from offset 20
//   offset 4  overflow  bytes of records dropped for lack of room
//   offset 8  flags     bit 0: the HUD has attached
//   offset 12 size      end of the record area, counted from offset 0
//   offset 16 protocol  written by the HUD when it attaches
//
// The header is read and written only while the channel's mutex is held.

#include <cstdint>
#include <string>

#include "platform/ipc_result.h"
#include "platform/shared_memory_object.h"

namespace platform {

class ChannelMapping {
 public:
  static constexpr std::uint32_t kHeaderSize = 20;

  // Tracker side: a new mapping of `size` bytes with the header's size field
  // set to `size`; mode 0600, unlinked when this wrapper dies.
  static IpcResult<ChannelMapping> Create(const std::string& name, std::uint32_t size);
  // HUD side: an existing mapping of at least the header; never created, never unlinked.
  static IpcResult<ChannelMapping> Open(const std::string& name);

  ChannelMapping() = default;

  bool is_open() const { return object_.data() != nullptr; }

  std::uint32_t used() const { return Field(0); }
  std::uint32_t overflow() const { return Field(4); }
  std::uint32_t flags() const { return Field(8); }
  std::uint32_t size() const { return Field(12); }
  std::uint32_t protocol() const { return Field(16); }
  void set_used(std::uint32_t v) { SetField(0, v); }
  void set_overflow(std::uint32_t v) { SetField(4, v); }
  void set_flags(std::uint32_t v) { SetField(8, v); }
  void set_size(std::uint32_t v) { SetField(12, v); }
  void set_protocol(std::uint32_t v) { SetField(16, v); }

  // The end of the record area that is safe to touch: the header's size
  // field, but never past the end of what is mapped.
  std::uint32_t area_end() const;
  // Start of the record area (offset 20).
  std::uint8_t* records() const { return bytes() + kHeaderSize; }
  std::size_t length() const { return object_.length(); }
  // The object behind the mapping (see SharedMemoryObject::Check).
  ObjectState Check() const { return object_.Check(); }
  FileIdentity Identity() const { return object_.Identity(); }

 private:
  explicit ChannelMapping(SharedMemoryObject object) : object_(std::move(object)) {}
  std::uint8_t* bytes() const { return static_cast<std::uint8_t*>(object_.data()); }
  std::uint32_t Field(int offset) const;
  void SetField(int offset, std::uint32_t value);

  SharedMemoryObject object_;
};

}  // namespace platform
