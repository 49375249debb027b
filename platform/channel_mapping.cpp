/*
 * Wraps one shared memory object and reads or writes its header fields by copying four bytes at
 * fixed offsets. Create makes the object and records its size in the header; Open maps an existing
 * one; area_end bounds record access by both that field and the mapped length.
 */
#include "platform/channel_mapping.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace platform {

// The header is little-endian on the wire and we store it natively.
static_assert(std::endian::native == std::endian::little);

IpcResult<ChannelMapping> ChannelMapping::Create(const std::string& name, std::uint32_t size) {
  // A size under 20 is refused before any object is made.
  if (size < kHeaderSize) {
    return IpcError{IpcError::Kind::kTooSmall, 0,
                    name + ": size " + std::to_string(size) + " leaves no room for the header", name};
  }
  auto object = SharedMemoryObject::Create(name, size);
  if (!object) return object.error();
  ChannelMapping mapping(std::move(object.value()));
  mapping.set_size(size);
  return mapping;
}

IpcResult<ChannelMapping> ChannelMapping::Open(const std::string& name) {
  auto object = SharedMemoryObject::Open(name, kHeaderSize);
  if (!object) return object.error();
  return ChannelMapping(std::move(object.value()));
}

std::uint32_t ChannelMapping::area_end() const {
  if (!is_open()) return 0;
  std::size_t mapped = std::min<std::size_t>(object_.length(), UINT32_MAX);
  // A size field of 4096 over 1000 mapped bytes gives 1000; a size field of 8 gives 20.
  return std::max(kHeaderSize, static_cast<std::uint32_t>(std::min<std::size_t>(size(), mapped)));
}

std::uint32_t ChannelMapping::Field(int offset) const {
  if (!is_open()) return 0;
  std::uint32_t value;
  // memcpy reads at any alignment, in native order, which the static_assert makes little-endian.
  std::memcpy(&value, bytes() + offset, sizeof value);
  return value;
}

void ChannelMapping::SetField(int offset, std::uint32_t value) {
  if (is_open()) std::memcpy(bytes() + offset, &value, sizeof value);
}

}  // namespace platform
