#include "core/hud_ipc_client.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "core/command_sender.h"
#include "core/hud_command.h"
#include "core/hud_command_handlers.h"
#include "core/log.h"
#include "core/process_clock.h"
#include "core/thread_log.h"
#include "core/tracker_options.h"
#include "platform/channel_names.h"
#include "platform/robust_mutex.h"
#include "platform/shared_memory_object.h"
#include "support/temp_tree.h"
#include "support/wx_start.h"
#include "tracker/command_builder.h"
#include "tracker/command_text.h"
#include "tracker/tracker_link.h"

using namespace std::chrono_literals;

namespace {

// What the registered handlers of codes 4 to 8 saw, in order.
std::mutex g_seen_lock;
std::vector<std::string> g_seen;

void Record(HudCommand& command) {
  std::lock_guard<std::mutex> guard(g_seen_lock);
  g_seen.push_back(FormatCommandText(command));
}

std::vector<std::string> Seen() {
  std::lock_guard<std::mutex> guard(g_seen_lock);
  return g_seen;
}

// A tracker (TrackerLink) and the HUD's client in one process, on channels
// of their own.
class HudIpcClientThreaded : public ::testing::Test {
 protected:
  void SetUp() override {
    config_ = TrackerLinkConfig::Unique();
    config_.area_size = 64 * 1024;
    std::string error;
    ASSERT_TRUE(tracker_.Create(config_, &error)) << error;
    stop_connection_ = client_.StopSignal().connect([this](gui_signal_e signal) {
      if (signal == GUI_SIGNAL_STOP) ++stops_;
    });
    {
      std::lock_guard<std::mutex> guard(g_seen_lock);
      g_seen.clear();
    }
    for (int32_t code = 4; code <= 8; ++code) SetHudCommandHandler(code, &Record);
  }
  void TearDown() override {
    client_.CloseChannels();
    for (int32_t code = 4; code <= 8; ++code) SetHudCommandHandler(code, nullptr);
    ResetTrackerOptions();
  }
  void Open() { ASSERT_TRUE(client_.OpenChannels(config_.send_base, config_.receive_base)); }
  // Append records in one hold of the channel's mutex, so the receive
  // thread takes them in one pass; return once it has taken them. Written
  // through a second opening of the channel, as another tracker thread would.
  void SendOneBatch(const std::vector<uint8_t>& bytes) {
    IpcBuffer writer;
    ASSERT_TRUE(writer.Open(config_.receive_base));
    uint8_t* at = writer.Reserve(static_cast<uint32_t>(bytes.size()));
    ASSERT_NE(at, nullptr);
    std::copy(bytes.begin(), bytes.end(), at);
    writer.Commit(static_cast<uint32_t>(bytes.size()));
    auto deadline = std::chrono::steady_clock::now() + 5s;
    while (tracker_.ReceiveChannelHeader()->used != 0) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "batch never taken";
      std::this_thread::sleep_for(1ms);
    }
  }
  // A ping round trip: everything sent before it has been dispatched.
  void Sync() { ASSERT_TRUE(tracker_.Ping(-1, "sync", "", 5s)) << "no ping reply"; }

  const bool wxStarted_ = wxtest::StartWxLibrary();  // before the objects that need the library
  TrackerLinkConfig config_;
  TrackerLink tracker_;
  HudIpcClient client_;
  std::atomic<int> stops_{0};
  Connection stop_connection_;
};

TEST_F(HudIpcClientThreaded, OpenAttachesToBothChannels) {
  EXPECT_FALSE(tracker_.HudAttached());
  Open();
  EXPECT_TRUE(tracker_.HudAttached());
  EXPECT_EQ(tracker_.ReceiveChannelHeader()->protocol, 6u);
}

