/*
 * These tests drive platform::SharedMemoryObject from outside through its /dev/shm file. Create
 * makes a named object with owner-only permissions and fails with EEXIST if the name exists. Open
 * maps it only if it is private, owned by the current user and at least the requested length. The
 * creator's destruction removes the name, while an opener's does not. Check tells an opener
 * whether the object was since unlinked or cut below its mapped length.
 */
#include "platform/shared_memory_object.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "support/shm_names.h"

namespace {

// The object's file in the directory where Linux keeps POSIX shared memory, so the tests can stat,
// chmod, chown and truncate it.
std::string DevShmPath(const std::string& name) { return "/dev/shm" + name; }

TEST(SharedMemoryObject, OpenSeesTheCreatorsBytesAndTheCreatorUnlinks) {
  std::string name = UniqueShmName("obj");
  {
    auto created = platform::SharedMemoryObject::Create(name, 100);
    ASSERT_TRUE(created) << created.error().message;
    std::memcpy(created.value().data(), "hello", 5);

    struct stat st {};
    ASSERT_EQ(stat(DevShmPath(name).c_str(), &st), 0);
    // Only the owner's read and write bits: group and others get nothing.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    {
      auto opened = platform::SharedMemoryObject::Open(name, 100);
      ASSERT_TRUE(opened) << opened.error().message;
      EXPECT_EQ(opened.value().length(), 100u);
      EXPECT_EQ(std::memcmp(opened.value().data(), "hello", 5), 0);
    }
    // The opener going away leaves the name in place.
    EXPECT_TRUE(platform::SharedMemoryObject::Open(name, 1));
  }
  // The creator went out of scope just above, so its destructor unlinked the name and Open reports
  // ENOENT as kMissing.
  auto gone = platform::SharedMemoryObject::Open(name, 1);
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.error().code, ENOENT);
  EXPECT_EQ(gone.error().kind, platform::IpcError::Kind::kMissing);
}

TEST(SharedMemoryObject, CreateRefusesAnExistingName) {
  std::string name = UniqueShmName("obj");
  auto first = platform::SharedMemoryObject::Create(name, 64);
  ASSERT_TRUE(first);
  auto second = platform::SharedMemoryObject::Create(name, 64);
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().code, EEXIST);
  EXPECT_EQ(second.error().kind, platform::IpcError::Kind::kExists);
  // The failed second creator must not have removed the first one's name.
  EXPECT_TRUE(platform::SharedMemoryObject::Open(name, 64));
}

TEST(SharedMemoryObject, OpenRefusesUnsafeOrShortObjects) {
  struct Case {
    mode_t mode;
    std::size_t min_length;
    const char* expected;
    platform::IpcError::Kind kind;
  };
  using Kind = platform::IpcError::Kind;
  // Any group or other write bit gives the "writable" message; group or other read or execute
  // alone gives the wider one; a private object of 64 bytes opened with a minimum of 65 is too
  // small.
  const Case cases[] = {
      {0620, 1, "writable by group or others", Kind::kOpenToOthers},
      {0602, 1, "writable by group or others", Kind::kOpenToOthers},
      {0640, 1, "readable or writable by group or others", Kind::kOpenToOthers},
      {0604, 1, "readable or writable by group or others", Kind::kOpenToOthers},
      {0610, 1, "readable or writable by group or others", Kind::kOpenToOthers},
      {0600, 65, "too small", Kind::kTooSmall},
  };
  for (const Case& c : cases) {
    std::string name = UniqueShmName("obj");
    auto created = platform::SharedMemoryObject::Create(name, 64);
    ASSERT_TRUE(created);
    // Create always makes the object 0600, so each bad mode is set afterwards on its file.
    ASSERT_EQ(chmod(DevShmPath(name).c_str(), c.mode), 0);
    auto opened = platform::SharedMemoryObject::Open(name, c.min_length);
    ASSERT_FALSE(opened) << c.expected;
    EXPECT_NE(opened.error().message.find(c.expected), std::string::npos) << opened.error().message;
    // Besides the reason, the message must name the object.
    EXPECT_NE(opened.error().message.find(name), std::string::npos);
    EXPECT_EQ(opened.error().kind, c.kind) << c.expected;
  }
}

TEST(SharedMemoryObject, OpenRefusesAnotherUsersObject) {
  if (geteuid() != 0) GTEST_SKIP() << "changing an object's owner needs root";
  std::string name = UniqueShmName("obj");
  auto created = platform::SharedMemoryObject::Create(name, 64);
  ASSERT_TRUE(created);
  // Hands the object to another user and group, which only root may do.
  ASSERT_EQ(chown(DevShmPath(name).c_str(), 65534, 65534), 0);
  auto opened = platform::SharedMemoryObject::Open(name, 1);
  ASSERT_FALSE(opened);
  EXPECT_NE(opened.error().message.find("not owned by the current user"), std::string::npos);
  EXPECT_EQ(opened.error().kind, platform::IpcError::Kind::kForeignOwner);
}

// The opener notices a creator that went away or cut the object short,
// without touching the mapping.
TEST(SharedMemoryObject, CheckSeesAnUnlinkedOrShrunkObject) {
  struct Case {
    const char* what;
    bool unlink;
    off_t truncate_to;  // -1: leave the size
    platform::ObjectState expected;
  };
  using State = platform::ObjectState;
  // Growing past the 4096 mapped bytes keeps the object intact; any cut below them, down to zero
  // bytes, counts as shrunk.
  const Case cases[] = {
      {"untouched", false, -1, State::kIntact},     {"grown", false, 8192, State::kIntact},
      {"unlinked", true, -1, State::kUnlinked},     {"cut to 100 bytes", false, 100, State::kShrunk},
      {"cut to nothing", false, 0, State::kShrunk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string name = UniqueShmName("obj");
    auto created = platform::SharedMemoryObject::Create(name, 4096);
    ASSERT_TRUE(created);
    auto opened = platform::SharedMemoryObject::Open(name, 4096);
    ASSERT_TRUE(opened);
    if (c.truncate_to >= 0) {
      ASSERT_EQ(truncate(DevShmPath(name).c_str(), c.truncate_to), 0);
    }
    if (c.unlink) {
      ASSERT_TRUE(platform::SharedMemoryObject::Unlink(name));
    }
    EXPECT_EQ(opened.value().Check(), c.expected);
  }
  // A default-built object holds nothing to check, so its state is unknown.
  EXPECT_EQ(platform::SharedMemoryObject().Check(), State::kUnknown);
}

TEST(SharedMemoryObject, MovedFromObjectReleasesNothing) {
  std::string name = UniqueShmName("obj");
  auto created = platform::SharedMemoryObject::Create(name, 64);
  ASSERT_TRUE(created);
  platform::SharedMemoryObject owner = std::move(created.value());
  {
    platform::SharedMemoryObject moved_from = std::move(owner);
    // When moved_from is destroyed at the end of this scope it must neither unlink the name nor
    // keep the creator flag.
    owner = std::move(moved_from);
  }
  EXPECT_TRUE(owner.is_creator());
  EXPECT_TRUE(platform::SharedMemoryObject::Open(name, 64));
}

}  // namespace
