// The stand-in's link in this process, the HUD's client in a forked one: the
// two meet only through the named shared-memory objects.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "core/hud_command.h"
#include "core/hud_ipc_client.h"
#include "support/wx_start.h"
#include "tracker/command_builder.h"
#include "tracker/tracker_link.h"

using namespace std::chrono_literals;

namespace {

constexpr int kBurst = 100;
constexpr uint32_t kArea = 20 + 4000;

HudCommand BurstRecord(int i) {
  // 8 + 87 + 5 = 100 bytes
  return MakeHudCommand(HUD_CMD_TEXT_CLICKED, std::string(84, static_cast<char>('a' + i % 26)), i);
}

// The HUD: attach, wait for the stop, then send a burst larger than the
// send channel's area (the tracker is not reading). Exit 0 when the stop
// signal came.
int RunHud(const TrackerLinkConfig& config) {
  if (!wxtest::StartWxLibrary()) return 3;
  std::atomic<bool> stopped{false};
  HudIpcClient client;
  Connection stop = client.StopSignal().connect([&](gui_signal_e) { stopped = true; });
  if (!client.OpenChannels(config.send_base, config.receive_base)) return 2;
  auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!stopped && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
  for (int i = 0; i < kBurst; ++i) client.SendCommand(BurstRecord(i));
  client.CloseChannels();
  return stopped ? 0 : 3;
}

TEST(TrackerLinkCrossProcess, PingStopAndAnOverflowingBurst) {
  TrackerLinkConfig config = TrackerLinkConfig::Unique();
  config.area_size = kArea;
  TrackerLink link;
  std::string error;
  ASSERT_TRUE(link.Create(config, &error)) << error;

  pid_t hud = fork();
  if (hud == 0) _exit(RunHud(config));

  ASSERT_TRUE(link.WaitForAttach(10s));
  auto ping = link.Ping(7.25, "alpha", "beta", 5s);
  ASSERT_TRUE(ping);
  const HudCommand& reply = ping->reply;
  ASSERT_EQ(reply.ArgCount(), 4u);
  EXPECT_EQ(reply.GetDoubleArg(0), 7.25);
  EXPECT_EQ(reply.ArgTag(1), HUD_ARG_DOUBLE);
  EXPECT_EQ(reply.GetUtf8Arg(2), "alpha");
  EXPECT_EQ(reply.GetUtf8Arg(3), "beta");

  ASSERT_TRUE(link.SendStop());
  int status = 0;
  ASSERT_EQ(waitpid(hud, &status, 0), hud);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: open failed, 3: no stop signal";

  // The burst: what fitted waits in the area, the rest is counted.
  const uint32_t record = BurstRecord(0).Size();
  const uint32_t fitted = (kArea - 20) / record;
  auto header = link.SendChannelHeader();
  ASSERT_TRUE(header);
  EXPECT_EQ(header->used, fitted * record);
  EXPECT_EQ(header->overflow, (kBurst - fitted) * record);

  ASSERT_EQ(link.Poll(1s), fitted);
  for (uint32_t i = 0; i < fitted; ++i) {
    auto command = link.Next(0s);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->GetIntArg(1), static_cast<int32_t>(i));
  }
  EXPECT_EQ(link.SendChannelHeader()->overflow, 0u) << "the reader clears it";
}

}  // namespace
