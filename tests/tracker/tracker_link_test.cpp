/*
 * Checks TrackerLink against real POSIX shared-memory objects. It covers the names chosen per host
 * mode, the creation of six owner-only objects and their removal on destruction, on a failed
 * create and on SIGTERM. It also covers replacing leftovers, detecting attach, sending and
 * receiving in order, and matching ping tokens. IpcBuffer endpoints opened on the same base names
 * play the HUD's side, and the objects are inspected as files under /dev/shm. Each test takes
 * fresh names from TrackerLinkConfig::Unique.
 */
#include "tracker/tracker_link.h"
#include "tracker/command_builder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/hud_command_batch.h"
#include "platform/channel_names.h"

using namespace std::chrono_literals;

namespace {

// Each base yields three objects (map, mutex, event), so one config gives six paths. POSIX
// shared-memory names show up as files under /dev/shm on Linux, hence the prefix.
std::vector<std::string> ObjectPaths(const TrackerLinkConfig& config) {
  std::vector<std::string> paths;
  for (const std::string& base : {config.receive_base, config.send_base}) {
    platform::ChannelObjectNames names = platform::ChannelNamesFor(base);
    for (const std::string& name : {names.map, names.mutex, names.event}) paths.push_back("/dev/shm" + name);
  }
  return paths;
}

// stat succeeds for any existing path, so this reports presence whatever the file's type or mode.
bool Exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

// Fresh channel names with a small record area.
TrackerLinkConfig SmallConfig() {
  TrackerLinkConfig config = TrackerLinkConfig::Unique();
  config.area_size = 4096;
  return config;
}

// A tracker link with the HUD's two endpoints attached to it.
struct AttachedLink {
  TrackerLinkConfig config = SmallConfig();
  TrackerLink link;
  IpcBuffer hud_receive, hud_send;

  bool Attach() {
    // Short-circuits, so if Create fails no endpoint is opened. receive_base is the channel to the
    // HUD and send_base the one from it.
    return link.Create(config, nullptr) && hud_receive.Open(config.receive_base) && hud_send.Open(config.send_base);
  }
};

TEST(TrackerLink, HostModeNamesCarryThePrefix) {
  TrackerLinkConfig first = TrackerLinkConfig::ForHostMode(false);
  EXPECT_EQ(first.receive_base, "av4_hud_server_ipc");
  EXPECT_EQ(first.send_base, "av4_hud_client_ipc");
  TrackerLinkConfig second = TrackerLinkConfig::ForHostMode(true, "t1_");
  EXPECT_EQ(second.receive_base, "t1_bl3_hud_server_ipc");
  EXPECT_EQ(second.send_base, "t1_bl3_hud_client_ipc");
  // Two calls give different prefixes, which is what lets every test own its names.
  EXPECT_NE(TrackerLinkConfig::Unique().prefix, TrackerLinkConfig::Unique().prefix);
}

TEST(TrackerLink, CreatesSixPrivateObjectsAndRemovesThem) {
  TrackerLinkConfig config = SmallConfig();
  std::vector<std::string> paths = ObjectPaths(config);
  {
    TrackerLink link;
    std::string error;
    ASSERT_TRUE(link.Create(config, &error)) << error;
    for (const std::string& path : paths) {
      struct stat st {};
      ASSERT_EQ(stat(path.c_str(), &st), 0) << path;
      // Only the permission bits are compared: each object must be readable and writable by its
      // owner alone.
      EXPECT_EQ(st.st_mode & 0777, 0600u) << path;
    }
    EXPECT_EQ(link.ReceiveChannelHeader()->size, 4096u);
    EXPECT_EQ(link.SendChannelHeader()->size, 4096u);

    TrackerLink second;
    // The first link still holds the same names, so creation fails, and the error carries the
    // system's text for an existing object.
    EXPECT_FALSE(second.Create(config, &error));
    EXPECT_NE(error.find("File exists"), std::string::npos) << error;
    // The failed second link must leave the first one's objects alone.
    for (const std::string& path : paths) EXPECT_TRUE(Exists(path)) << path;
  }
  // The first link's destructor ran at the closing brace, so all six paths must be gone.
  for (const std::string& path : paths) EXPECT_FALSE(Exists(path)) << path;
}

TEST(TrackerLink, ReplaceStaleRemovesLeftoversFirst) {
  TrackerLinkConfig config = SmallConfig();
  std::string leftover = platform::ChannelNamesFor(config.send_base).event;
  // O_EXCL makes this fail rather than reuse an existing object. Only the send channel's event is
  // planted as a leftover.
  int fd = shm_open(leftover.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0);
  close(fd);

  TrackerLink link;
  std::string error;
  EXPECT_FALSE(link.Create(config, &error));
  EXPECT_FALSE(Exists("/dev/shm" + platform::ChannelNamesFor(config.receive_base).map))
      << "a failed create removes what it made";
  config.replace_stale = true;
  // With replace_stale set, the same leftover is removed first and creation succeeds.
  EXPECT_TRUE(link.Create(config, &error)) << error;
}

TEST(TrackerLink, SeesTheHudAttachOnlyToBothChannels) {
  TrackerLinkConfig config = SmallConfig();
  TrackerLink link;
  ASSERT_TRUE(link.Create(config, nullptr));
  EXPECT_FALSE(link.HudAttached());
  EXPECT_FALSE(link.WaitForAttach(5ms));

  IpcBuffer hud_receive;
  ASSERT_TRUE(hud_receive.Open(config.receive_base));
  // One endpoint alone does not count as attached.
  EXPECT_FALSE(link.HudAttached());
  IpcBuffer hud_send;
  ASSERT_TRUE(hud_send.Open(config.send_base));
  EXPECT_TRUE(link.WaitForAttach(1s));
}

TEST(TrackerLink, SendsToTheHudAndTakesItsCommandsInOrder) {
  AttachedLink attached;
  ASSERT_TRUE(attached.Attach());
  auto& [config, link, hud_receive, hud_send] = attached;

  ASSERT_TRUE(link.Send(MakeHudCommand(HUD_CMD_ITEM, 1.0)));
  ASSERT_TRUE(link.Send(MakeHudCommand(HUD_CMD_SET_STRING_LIST, 2.0)));
  ReceiveBuffer buffer;
  // Both commands carry one double each, so the bytes taken are twice the size of one command.
  ASSERT_EQ(hud_receive.TakeRecords(buffer), 2 * MakeHudCommand(HUD_CMD_ITEM, 1.0).Size());

  int observed_count = 0;
  link.SetObserver([&](const HudCommand&) { ++observed_count; });
  hud_send.Append(MakeHudCommand(HUD_CMD_TABLE_ACTION, 1.0));
  hud_send.Append(MakeHudCommand(HUD_CMD_ITEM_MOVED, 2.0));
  hud_send.Append(MakeHudCommand(HUD_CMD_TEXT_CLICKED, 3.0));
  // WaitForCode reaches the moved command past the table action. The commands it skipped stay
  // queued in order. The observer has seen all three commands by the time the wait returns,
  // including the one after the match.
  auto moved = link.WaitForCode(HUD_CMD_ITEM_MOVED, 1s);
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->GetDoubleArg(0), 2);
  EXPECT_EQ(observed_count, 3);
  EXPECT_EQ(link.Next(0s)->Code(), HUD_CMD_TABLE_ACTION);
  EXPECT_EQ(link.Next(0s)->Code(), HUD_CMD_TEXT_CLICKED);
  // With the queue empty, Next yields an empty result once its timeout passes.
  EXPECT_FALSE(link.Next(1ms));
}