TEST_F(HudIpcClientThreaded, PingIsAnsweredWithItsArguments) {
  Open();
  struct Case {
    HudCommand ping;
    double first;
    const char* second_string;
    size_t args;
    uint32_t size;
  };
  const Case cases[] = {
      {MakeHudCommand(HUD_CMD_PING), 0.0, "", 3, 29},
      {MakeHudCommand(HUD_CMD_PING, 1.5, "a", ""), 1.5, "a", 3, 30},
      {MakeHudCommand(HUD_CMD_PING, 2.5, "a", "bc"), 2.5, "a", 4, 35},
      {MakeHudCommand(HUD_CMD_PING, 7, "x"), 0.0, "x", 3, 30},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(tracker_.Send(c.ping));
    auto reply = tracker_.WaitForCode(HUD_CMD_PING_REPLY, 5s);
    ASSERT_TRUE(reply) << FormatCommandText(c.ping);
    EXPECT_EQ(reply->ArgCount(), c.args) << FormatCommandText(c.ping);
    EXPECT_EQ(reply->Size(), c.size) << FormatCommandText(c.ping);
    EXPECT_EQ(reply->ArgTag(0), HUD_ARG_DOUBLE);
    EXPECT_EQ(reply->GetDoubleArg(0), c.first) << FormatCommandText(c.ping);
    EXPECT_EQ(reply->ArgTag(1), HUD_ARG_DOUBLE);
    EXPECT_EQ(reply->GetUtf8Arg(2), c.second_string) << FormatCommandText(c.ping);
    if (c.args == 4) {
      EXPECT_EQ(reply->GetUtf8Arg(3), "bc");
    }
  }
}

double MonotonicSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The reply's clock is the tracker's own CLOCK_MONOTONIC, in seconds.
TEST_F(HudIpcClientThreaded, PingReplyCarriesTheMonotonicClockInSeconds) {
  InitClock();
  Open();
  const double before = MonotonicSeconds();
  ASSERT_TRUE(tracker_.Send(MakeHudCommand(HUD_CMD_PING, 1.0, "clock", "")));
  const auto reply = tracker_.WaitForCode(HUD_CMD_PING_REPLY, 5s);
  const double after = MonotonicSeconds();
  ResetClockForTests();
  ASSERT_TRUE(reply);
  EXPECT_GE(reply->GetDoubleArg(1), before - 1e-6);
  EXPECT_LE(reply->GetDoubleArg(1), after + 1e-6);
}

TEST_F(HudIpcClientThreaded, OptionsReachTheSettings) {
  Open();
  ASSERT_TRUE(tracker_.Send(OptionCommand("CoverOverlap", 4)));
  ASSERT_TRUE(tracker_.Send(OptionCommand("VectorScaling", false)));
  Sync();
  EXPECT_EQ(GetCoverOverlap(), 4);
  EXPECT_FALSE(GetVectorScaling());
}

TEST_F(HudIpcClientThreaded, CodesFourToEightGoToTheirHandlersInOrderOthersNowhere) {
  Open();
  const HudCommand commands[] = {
      UpdaterCommand(7, HCMD_WUP_ADDITEM),
      MakeHudCommand(HUD_CMD_PING_REPLY, 1.0),
      ItemCommand(1, ITEM_CMD_CREATE),
      MakeHudCommand(200),
      MakeHudCommand(HUD_CMD_TAGS, HUD_TAGS_MARKER, 0),
      MakeHudCommand(HUD_CMD_SET_STRING_LIST, 1u, std::vector<std::string>{"x"}),
      MakeHudCommand(HUD_CMD_ERASE_STRING_LIST, 1u),
  };
  for (const HudCommand& command : commands) ASSERT_TRUE(tracker_.Send(command));
  Sync();
  EXPECT_EQ(Seen(), (std::vector<std::string>{"cmd 4 y:3 u:7", "cmd 5 y:41 u:1", "cmd 6 y:53 i:0",
                                              "cmd 7 u:1 i:1 s:\"x\"", "cmd 8 u:1"}));
  // Code 9 from the tracker is not a ping: only the sync ping was answered.
  EXPECT_FALSE(tracker_.WaitForCode(HUD_CMD_PING_REPLY, 20ms));

  // Every command, known or not, leaves its two trace entries.
  std::vector<std::string> trace;
  DumpThreadLog([&](const wxString& line) { trace.push_back(line.ToStdString()); });
  auto ends_with = [](const std::string& line, const std::string& tail) {
    return line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
  };
  for (const char* code : {"4", "9", "5", "200", "6", "7", "8"}) {
    std::string entry = std::string("HudIpcClient: thread_dispatch_command: ") + code;
    auto it = std::find_if(trace.begin(), trace.end(), [&](const std::string& line) { return ends_with(line, entry); });
    ASSERT_NE(it, trace.end()) << entry;
    ASSERT_NE(it + 1, trace.end());
    EXPECT_TRUE(ends_with(*(it + 1), "HudIpcClient: thread_dispatch_command: end")) << *(it + 1);
  }
}

