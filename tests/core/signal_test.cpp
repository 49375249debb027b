/*
 * Tests Signal and Connection: emit calls connected slots newest first and returns how many it
 * called. Each connect returns a Connection handle, and releasing its last copy disconnects and
 * destroys the slot. SlotProbe detects that destruction by watching a token the slot's lambda
 * captured, after the test drops its own reference. Further tests cover changes made during an
 * emit: releases take effect at once, new slots wait for the next emit, and a slot may emit again.
 * Across threads, release and connect wait for a running emit to finish.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/signal.h"

namespace {

// Lets a test see whether a slot (which captured the token) still exists.
struct SlotProbe {
  // The test resets token after a slot captures a copy, leaving that copy as the only owner; watch
  // then expires only when the slot itself is destroyed.
  std::shared_ptr<int> token = std::make_shared<int>(0);
  std::weak_ptr<int> watch = token;
  bool slot_deleted() const { return watch.expired(); }
};

struct Listener {
  std::vector<std::string> got;
  void OnText(const std::string& text) { got.push_back(text); }
};

}  // namespace

TEST(Signal, NewestSlotIsCalledFirst) {
  Signal<int> sig;
  std::string order;
  Connection a = sig.connect([&](int) { order += 'A'; });
  Connection b = sig.connect([&](int) { order += 'B'; });
  Connection c = sig.connect([&](int) { order += 'C'; });
  // emit returns the number of slots it called.
  EXPECT_EQ(sig.emit(1), 3);
  EXPECT_EQ(order, "CBA");
}

TEST(Signal, MemberAndPlainFunctionSlots) {
  static int plain_calls = 0;
  Signal<const std::string&> sig;
  Listener listener;
  Connection m = sig.connect(&listener, &Listener::OnText);
  Connection f = sig.connect_function([](const std::string&) { ++plain_calls; });
  // A null function still connects a slot, one that does nothing when called.
  Connection n = sig.connect_function(nullptr);  // does nothing when called
  sig.emit("x");
  EXPECT_EQ(listener.got, std::vector<std::string>{"x"});
  EXPECT_EQ(plain_calls, 1);
}

TEST(Signal, EmitWithoutSlotsDoesNothing) {
  Signal<int, double> sig;
  EXPECT_EQ(sig.emit(1, 2.0), 0);
  int calls = 0;
  Connection c = sig.connect([&](int, double) { ++calls; });
  // Releasing the only handle disconnects the slot, so slot_count drops back to 0.
  c.release();
  EXPECT_EQ(sig.emit(1, 2.0), 0);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(sig.slot_count(), 0);
}

TEST(Signal, OnlyTheLastReleaseDisconnectsAndDeletes) {
  Signal<int> sig;
  SlotProbe probe;
  int calls = 0;
  Connection first = sig.connect([&calls, t = probe.token](int) { ++calls; });
  // From here on, the slot holds the only reference to the token.
  probe.token.reset();
  Connection copy = first;
  // One copy is still held, so the slot stays connected and alive.
  first.release();
  EXPECT_FALSE(probe.slot_deleted());
  EXPECT_TRUE(copy.connected());
  sig.emit(0);
  EXPECT_EQ(calls, 1);
  copy.release();
  EXPECT_TRUE(probe.slot_deleted());
  sig.emit(0);
  EXPECT_EQ(calls, 1);
}

TEST(Signal, ConnectionsOutliveTheirSignal) {
  SlotProbe probe;
  Connection c;
  {
    Signal<int> sig;
    c = sig.connect([t = probe.token](int) {});
    probe.token.reset();
  }
  // Destroying the signal disconnects the handle but does not destroy the slot; the slot goes only
  // when the last Connection releases it.
  EXPECT_FALSE(c.connected());
  EXPECT_FALSE(probe.slot_deleted());
  c.release();
  EXPECT_TRUE(probe.slot_deleted());
}

TEST(Signal, ConnectionListReleasesEverything) {
  Signal<int> sig;
  int calls = 0;
  {
    ConnectionList list;
    // ConnectionList keeps the added handles and releases them all when it is destroyed.
    list.add(sig.connect([&](int) { ++calls; }));
    list.add(sig.connect([&](int) { ++calls; }));
    EXPECT_EQ(list.size(), 2);
    sig.emit(0);
  }
  EXPECT_EQ(sig.slot_count(), 0);
  sig.emit(0);
  EXPECT_EQ(calls, 2);
}

TEST(Signal, SlotReleasedDuringEmitIsNotCalledAgain) {
  Signal<int> sig;
  std::string order;
  Connection older = sig.connect([&](int) { order += 'O'; });
  Connection newer = sig.connect([&](int) {
    order += 'N';
    older.release();  // runs later in this same emit
  });
  // Newest first: N runs and releases O before O's turn, so only one slot is called.
  EXPECT_EQ(sig.emit(0), 1);
  EXPECT_EQ(order, "N");
  sig.emit(0);
  EXPECT_EQ(order, "NN");
}

TEST(Signal, SlotReleasingItselfIsFreedOnlyAfterItReturns) {
  Signal<int> sig;
  SlotProbe probe;
  Connection self;
  bool alive_after_release = false;
  // The slot releases its only handle while running; destruction waits until it returns, so the
  // captures it still uses stay valid.
  self = sig.connect([&, t = probe.token](int) {
    self.release();
    // Still inside the slot: its captures must be intact.
    alive_after_release = (t.use_count() >= 1) && !probe.slot_deleted();
  });
  probe.token.reset();
  sig.emit(0);
  EXPECT_TRUE(alive_after_release);
  EXPECT_TRUE(probe.slot_deleted());
  // After that emit the slot is gone, so nothing is called.
  EXPECT_EQ(sig.emit(0), 0);
}

TEST(Signal, SlotMayEmitTheSameSignalAgain) {
  Signal<int> sig;
  std::vector<int> seen;
  Connection c = sig.connect([&](int depth) {
    seen.push_back(depth);
    // Nests emits down to depth 3; each outer emit resumes after the inner one returns.
    if (depth < 3) sig.emit(depth + 1);
  });
  sig.emit(0);
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3}));
}

TEST(Signal, SlotConnectedDuringEmitRunsFromNextEmit) {
  Signal<int> sig;
  int late_calls = 0;
  Connection late;
  Connection c = sig.connect([&](int) {
    // A slot connected during the first emit is not called by that emit but is called by the next.
    if (late.is_null()) late = sig.connect([&](int) { ++late_calls; });
  });
  sig.emit(0);
  EXPECT_EQ(late_calls, 0);
  sig.emit(0);
  EXPECT_EQ(late_calls, 1);
}

namespace {

// Blocks a slot until the test lets it go.
struct Gate {
  // The slot sets entered, and the test sets open to let it finish; both waits spin with yield
  // rather than block.
  std::atomic<bool> entered{false};
  std::atomic<bool> open{false};
  void WaitEntered() const {
    while (!entered.load()) std::this_thread::yield();
  }
  void Pass() {
    entered = true;
    while (!open.load()) std::this_thread::yield();
  }
};

}  // namespace

TEST(SignalThreaded, ReleaseOnAnotherThreadWaitsForRunningEmit) {
  Signal<int> sig;
  Gate gate;
  SlotProbe probe;
  std::atomic<bool> deleted_while_running{false};
  Connection c = sig.connect([&, t = probe.token](int) {
    gate.Pass();
    if (probe.slot_deleted()) deleted_while_running = true;
  });
  probe.token.reset();
  std::thread emitter([&] { sig.emit(0); });
  gate.WaitEntered();
  std::atomic<bool> released{false};
  // release on this thread must block until the running emit is done with the slot.
  std::thread releaser([&] {
    c.release();
    released = true;
  });
  // 20 ms gives the releaser time to finish had it not waited; this is a timing check, not a
  // proof.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(released.load());  // still waiting for the emit
  gate.open = true;
  emitter.join();
  releaser.join();
  // The slot stayed alive throughout its run and was destroyed after release returned.
  EXPECT_FALSE(deleted_while_running.load());
  EXPECT_TRUE(probe.slot_deleted());
}

TEST(SignalThreaded, ConnectOnAnotherThreadReturnsAfterEmit) {
  Signal<int> sig;
  Gate gate;
  Connection c = sig.connect([&](int) { gate.Pass(); });
  std::thread emitter([&] { sig.emit(0); });
  gate.WaitEntered();
  std::atomic<bool> connected{false};
  Connection other;
  std::thread connector([&] {
    // Like release, connect blocks while another thread is inside emit.
    other = sig.connect([](int) {});
    connected = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(connected.load());
  gate.open = true;
  emitter.join();
  connector.join();
  EXPECT_TRUE(connected.load());
  // The original slot and the one connected after the emit.
  EXPECT_EQ(sig.slot_count(), 2);
}

TEST(SignalThreaded, StressEmitConnectReleaseAcrossThreads) {
  auto sig = std::make_unique<Signal<int>>();
  std::atomic<long> total{0};
  ConnectionList kept;
  // kept owns the first connection; three threads emit until stopped while a fourth connects 500
  // slots.
  kept.add(sig->connect([&](int v) { total += v; }));
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t)
    threads.emplace_back([&] {
      // At least one emit each, however late a loaded machine starts the thread.
      do sig->emit(1);
      while (!stop.load());
    });
  threads.emplace_back([&] {
    for (int i = 0; i < 500; ++i) {
      Connection c = sig->connect([&](int v) { total += v; });
      // Odd values of i are kept; the other 250 handles are dropped at the end of each iteration,
      // which disconnects their slots, leaving 1 + 250.
      if (i % 2) kept.add(c);
    }
  });
  // Only the connecting thread is joined first, so emits overlap with all 500 connects and
  // releases.
  threads.back().join();
  threads.pop_back();
  stop = true;
  for (std::thread& t : threads) t.join();
  EXPECT_GT(total.load(), 0);
  EXPECT_EQ(sig->slot_count(), 1 + 250);
  sig.reset();  // the signal dies first; the list's releases stay safe
  kept.clear();
  EXPECT_EQ(kept.size(), 0);
}
