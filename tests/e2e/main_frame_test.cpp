// The hidden main frame in this process, against channels this test creates:
// how the global signals reach the tracker, how work reaches the GUI thread,
// and how stop and a missing tracker end the frame.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <thread>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/toplevel.h>

#include "app/hud_window_main.h"
#include "core/crash_handler.h"
#include "core/global_signals.h"
#include "core/gui_thread_executor.h"
#include "core/hud_codes.h"
#include "core/hud_command_handlers.h"
#include "hud_process.h"
#include "platform/gtk_menu.h"
#include "support/wx_pump.h"
#include "support/wx_start.h"
#include "test_tracker.h"
#include "tracker/command_builder.h"

using namespace std::chrono_literals;

namespace e2e {
namespace {

class MainFrame : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(wxtest::StartGuiApp()); }
  static void TearDownTestSuite() { wxtest::StopGuiApp(); }

  void SetUp() override { setenv("HUD_CHANNEL_PREFIX", sandbox_.ChannelPrefix().c_str(), 1); }
  // No frame outlives its test (its destructor closes its channels).
  void TearDown() override {
    for (wxWindow* window : wxTopLevelWindows) window->Destroy();
    Pump(FrameGone, 5s);
  }

  // Runs the GUI thread's events until `done` holds or `timeout` passes.
  static bool Pump(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    return wxtest::PumpUntil(done, timeout);
  }
  static bool FrameGone() { return wxTopLevelWindows.IsEmpty(); }

  // A frame that has connected to `tracker` and wired its slots.
  HudWindowMain* StartedFrame(TestTracker& tracker) {
    auto* frame = new HudWindowMain();
    EXPECT_TRUE(Pump([&] { return tracker.Attached(); }, 10s));
    Pump([] { return false; }, 50ms);  // the start handler has returned
    return frame;
  }

  static HudCommand TextClicked(const std::string& text) { return MakeHudCommand(HUD_CMD_TEXT_CLICKED, text); }

  Sandbox sandbox_;
};

TEST_F(MainFrame, CommandsOfTheThreeSignalsReachTheTracker) {
  TestTracker tracker(sandbox_.ChannelPrefix(), false);
  StartedFrame(tracker);
  MenuCommandSignal.emit(TextClicked("menu"));
  ItemCommandSignal.emit(TextClicked("item"));
  TagCommandSignal.emit(TextClicked("tag"));
  for (const char* expected : {"menu", "item", "tag"}) {
    const std::optional<HudCommand> received = tracker.WaitFor(HUD_CMD_TEXT_CLICKED, 5s);
    ASSERT_TRUE(received) << expected;
    EXPECT_EQ(received->GetUtf8Arg(0), expected);
  }
}

TEST_F(MainFrame, StopClosesTheFrameAndLaterCommandsAreDropped) {
  TestTracker tracker(sandbox_.ChannelPrefix(), false);
  StartedFrame(tracker);
  tracker.SendStop();
  ASSERT_TRUE(Pump(FrameGone, 10s));
  EXPECT_EQ(ItemCommandSignal.slot_count(), 0);
  ItemCommandSignal.emit(TextClicked("too late"));
  EXPECT_FALSE(tracker.WaitFor(HUD_CMD_TEXT_CLICKED, 300ms));
}

struct RecordRun : GuiThreadExecutor {
  explicit RecordRun(int* runs) : runs_(runs) {}
  void Execute() override { ++*runs_; }
  int* runs_;
};

TEST_F(MainFrame, WorkPostedOnTheGuiThreadRunsFromTheLoopLater) {
  TestTracker tracker(sandbox_.ChannelPrefix(), false);
  StartedFrame(tracker);
  int runs = 0;
  PostGuiExecutor(new RecordRun(&runs));
  EXPECT_EQ(runs, 0);  // not inside the posting call
  EXPECT_TRUE(Pump([&] { return runs == 1; }, 5s));
}

// What the first received command found connected.
std::atomic<int> g_itemSlotsAtFirstCommand{-1};
std::atomic<int> g_menuSlotsAtFirstCommand{-1};
void RecordSlots(HudCommand&) {
  int unset = -1;
  if (g_menuSlotsAtFirstCommand.compare_exchange_strong(unset, PopupMenuSignal.slot_count()))
    g_itemSlotsAtFirstCommand = ItemCommandSignal.slot_count();
}