TEST_F(HudIpcClientThreaded, StopInMidBatchIsSignalledAndTheRestIsStillDispatched) {
  Open();
  std::vector<uint8_t> batch;
  ItemCommand(1, ITEM_CMD_CREATE).AppendTo(batch);
  MakeHudCommand(HUD_CMD_STOP).AppendTo(batch);
  ItemCommand(2, ITEM_CMD_CREATE).AppendTo(batch);
  SendOneBatch(batch);
  Sync();
  EXPECT_EQ(stops_.load(), 1);
  EXPECT_EQ(Seen(), (std::vector<std::string>{"cmd 5 y:41 u:1", "cmd 5 y:41 u:2"}));
  // The thread keeps running until the channels are closed.
  Sync();
  client_.CloseChannels();
  EXPECT_EQ(stops_.load(), 1);
}

TEST_F(HudIpcClientThreaded, MalformedRecordEndsItsBatchOnly) {
  Open();
  // One batch: a good record, a record claiming 4 bytes, a good record.
  std::vector<uint8_t> batch;
  ItemCommand(1, ITEM_CMD_CREATE).AppendTo(batch);
  batch.insert(batch.end(), {4, 0, 0, 0, 0, 5, 0, 0});
  ItemCommand(2, ITEM_CMD_CREATE).AppendTo(batch);
  SendOneBatch(batch);
  Sync();
  ASSERT_TRUE(tracker_.Send(ItemCommand(3, ITEM_CMD_CREATE)));
  Sync();
  EXPECT_EQ(Seen(), (std::vector<std::string>{"cmd 5 y:41 u:1", "cmd 5 y:41 u:3"}));
}

TEST_F(HudIpcClientThreaded, CloseChannelsEndsAThreadWaitingOnAnEmptyChannel) {
  Open();
  Sync();
  auto start = std::chrono::steady_clock::now();
  client_.CloseChannels();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  // Closed: a ping goes unanswered.
  ASSERT_TRUE(tracker_.Send(MakeHudCommand(HUD_CMD_PING, 1.0)));
  EXPECT_FALSE(tracker_.WaitForCode(HUD_CMD_PING_REPLY, 20ms));
}

TEST_F(HudIpcClientThreaded, ConcurrentSendersLoseNothingAndKeepTheirOrder) {
  Open();
  constexpr int kThreads = 4;
  constexpr int kEach = 500;
  std::vector<std::thread> senders;
  for (int t = 0; t < kThreads; ++t) {
    senders.emplace_back([this, t] {
      for (int i = 0; i < kEach; ++i) {
        client_.SendCommand(TableAction(static_cast<uint32_t>(t), TABLE_ACTION_SAVE_LAYOUT, i));
      }
    });
  }
  // Meanwhile the receive thread answers pings on the same channel.
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(tracker_.Ping(i, "p", "", 5s));
  for (std::thread& sender : senders) sender.join();

  std::vector<int> next(kThreads, 0);
  int total = 0;
  while (total < kThreads * kEach) {
    auto command = tracker_.WaitForCode(HUD_CMD_TABLE_ACTION, 5s);
    ASSERT_TRUE(command) << "after " << total;
    uint32_t t = command->GetUIntArg(1);
    ASSERT_LT(t, static_cast<uint32_t>(kThreads));
    EXPECT_EQ(command->GetIntArg(2), next[t]) << "sender " << t;
    next[t] = command->GetIntArg(2) + 1;
    ++total;
  }
  EXPECT_EQ(tracker_.SendChannelHeader()->overflow, 0u);
}