TEST(TrackerLink, PingWaitsForTheReplyWithItsToken) {
  AttachedLink attached;
  ASSERT_TRUE(attached.Attach());
  auto& [config, link, hud_receive, hud_send] = attached;

  // A stale reply with another token does not answer this ping.
  hud_send.Append(MakeHudCommand(HUD_CMD_PING_REPLY, 1.0));
  // Token 2.0 finds only the reply with token 1.0, so this ping times out after 5 ms.
  EXPECT_FALSE(link.Ping(2.0, "a", "b", 5ms));
  hud_send.Append(MakeHudCommand(HUD_CMD_PING_REPLY, 3.0));
  auto reply = link.Ping(3.0, "a", "b", 1s);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->reply.GetDoubleArg(0), 3.0);
  EXPECT_GT(reply->round_trip.count(), 0);
  EXPECT_EQ(link.inbox().size(), 1u);  // the stale reply stays for whoever wants it

  // Both pings reached the HUD's channel with token and strings.
  ReceiveBuffer buffer;
  auto taken = hud_receive.TakeRecords(buffer);
  ASSERT_TRUE(taken);
  std::vector<HudCommand> pings;
  DecodeHudCommands(buffer.data(), buffer.data() + *taken, [&](HudCommand& c) { pings.push_back(c); });
  ASSERT_EQ(pings.size(), 2u);
  // pings[0] is the ping with token 2.0 that timed out, so these checks look at the second one.
  EXPECT_EQ(pings[1].Code(), HUD_CMD_PING);
  EXPECT_EQ(pings[1].GetDoubleArg(0), 3.0);
  EXPECT_EQ(pings[1].GetUtf8Arg(1), "a");
  EXPECT_EQ(pings[1].GetUtf8Arg(2), "b");
}

TEST(TrackerLink, SigtermRemovesTheObjects) {
  TrackerLinkConfig config = SmallConfig();
  pid_t pid = fork();
  if (pid == 0) {
    TrackerLink link;
    // _exit leaves the forked copy of the test process without running its exit handlers. Exiting
    // with 1 on a failed create lets the parent see a normal exit instead of a signal.
    if (!link.Create(config, nullptr)) _exit(1);
    // If the process went on past this, _exit(2) would skip the link's destructor and leave the
    // objects. The parent therefore checks both that SIGTERM killed the child and that all six
    // paths are gone.
    raise(SIGTERM);
    _exit(2);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  for (const std::string& path : ObjectPaths(config)) EXPECT_FALSE(Exists(path)) << path;
}

}  // namespace
