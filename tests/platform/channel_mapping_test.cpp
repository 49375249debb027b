/*
 * Tests the shared-memory channel mapping. A mapping that is created and one that is opened by
 * name share the same bytes, and the header reads zero except for its size. area_end stays within
 * the mapped length, too-small sizes and objects are refused, and channel names gain a slash and
 * suffixes. Each test takes a fresh name from UniqueShmName.
 */
#include "platform/channel_mapping.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/channel_names.h"
#include "support/shm_names.h"

namespace {

TEST(ChannelMapping, CreateSetsOnlyTheSizeAndOpenSeesTheHeader) {
  std::string name = UniqueShmName("map");
  auto created = platform::ChannelMapping::Create(name, 1000);
  ASSERT_TRUE(created) << created.error().message;
  auto opened = platform::ChannelMapping::Open(name);
  ASSERT_TRUE(opened) << opened.error().message;
  platform::ChannelMapping& hud = opened.value();
  EXPECT_EQ(hud.used(), 0u);
  EXPECT_EQ(hud.overflow(), 0u);
  EXPECT_EQ(hud.flags(), 0u);
  EXPECT_EQ(hud.size(), 1000u);
  EXPECT_EQ(hud.protocol(), 0u);
  EXPECT_EQ(hud.area_end(), 1000u);

  // A write through the opened mapping is read back through the created one, which shows that both
  // map the same object.
  hud.set_protocol(6);
  hud.records()[0] = 0xAB;
  EXPECT_EQ(created.value().protocol(), 6u);
  EXPECT_EQ(created.value().records()[0], 0xAB);
  // Little-endian at offset 16, as other programs expect it.
  const auto* raw = created.value().records() - platform::ChannelMapping::kHeaderSize;
  EXPECT_EQ(raw[16], 6);
  // The size field at offset 12 holds 1000 little-endian: the low byte is 1000 % 256 = 232 and the
  // high byte is 1000 / 256 = 3.
  EXPECT_EQ(raw[12], 1000 % 256);
  EXPECT_EQ(raw[13], 1000 / 256);
}

TEST(ChannelMapping, AreaEndNeverPassesTheMappedLength) {
  std::string name = UniqueShmName("map");
  auto created = platform::ChannelMapping::Create(name, 100);
  ASSERT_TRUE(created);
  // set_size changes only the header field; area_end clamps the claimed 5000 to the 100 bytes
  // mapped.
  created.value().set_size(5000);  // a creator that claims more than it mapped
  EXPECT_EQ(created.value().area_end(), 100u);
  created.value().set_size(3);  // or less than the header
  // A size of 3 clamps up to kHeaderSize, which leaves an empty record area.
  EXPECT_EQ(created.value().area_end(), platform::ChannelMapping::kHeaderSize);
}

TEST(ChannelMapping, RefusesSizesWithoutRoomForTheHeaderAndShortObjects) {
  // Create refuses a size of 19.
  EXPECT_FALSE(platform::ChannelMapping::Create(UniqueShmName("map"), 19));
  std::string name = UniqueShmName("map");
  int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0);
  // An object cut to 12 bytes is smaller than the header, which is read up to offset 16, so Open
  // refuses it. The test unlinks the object itself.
  ASSERT_EQ(ftruncate(fd, 12), 0);
  close(fd);
  EXPECT_FALSE(platform::ChannelMapping::Open(name));
  shm_unlink(name.c_str());
}

TEST(ChannelNames, AddSlashAndSuffixes) {
  platform::ChannelObjectNames names = platform::ChannelNamesFor("av4_hud_server_ipc");
  EXPECT_EQ(names.map, "/av4_hud_server_ipc_map");
  EXPECT_EQ(names.mutex, "/av4_hud_server_ipc_mutex");
  EXPECT_EQ(names.event, "/av4_hud_server_ipc_event");
}

}  // namespace