// A command whose wire record is exactly `length` bytes (at least 16).
HudCommand IndexedCommandOfLength(uint32_t length, int32_t index) {
  return MakeHudCommand(HUD_CMD_TABLE_ACTION, index, std::string(length - 16, 'x'));
}

// Waits for a condition that must come true soon; false after 10 seconds.
template <class F>
bool Eventually(F condition) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// A tracker that stalls holding the HUD's send mutex: senders (the GUI
// thread among them) return at once, the queue holds what it can, the rest
// is dropped and counted in the channel's overflow like a full channel's.
TEST_F(HudIpcClientThreaded, StalledTrackerNeverBlocksASenderAndDropsAreCounted) {
  tracker_.Close();
  config_.area_size = 4u << 20;  // room for the whole queue
  std::string error;
  ASSERT_TRUE(tracker_.Create(config_, &error)) << error;
  Open();
  auto stalled = platform::RobustMutex::Open(platform::ChannelNamesFor(config_.send_base).mutex);
  ASSERT_TRUE(stalled);
  ASSERT_EQ(stalled.value().Lock(), platform::MutexWait::kAcquired);

  constexpr uint32_t kRecord = 1024;
  constexpr int kQueued = static_cast<int>(CommandSender::kQueueLimitBytes / kRecord);
  constexpr int kSent = kQueued + 76;
  auto sending = std::async(std::launch::async, [this] {
    for (int i = 0; i < kSent; ++i) client_.SendCommand(IndexedCommandOfLength(kRecord, i));
  });
  const bool returned = sending.wait_for(20s) == std::future_status::ready;
  stalled.value().Unlock();
  ASSERT_TRUE(returned) << "a sender waited on the tracker's mutex";

  ASSERT_TRUE(Eventually([&] { return tracker_.SendChannelHeader()->used == uint32_t{kQueued} * kRecord; }));
  EXPECT_EQ(tracker_.SendChannelHeader()->overflow, uint32_t{kSent - kQueued} * kRecord);
  for (int i = 0; i < kQueued; ++i) {
    auto command = tracker_.WaitForCode(HUD_CMD_TABLE_ACTION, 5s);
    ASSERT_TRUE(command) << i;
    ASSERT_EQ(command->GetIntArg(0), i);
  }
}

// Stopping never waits on a tracker that holds both mutexes for ever.
TEST_F(HudIpcClientThreaded, CloseChannelsEndsWhileTheTrackerHoldsBothMutexes) {
  Open();
  Sync();
  auto sendMutex = platform::RobustMutex::Open(platform::ChannelNamesFor(config_.send_base).mutex);
  auto receiveMutex = platform::RobustMutex::Open(platform::ChannelNamesFor(config_.receive_base).mutex);
  ASSERT_TRUE(sendMutex && receiveMutex);
  ASSERT_EQ(sendMutex.value().Lock(), platform::MutexWait::kAcquired);
  ASSERT_EQ(receiveMutex.value().Lock(), platform::MutexWait::kAcquired);
  client_.SendCommand(MakeHudCommand(HUD_CMD_TEXT_CLICKED, "seat 1"));
  receiveMutex.value().Unlock();
  ASSERT_TRUE(tracker_.Send(MakeHudCommand(HUD_CMD_PING, 3.0)));  // its reply waits for the send mutex
  ASSERT_EQ(receiveMutex.value().Lock(), platform::MutexWait::kAcquired);
  auto closing = std::async(std::launch::async, [this] { client_.CloseChannels(); });
  const bool closed = closing.wait_for(20s) == std::future_status::ready;
  receiveMutex.value().Unlock();
  sendMutex.value().Unlock();
  EXPECT_TRUE(closed) << "closing waited on the tracker's mutex";
}

