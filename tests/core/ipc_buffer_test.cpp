/*
 * Tests IpcBuffer, one shared-memory channel made of a mapping, a robust mutex and an event, with
 * the tracker's end created and the HUD's end opened in this process. It covers the attach flag
 * and protocol that Open sets, and appending with overflow counting when the area is full. It also
 * covers event signals, taking all records in one pass, and refusal of missing or group-writable
 * objects. The rest tests recovery after a holder of the mutex dies, unlinking on close, and how
 * ReceiveBuffer grows.
 */
#include "core/ipc_buffer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "core/hud_command.h"
#include "core/hud_command_batch.h"
#include "core/receive_buffer.h"
#include "platform/channel_mapping.h"
#include "platform/channel_names.h"
#include "platform/futex_event.h"
#include "platform/robust_mutex.h"
#include "support/shm_names.h"
#include "tracker/command_builder.h"

namespace {

// A command whose wire record is exactly `length` bytes (at least 11).
// The channel does not look at codes; they only mark the records' order.
HudCommand CommandOfLength(uint32_t length, int32_t code = HUD_CMD_ITEM) {
  // The string carries length - 11 characters, so a length of 60 gives a 49-character string.
  return MakeHudCommand(code, std::string(length - 11, 'x'));
}

// Drops the first character of the unique shared-memory name to give a base; ChannelNamesFor then
// builds names that are appended straight to /dev/shm.
std::string UniqueBase() { return UniqueShmName("ipc").substr(1); }

// The tracker's end (created) and the HUD's end (opened) of one channel.
struct Channel {
  // The tracker's end must be created first, because Open attaches to objects that already exist.
  explicit Channel(uint32_t size) : base(UniqueBase()) {
    EXPECT_TRUE(tracker.Create(base, size)) << tracker.LastError();
    EXPECT_TRUE(hud.Open(base)) << hud.LastError();
  }
  IpcHeaderSnapshot Header() { return *tracker.ReadHeader(); }

