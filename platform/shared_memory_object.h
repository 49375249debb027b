#pragma once
// One named POSIX shared-memory object, mapped read-write as a whole.
//
// Create is the tracker's side: it makes a new object (mode 0600) and unlinks
// the name again when this wrapper is destroyed. Open is the HUD's side: it
// never creates and never unlinks, and it refuses an object that another user
// owns or that group or others may read or write, because such an object could
// be used to feed the HUD forged commands or to read what it sends.
//
// The object stays open while it is mapped, so Check can tell whether its
// name was removed or it was cut shorter than the mapping (touching the cut
// part would raise SIGBUS).

#include <cstddef>
#include <string>

#include "platform/ipc_result.h"
#include "platform/process_watcher.h"

namespace platform {

// What Check found.
enum class ObjectState {
  kIntact,    // still linked, at least as long as the mapping
  kUnlinked,  // its name was removed: whoever made it is gone
  kShrunk,    // cut shorter than the mapping
  kUnknown,   // not open, or it cannot be inspected
};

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
  // One fstat: cheap enough to call before every access of the mapping.
  ObjectState Check() const;
  // Opened (not created) and cut shorter than the mapping: touching it would
  // raise SIGBUS. The wrappers below look before each touch of their own.
  bool IsCutUnderUs() const { return !creator_ && Check() == ObjectState::kShrunk; }
  // The object's device and inode, which other processes' maps show; zero
  // when not open.
  FileIdentity Identity() const;

 private:
  SharedMemoryObject(std::string name, int fd, void* data, std::size_t length, bool creator);
  void Release();

  std::string name_;
  int fd_ = -1;
  void* data_ = nullptr;
  std::size_t length_ = 0;
  bool creator_ = false;
};

}  // namespace platform