// A log file of its own, in `logs`, for one case of a table.
void StartLogIn(const TempTree& logs) {
  ResetLoggingForTests();
  SetLoggingEnabled(true);
  StartLogging(wxString::FromUTF8(logs.Path("hud.log")), "1.0");
}

// The name of one object ("map", "mutex" or "event") of a channel of `config`.
std::string ChannelObject(const TrackerLinkConfig& config, bool sendChannel, const std::string& kind) {
  const platform::ChannelObjectNames names =
      platform::ChannelNamesFor(sendChannel ? config.send_base : config.receive_base);
  return kind == "map" ? names.map : kind == "mutex" ? names.mutex : names.event;
}

// A tracker that removes its channel objects, or cuts one short, is gone:
// the link says why in the log and stops the HUD, without touching the cut
// mapping (SIGBUS).
TEST_F(HudIpcClientThreaded, TrackerThatRemovesOrCutsItsChannelsStopsTheHud) {
  struct Row {
    const char* what;
    bool sendChannel;
    const char* object;  // "map", "mutex" or "event"
    bool cut;            // cut to 0 bytes, else removed
    const char* reason;
  };
  const Row rows[] = {
      {"receive map removed", false, "map", false, "_map was removed"},
      {"send mutex removed", true, "mutex", false, "_mutex was removed"},
      {"receive map cut", false, "map", true, "_map was cut shorter than its mapping"},
      {"send map cut", true, "map", true, "_map was cut shorter than its mapping"},
      {"receive mutex cut", false, "mutex", true, "_mutex was cut shorter than its mapping"},
      {"receive event cut", false, "event", true, "_event was cut shorter than its mapping"},
  };
  TempTree logs;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    StartLogIn(logs);
    TrackerLink tracker;
    TrackerLinkConfig config = TrackerLinkConfig::Unique();
    std::string error;
    ASSERT_TRUE(tracker.Create(config, &error)) << error;
    HudIpcClient client;
    std::atomic<int> stops{0};
    Connection stop = client.StopSignal().connect([&](gui_signal_e) { ++stops; });
    ASSERT_TRUE(client.OpenChannels(config.send_base, config.receive_base));
    ASSERT_TRUE(tracker.Ping(1, "up", "", 5s));
    const std::string object = ChannelObject(config, row.sendChannel, row.object);
    if (row.cut) {
      std::filesystem::resize_file("/dev/shm" + object, 0);
    } else {
      ASSERT_TRUE(platform::SharedMemoryObject::Unlink(object));
    }
    EXPECT_TRUE(Eventually([&] { return stops.load() == 1; })) << "the HUD did not notice";
    client.CloseChannels();
    EXPECT_EQ(stops.load(), 1);
    ResetLoggingForTests();
    const std::string log = logs.Read("hud.log");
    EXPECT_NE(log.find("[HudIpcClient] (Error): the tracker is gone (" + object), std::string::npos) << log;
    EXPECT_NE(log.find(row.reason), std::string::npos) << log;
  }
}