  std::string base;
  IpcBuffer tracker;
  IpcBuffer hud;
};

std::vector<int32_t> DecodeCodes(const ReceiveBuffer& buffer) {
  std::vector<int32_t> codes;
  DecodeHudCommands(buffer.data(), buffer.data() + buffer.length(), [&](HudCommand& c) { codes.push_back(c.Code()); });
  return codes;
}

// In /proc/self/maps the path ends its line, or is followed by a space when the kernel adds "
// (deleted)". Matching on that keeps a longer name that merely starts with this one from counting.
bool MappedInThisProcess(const std::string& object_name) {
  std::ifstream maps("/proc/self/maps");
  std::stringstream text;
  text << maps.rdbuf();
  return text.str().find("/dev/shm" + object_name + " ") != std::string::npos ||
         text.str().find("/dev/shm" + object_name + "\n") != std::string::npos;
}

TEST(IpcBuffer, OpenAttachesAndKeepsTheOtherFlagBits) {
  std::string base = UniqueBase();
  IpcBuffer tracker;
  ASSERT_TRUE(tracker.Create(base, 200));
  EXPECT_EQ(tracker.ReadHeader()->flags, 0u);
  EXPECT_EQ(tracker.ReadHeader()->size, 200u);

  IpcBuffer hud;
  ASSERT_TRUE(hud.Open(base)) << hud.LastError();
  IpcHeaderSnapshot header = *tracker.ReadHeader();
  EXPECT_EQ(header.flags, 1u);
  EXPECT_EQ(header.protocol, 6u);
  EXPECT_EQ(header.size, 200u);
}

TEST(IpcBuffer, ExactFitIsAppendedAndOneByteMoreIsDroppedIntoOverflow) {
  // Sizes are the 20-byte header plus the area. 60 + 40 fills the 100-byte area exactly, 60 + 41
  // does not fit, so those 41 bytes go to overflow, and a further 50 bring it to 91.
  Channel channel(20 + 100);
  ASSERT_TRUE(channel.hud.Append(CommandOfLength(60)));
  EXPECT_TRUE(channel.hud.Append(CommandOfLength(40)));  // ends exactly at the end of the area
  EXPECT_EQ(channel.Header().used, 100u);

  Channel other(20 + 100);
  ASSERT_TRUE(other.hud.Append(CommandOfLength(60)));
  EXPECT_FALSE(other.hud.Append(CommandOfLength(41)));
  IpcHeaderSnapshot header = other.Header();
  EXPECT_EQ(header.used, 60u);
  EXPECT_EQ(header.overflow, 41u);
  EXPECT_FALSE(other.hud.Append(CommandOfLength(50)));
  EXPECT_EQ(other.Header().overflow, 91u);
}

TEST(IpcBuffer, AppendSignalsOnceAndTwiceFromHalfFull) {
  struct Case {
    uint32_t before;
    uint32_t length;
    uint64_t signals;
  };
  // size 1,000: half is 500.
  const Case cases[] = {{100, 100, 1}, {400, 120, 2}, {400, 100, 2}, {0, 499, 1}};
  // Every append signals once, and again when it takes used from below half to half or more. 400 +
  // 100 reaches 500 and counts, while 0 + 499 stays below.
  for (const Case& c : cases) {
    Channel channel(1000);
    if (c.before > 0) {
      ASSERT_TRUE(channel.hud.Append(CommandOfLength(c.before)));
    }
    uint64_t signals_before = channel.hud.SignalsSent();
    ASSERT_TRUE(channel.hud.Append(CommandOfLength(c.length)));
    EXPECT_EQ(channel.hud.SignalsSent() - signals_before, c.signals) << c.before << " + " << c.length;
  }
}

TEST(IpcBuffer, DroppedCommandStillSignals) {
  Channel channel(20 + 50);
  uint64_t before = channel.hud.SignalsSent();
  // The drop still sets the event, so the tracker's zero-second wait below succeeds.
  EXPECT_FALSE(channel.hud.Append(CommandOfLength(51)));
  EXPECT_EQ(channel.hud.SignalsSent() - before, 1u);
  EXPECT_TRUE(channel.tracker.WaitForRecordsFor(std::chrono::seconds(0)));
}

TEST(IpcBuffer, ThreeRecordsAreTakenInOrderInOnePassAndOverflowIsCleared) {
  Channel channel(20 + 60);
  ASSERT_TRUE(channel.tracker.Append(CommandOfLength(20, 4)));
  ASSERT_TRUE(channel.tracker.Append(CommandOfLength(20, 7)));
  ASSERT_TRUE(channel.tracker.Append(CommandOfLength(20, 8)));
  // Three 20-byte records fill the 60-byte area, so this fourth one goes to overflow, which the
  // take below clears.
  EXPECT_FALSE(channel.tracker.Append(CommandOfLength(20, 1)));

  ReceiveBuffer buffer;
  ASSERT_EQ(channel.hud.TakeRecords(buffer), 60u);
  EXPECT_EQ(DecodeCodes(buffer), (std::vector<int32_t>{4, 7, 8}));
  IpcHeaderSnapshot header = channel.Header();
  EXPECT_EQ(header.used, 0u);
  EXPECT_EQ(header.overflow, 0u);
  // The area is free again.
  EXPECT_TRUE(channel.tracker.Append(CommandOfLength(60)));
}

TEST(IpcBuffer, EmptyPassTakesNothingAndReleasesTheMutex) {
  Channel channel(200);
  ReceiveBuffer buffer;
  ASSERT_EQ(channel.hud.TakeRecords(buffer), 0u);
  EXPECT_EQ(buffer.length(), 0u);
  // The mutex was released: this thread can take it again (a second hold
  // on one thread would fail the wait).
  EXPECT_TRUE(channel.hud.Append(CommandOfLength(20)));
  EXPECT_EQ(channel.Header().used, 20u);
}

TEST(IpcBuffer, ReaderLeavesAChannelWithoutTheAttachFlagUntouched) {
  std::string base = UniqueBase();
  IpcBuffer writer;
  ASSERT_TRUE(writer.Create(base, 20 + 40));
  ASSERT_TRUE(writer.Append(CommandOfLength(30)));
  ASSERT_FALSE(writer.Append(CommandOfLength(30)));

  // Nobody attached: flags bit 0 is clear.
  ReceiveBuffer buffer;
  // No value here means the pass was refused, unlike the zero taken from an attached but empty
  // channel.
  EXPECT_FALSE(writer.TakeRecords(buffer).has_value());
  IpcHeaderSnapshot header = *writer.ReadHeader();
  EXPECT_EQ(header.used, 30u);
  EXPECT_EQ(header.overflow, 30u);
  EXPECT_EQ(header.flags, 0u);
}

TEST(IpcBuffer, ReaderNeverCopiesPastTheAreaWhateverUsedSays) {
  std::string base = UniqueBase();
  auto names = platform::ChannelNamesFor(base);
  IpcBuffer tracker;
  ASSERT_TRUE(tracker.Create(base, 64));
  IpcBuffer hud;
  ASSERT_TRUE(hud.Open(base));
  // A broken writer: `used` far beyond the mapping.
  auto raw = platform::ChannelMapping::Open(names.map);
  ASSERT_TRUE(raw);
  // Sets used far past the 44-byte area (64 less the 20-byte header).
  raw.value().set_used(1u << 30);

  EXPECT_FALSE(hud.Append(CommandOfLength(20)));  // no room behind a corrupt `used`
  ReceiveBuffer buffer;
  // The take is capped at the 44-byte area, and afterwards used is reset to zero.
  EXPECT_EQ(hud.TakeRecords(buffer), 64u - 20u);
  EXPECT_EQ(tracker.ReadHeader()->used, 0u);
}

TEST(IpcBuffer, MissingObjectFailsTheOpenAndClosesWhatWasOpened) {
  // Mutex and mapping exist, the event does not.
  std::string base = UniqueBase();
  auto names = platform::ChannelNamesFor(base);
  auto mutex = platform::RobustMutex::Create(names.mutex);
  auto mapping = platform::ChannelMapping::Create(names.map, 100);
  ASSERT_TRUE(mutex && mapping);

  IpcBuffer hud;
  EXPECT_FALSE(hud.Open(base));
  EXPECT_FALSE(hud.IsOpen());
  EXPECT_NE(hud.LastError().find(names.event), std::string::npos) << hud.LastError();
  // Only the creator's own mapping of the mutex is left in this process.
  platform::RobustMutex closed_creator = std::move(mutex.value());
  EXPECT_TRUE(MappedInThisProcess(names.mutex));
  closed_creator = platform::RobustMutex();
  EXPECT_FALSE(MappedInThisProcess(names.mutex));
  EXPECT_EQ(mapping.value().flags(), 0u);  // never attached
}

TEST(IpcBuffer, OpenRefusesAChannelObjectOthersMayWrite) {
  std::string base = UniqueBase();
  IpcBuffer tracker;
  ASSERT_TRUE(tracker.Create(base, 100));
  // Mode 0666 lets group and others write the mapping, so Open must refuse it and leave the attach
  // flag clear.
  ASSERT_EQ(chmod(("/dev/shm" + platform::ChannelNamesFor(base).map).c_str(), 0666), 0);
  IpcBuffer hud;
  EXPECT_FALSE(hud.Open(base));
  EXPECT_NE(hud.LastError().find("writable by group or others"), std::string::npos);
  EXPECT_EQ(tracker.ReadHeader()->flags, 0u);
}

// A process that dies holding the channel's mutex.
void DieHoldingTheMutex(const std::string& base) {
  pid_t pid = fork();
  if (pid == 0) {
    auto mutex = platform::RobustMutex::Open(platform::ChannelNamesFor(base).mutex);
    // Exits 0 only after taking the lock, which leaves it held by a dead process; exit 1 means the
    // open or the lock failed.
    if (mutex && mutex.value().Lock() == platform::MutexWait::kAcquired) _exit(0);
    _exit(1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(IpcBuffer, ChannelKeepsWorkingAfterAProcessDiedHoldingItsMutex) {
  std::string base = UniqueBase();
  IpcBuffer tracker;
  ASSERT_TRUE(tracker.Create(base, 200));

  // Before the HUD attaches: the attach still happens.
  DieHoldingTheMutex(base);
  IpcBuffer hud;
  ASSERT_TRUE(hud.Open(base)) << hud.LastError();
  EXPECT_EQ(tracker.ReadHeader()->flags, 1u);

  // While both are attached: that one wait fails (the command is dropped,
  // the reader takes nothing), the next ones work.
  DieHoldingTheMutex(base);
  EXPECT_FALSE(hud.Append(CommandOfLength(20)));
  EXPECT_TRUE(hud.Append(CommandOfLength(20)));
  DieHoldingTheMutex(base);
  ReceiveBuffer buffer;
  // The third death makes the tracker's next take fail, so the 20 bytes appended after the second
  // death stay in the area.
  EXPECT_FALSE(tracker.TakeRecords(buffer).has_value());
  auto header = tracker.ReadHeader();
  ASSERT_TRUE(header);
  EXPECT_EQ(header->used, 20u);
}

TEST(IpcBuffer, CreatorUnlinksItsObjectsWhenClosed) {
  std::string base = UniqueBase();
  IpcBuffer tracker;
  ASSERT_TRUE(tracker.Create(base, 100));
  IpcBuffer second;
  // While the first creator holds the names a second Create fails. Once Close unlinks them, Open
  // finds nothing and Create works again.
  EXPECT_FALSE(second.Create(base, 100));  // names taken
  tracker.Close();
  IpcBuffer hud;
  EXPECT_FALSE(hud.Open(base));
  EXPECT_TRUE(second.Create(base, 100)) << second.LastError();
}

TEST(ReceiveBuffer, GrowsWithSlackAndNeverShrinks) {
  ReceiveBuffer buffer;
  EXPECT_EQ(buffer.capacity(), 1024u);
  buffer.Prepare(1000);
  EXPECT_EQ(buffer.capacity(), 1024u);
  buffer.Prepare(5000);
  // Growth adds 1024 bytes of slack to the request, so 5000 gives 6024; a smaller request changes
  // only the length.
  EXPECT_EQ(buffer.capacity(), 6024u);
  EXPECT_EQ(buffer.length(), 5000u);
  buffer.Prepare(10);
  EXPECT_EQ(buffer.capacity(), 6024u);
  EXPECT_EQ(buffer.length(), 10u);
}

}  // namespace