// The tracker's commands may wait in the channel before the HUD starts: the
// first of them must find the frame's slots connected, or a cover creator or
// a command it posts is dropped. An emit on another thread holds the
// executor signal while the frame starts, so the frame's connecting waits
// there; the receive thread must not be running by then.
TEST_F(MainFrame, FirstReceivedCommandFindsTheSlotsConnected) {
  TestTracker tracker(sandbox_.ChannelPrefix(), false);
  const HudCommandHandler previous = GetHudCommandHandler(HUD_CMD_ERASE_STRING_LIST);
  SetHudCommandHandler(HUD_CMD_ERASE_STRING_LIST, &RecordSlots);
  g_menuSlotsAtFirstCommand = -1;
  g_itemSlotsAtFirstCommand = -1;
  tracker.Send(MakeHudCommand(HUD_CMD_ERASE_STRING_LIST, 1u));

  std::atomic<bool> holding{false};
  Connection hold = GuiExecutorSignal.connect([&](GuiThreadExecutor*) {
    holding = true;
    // Long enough for a running receive thread to take the waiting command.
    const auto end = std::chrono::steady_clock::now() + 500ms;
    while (g_menuSlotsAtFirstCommand < 0 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(5ms);
  });
  std::thread emitter([] { GuiExecutorSignal.emit(nullptr); });
  while (!holding) std::this_thread::yield();
  new HudWindowMain();
  EXPECT_TRUE(Pump([] { return g_menuSlotsAtFirstCommand >= 0; }, 10s));
  emitter.join();
  hold.release();
  SetHudCommandHandler(HUD_CMD_ERASE_STRING_LIST, previous);
  EXPECT_EQ(g_menuSlotsAtFirstCommand, 1);
  EXPECT_EQ(g_itemSlotsAtFirstCommand, 1);
}

TEST_F(MainFrame, MissingChannelsCloseTheFrame) {
  new HudWindowMain();  // no tracker: the channels do not exist
  ASSERT_TRUE(Pump(FrameGone, 10s));
  EXPECT_TRUE(HudWindowMain::ConnectionFailed());
  EXPECT_EQ(MenuCommandSignal.slot_count(), 0);
}

// A menu that notes its deletion.
struct ProbeMenu : wxMenu {
  ProbeMenu(bool* deleted, bool withEntry) : deleted_(deleted) {
    if (withEntry) Append(wxID_HIGHEST + 1, "entry");
  }
  ~ProbeMenu() override { *deleted_ = true; }
  bool* deleted_;
};

struct RunOnce : GuiThreadExecutor {
  explicit RunOnce(std::function<void()> work) : work_(std::move(work)) {}
  void Execute() override { work_(); }
  std::function<void()> work_;
};

TEST_F(MainFrame, AMenuArrivingWhileOneIsOpenAndAnEmptyMenuAreDroppedUnshown) {
  TestTracker tracker(sandbox_.ChannelPrefix(), false);
  StartedFrame(tracker);
  bool openDeleted = false, secondDeleted = false, emptyDeleted = false;
  bool droppedWhileOpen = false;
  auto* open = new ProbeMenu(&openDeleted, true);
  PopupMenuSignal.emit(open);
  // Runs from inside the open menu's loop: two more menus arrive, and once
  // the frame has handled them the open menu is closed.
  PostGuiExecutor(new RunOnce([&] {
    PopupMenuSignal.emit(new ProbeMenu(&secondDeleted, true));
    PopupMenuSignal.emit(new ProbeMenu(&emptyDeleted, false));
    PostGuiExecutor(new RunOnce([&] {
      droppedWhileOpen = secondDeleted && emptyDeleted && !openDeleted;
      platform::CloseMenu(open->m_menu);
    }));
  }));
  ASSERT_TRUE(Pump([&] { return openDeleted; }, 10s)) << "the open menu was not closed and deleted";
  EXPECT_TRUE(droppedWhileOpen);
  // One at a time, but not one forever: the next menu is shown again.
  bool nextDeleted = false;
  auto* next = new ProbeMenu(&nextDeleted, true);
  PopupMenuSignal.emit(next);
  bool nextShown = false;
  PostGuiExecutor(new RunOnce([&] {
    nextShown = !nextDeleted;
    platform::CloseMenu(next->m_menu);
  }));
  ASSERT_TRUE(Pump([&] { return nextDeleted; }, 10s));
  EXPECT_TRUE(nextShown);
}

// The receive thread's handlers run outside any event handler: an exception
// that escapes one must still end the program through the crash handler,
// never leave a HUD running without its receive thread.
class MainFrameThreaded : public MainFrame {};

void ThrowingHandler(HudCommand&) { throw std::runtime_error("handler broke"); }

TEST_F(MainFrameThreaded, ExceptionOnTheReceiveThreadEndsInTheCrashHandler) {
  TestTracker tracker(sandbox_.ChannelPrefix(), false);
  const std::filesystem::path crashFolder = sandbox_.Path("crash");
  std::filesystem::create_directories(crashFolder);
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(
      {
        InstallCrashHandler("FrameTest", crashFolder.string());
        SetHudCommandHandler(HUD_CMD_ERASE_STRING_LIST, &ThrowingHandler);
        StartedFrame(tracker);
        tracker.Send(MakeHudCommand(HUD_CMD_ERASE_STRING_LIST, 1u));
        Pump([] { return false; }, 10s);
        std::exit(0);
      },
      ::testing::KilledBySignal(SIGABRT), "Unhandled exception \\(worker_thread\\): handler broke");
  std::string text;
  for (const auto& entry : std::filesystem::directory_iterator(crashFolder)) text += ReadText(entry.path());
  EXPECT_NE(text.find("Ardentview 4 Crash Dump (FrameTest)"), std::string::npos) << text;
  // The abort happened on the receive thread, not the GUI thread.
  EXPECT_NE(text.find("Thread: 0x"), std::string::npos) << text;
  EXPECT_EQ(text.find("(Main)"), std::string::npos) << text;
}

}  // namespace
}  // namespace e2e
