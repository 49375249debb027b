#pragma once
// One named POSIX shared-memory object, mapped read-write as a whole.
//
// Create is the tracker's side: it makes a new object (mode 0600) and unlinks
// the name again when this wrapper is destroyed. Open is the HUD's side: it
// never creates and never unlinks, and it refuses an object that another user
// owns or that group or others may write, because such an object could be
// used to feed the HUD forged commands.

#include <cstddef>
#include <string>

#include "platform/ipc_result.h"

namespace platform {

class SharedMemoryObject {
 public:
  // A new object of `length` bytes, zero-filled. Fails when the name exists.
  static IpcResult<SharedMemoryObject> Create(const std::string& name, std::size_t length);
  // An existing object, mapped as a whole; fails when it is shorter than `min_length`.
  static IpcResult<SharedMemoryObject> Open(const std::string& name, std::size_t min_length);
  // Removes a name left behind by a creator that ended without cleaning up.
  static bool Unlink(const std::string& name);

  SharedMemoryObject() = default;
  SharedMemoryObject(SharedMemoryObject&& other) noexcept;
  SharedMemoryObject& operator=(SharedMemoryObject&& other) noexcept;
  SharedMemoryObject(const SharedMemoryObject&) = delete;
  SharedMemoryObject& operator=(const SharedMemoryObject&) = delete;
  ~SharedMemoryObject();

  void* data() const { return data_; }
  std::size_t length() const { return length_; }
  const std::string& name() const { return name_; }
  bool is_creator() const { return creator_; }

 private:
  SharedMemoryObject(std::string name, void* data, std::size_t length, bool creator);
  void Release();

  std::string name_;
  void* data_ = nullptr;
  std::size_t length_ = 0;
  bool creator_ = false;
};

}  // namespace platform
