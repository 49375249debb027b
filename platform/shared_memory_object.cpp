/*
 * Wraps shm_open, ftruncate and mmap into a move-only owner of one mapped object. Create and Open
 * end in the private constructor with the descriptor, the mapping and its length. On each failure
 * path they close what they opened, and Create also removes the name it just made. Release is the
 * one teardown, shared by the destructor and move assignment. Check and Identity fstat the kept
 * descriptor, which is why it stays open after mapping.
 */
#include "platform/shared_memory_object.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// ENOENT and EEXIST get their own kinds, so callers can tell a missing channel or a name already
// taken from other system failures.
IpcError SystemError(const std::string& name, const char* what, int err) {
  IpcError::Kind kind = err == ENOENT   ? IpcError::Kind::kMissing
                        : err == EEXIST ? IpcError::Kind::kExists
                                        : IpcError::Kind::kSystem;
  return IpcError{kind, err, name + ": " + what + ": " + std::strerror(err), name};
}

// Errno 0: a refusal is a decision of this code, not a failed call.
IpcError Refusal(IpcError::Kind kind, const std::string& name, const std::string& why) {
  return IpcError{kind, 0, name + ": " + why, name};
}

// Maps from offset 0 and turns MAP_FAILED into nullptr, leaving errno for the caller to read.
void* MapWhole(int fd, std::size_t length) {
  void* data = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  return data == MAP_FAILED ? nullptr : data;
}

}  // namespace

IpcResult<SharedMemoryObject> SharedMemoryObject::Create(const std::string& name, std::size_t length) {
  // mmap rejects a zero length, so such an object could never be mapped.
  if (length == 0) return Refusal(IpcError::Kind::kInvalid, name, "length must not be 0");
  // O_EXCL makes creation fail with EEXIST instead of adopting an object someone else left under
  // the name. O_CLOEXEC keeps the descriptor out of programs started by exec.
  int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return SystemError(name, "cannot create", errno);
  // The umask can only take bits away; make sure the owner can use it and nobody else can.
  if (fchmod(fd, 0600) != 0 || ftruncate(fd, static_cast<off_t>(length)) != 0) {
    // errno is saved first, because close and shm_unlink may overwrite it.
    int err = errno;
    close(fd);
    // The name was made by this call, so it is removed again, leaving nothing behind.
    shm_unlink(name.c_str());
    return SystemError(name, "cannot size", err);
  }
  void* data = MapWhole(fd, length);
  if (data == nullptr) {
    int err = errno;
    close(fd);
    shm_unlink(name.c_str());
    return SystemError(name, "cannot map", err);
  }
  return SharedMemoryObject(name, fd, data, length, true);
}

IpcResult<SharedMemoryObject> SharedMemoryObject::Open(const std::string& name, std::size_t min_length) {
  int fd = shm_open(name.c_str(), O_RDWR | O_CLOEXEC, 0);
  if (fd < 0) return SystemError(name, "cannot open", errno);
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    int err = errno;
    close(fd);
    return SystemError(name, "cannot inspect", err);
  }
  // A default IpcError with an empty message stands for no refusal; each failing check below sets
  // a message.
  IpcError refused;
  if (!S_ISREG(st.st_mode)) {
    refused = Refusal(IpcError::Kind::kNotAnObject, name, "not a shared-memory object");
  } else if (st.st_uid != geteuid()) {
    refused = Refusal(IpcError::Kind::kForeignOwner, name,
                      "not owned by the current user (owner uid " + std::to_string(st.st_uid) + ")");
  } else if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    // Readable is as bad as writable: the channels carry the user's notes and hands.
    refused = Refusal(IpcError::Kind::kOpenToOthers, name, "readable or writable by group or others");
  } else if (st.st_size <= 0 || static_cast<std::size_t>(st.st_size) < min_length) {
    refused = Refusal(IpcError::Kind::kTooSmall, name,
                      "too small (" + std::to_string(st.st_size) + " bytes, need " + std::to_string(min_length) + ")");
  }
  if (!refused.message.empty()) {
    close(fd);
    return refused;
  }
  // The object's real length is mapped, which may exceed min_length; Check later compares the
  // object against this length.
  auto length = static_cast<std::size_t>(st.st_size);
  void* data = MapWhole(fd, length);
  if (data == nullptr) {
    int err = errno;
    close(fd);
    return SystemError(name, "cannot map", err);
  }
  return SharedMemoryObject(name, fd, data, length, false);
}

bool SharedMemoryObject::Unlink(const std::string& name) { return shm_unlink(name.c_str()) == 0; }

ObjectState SharedMemoryObject::Check() const {
  struct stat st {};
  // kUnknown for an empty wrapper (fd -1) or when fstat fails.
  if (fd_ < 0 || fstat(fd_, &st) != 0) return ObjectState::kUnknown;
  // A link count of 0 means the name was removed; the object itself lives on while it is mapped or
  // open.
  if (st.st_nlink == 0) return ObjectState::kUnlinked;
  // Example: a 64-byte mapping over an object since truncated to 0 bytes gives kShrunk.
  if (st.st_size < 0 || static_cast<std::size_t>(st.st_size) < length_) return ObjectState::kShrunk;
  return ObjectState::kIntact;
}

FileIdentity SharedMemoryObject::Identity() const {
  struct stat st {};
  if (fd_ < 0 || fstat(fd_, &st) != 0) return {};
  return FileIdentity{st.st_dev, st.st_ino};
}

SharedMemoryObject::SharedMemoryObject(std::string name, int fd, void* data, std::size_t length, bool creator)
    : name_(std::move(name)), fd_(fd), data_(data), length_(length), creator_(creator) {}

SharedMemoryObject::SharedMemoryObject(SharedMemoryObject&& other) noexcept
    : name_(std::move(other.name_)),
      fd_(other.fd_),
      data_(other.data_),
      length_(other.length_),
      creator_(other.creator_) {
  // The source is left empty, so its destructor releases nothing; in particular it does not unlink
  // a name now owned here.
  other.fd_ = -1;
  other.data_ = nullptr;
  other.length_ = 0;
  other.creator_ = false;
}

SharedMemoryObject& SharedMemoryObject::operator=(SharedMemoryObject&& other) noexcept {
  // Without this check, Release would tear down the object before its own fields were copied back.
  if (this != &other) {
    // The current object goes first, so its mapping and descriptor are not leaked, and a name it
    // created is removed.
    Release();
    name_ = std::move(other.name_);
    fd_ = other.fd_;
    data_ = other.data_;
    length_ = other.length_;
    creator_ = other.creator_;
    other.fd_ = -1;
    other.data_ = nullptr;
    other.length_ = 0;
    other.creator_ = false;
  }
  return *this;
}

SharedMemoryObject::~SharedMemoryObject() { Release(); }

void SharedMemoryObject::Release() {
  if (data_ != nullptr) munmap(data_, length_);
  if (fd_ >= 0) close(fd_);
  // Only the creator removes the name; processes that still map it keep working.
  if (creator_) shm_unlink(name_.c_str());
  // Resetting makes a second Release do nothing.
  fd_ = -1;
  data_ = nullptr;
  length_ = 0;
  creator_ = false;
}

}  // namespace platform