// A refused object is logged as "(Error): NAME: REASON" and kept for the
// program's line on standard error, with what was wrong with it.
TEST(HudIpcClient, RefusedObjectIsLoggedAndKept) {
  struct Row {
    bool sendChannel;
    const char* object;  // "map", "mutex" or "event"
    int size;            // -1: removed
    platform::IpcError::Kind kind;
    std::string reason;
  };
  const Row rows[] = {
      {true, "mutex", -1, platform::IpcError::Kind::kMissing, "cannot open: No such file or directory"},
      {true, "mutex", 16, platform::IpcError::Kind::kTooSmall, "too small (16 bytes, need 40)"},
      {false, "event", 2, platform::IpcError::Kind::kTooSmall, "too small (2 bytes, need 4)"},
      {false, "map", 10, platform::IpcError::Kind::kTooSmall, "too small (10 bytes, need 20)"},
  };
  TempTree logs;
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.object) + ": " + row.reason);
    StartLogIn(logs);
    TrackerLink tracker;
    TrackerLinkConfig config = TrackerLinkConfig::Unique();
    std::string error;
    ASSERT_TRUE(tracker.Create(config, &error)) << error;
    const std::string object = ChannelObject(config, row.sendChannel, row.object);
    if (row.size < 0) {
      ASSERT_TRUE(platform::SharedMemoryObject::Unlink(object));
    } else {
      std::filesystem::resize_file("/dev/shm" + object, row.size);
    }
    HudIpcClient client;
    EXPECT_FALSE(client.OpenChannels(config.send_base, config.receive_base));
    EXPECT_EQ(client.OpenError().kind, row.kind);
    EXPECT_EQ(client.OpenError().object, object);
    EXPECT_EQ(client.OpenError().message, object + ": " + row.reason);
    client.CloseChannels();
    ResetLoggingForTests();
    const std::string log = logs.Read("hud.log");
    EXPECT_NE(log.find("[HudIpcClient] (Error): " + object + ": " + row.reason + "\r\n"), std::string::npos) << log;
  }
}

TEST(HudIpcClient, OpenFailsWhenTheTrackerHasNoChannels) {
  HudIpcClient client;
  TrackerLinkConfig config = TrackerLinkConfig::Unique();
  EXPECT_FALSE(client.OpenChannels(config.send_base, config.receive_base));
  client.CloseChannels();
}

TEST(HudIpcClient, ChannelNamesFollowHostModeAndPrefix) {
  ResetTrackerOptions();
  EXPECT_EQ(HudIpcClient::SendChannelName(""), "av4_hud_client_ipc");
  EXPECT_EQ(HudIpcClient::ReceiveChannelName(""), "av4_hud_server_ipc");
  SetSecondHostMode(true);
  EXPECT_EQ(HudIpcClient::SendChannelName("e2e12_3_"), "e2e12_3_bl3_hud_client_ipc");
  EXPECT_EQ(HudIpcClient::ReceiveChannelName("e2e12_3_"), "e2e12_3_bl3_hud_server_ipc");
  ResetTrackerOptions();
}

// A prefix is 1 to 200 letters, digits, '_', '-' and '.'; any other is
// unusable, and then no channel is opened: the plain names are the user's
// real tracker's.
TEST(HudIpcClient, UnusablePrefixOpensNoChannel) {
  struct Row {
    const char* value;  // nullptr: unset
    std::optional<std::string> prefix;
  } rows[] = {
      {nullptr, ""},
      {"e2e12_3_", "e2e12_3_"},
      {"A-z.09_", "A-z.09_"},
      {"", std::nullopt},
      {"bad/pre", std::nullopt},
      {"bad pre", std::nullopt},
      {"../evil/", std::nullopt},
      {"pr\xC3\xA4"
       "fix",
       std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value ? row.value : "unset");
    if (row.value)
      setenv("HUD_CHANNEL_PREFIX", row.value, 1);
    else
      unsetenv("HUD_CHANNEL_PREFIX");
    EXPECT_EQ(HudIpcClient::ChannelPrefix(), row.prefix);
  }
  setenv("HUD_CHANNEL_PREFIX", std::string(200, 'p').c_str(), 1);
  EXPECT_EQ(HudIpcClient::ChannelPrefix(), std::string(200, 'p'));
  setenv("HUD_CHANNEL_PREFIX", std::string(201, 'p').c_str(), 1);
  EXPECT_EQ(HudIpcClient::ChannelPrefix(), std::nullopt);

  HudIpcClient client;
  EXPECT_FALSE(client.OpenChannels());
  EXPECT_EQ(client.OpenError().object, "HUD_CHANNEL_PREFIX");
  EXPECT_EQ(client.OpenError().message, HudIpcClient::kUnusablePrefix);
  unsetenv("HUD_CHANNEL_PREFIX");
}

}  // namespace
