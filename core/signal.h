#pragma once
// Signals, slots and connections: typed one-to-many callbacks.
//
//   Signal<const HudCommand&> sig;
//   Connection c = sig.connect(this, &Listener::OnCommand); // or a lambda
//   sig.emit(command);       // calls every slot, newest first
//   c.release();             // last handle: disconnects and deletes the slot
//
// Rules:
// - Slots run on the emitting thread, newest connected first, while the
//   signal's recursive lock is held: a connect, disconnect, emit or release
//   on another thread waits until the emit ends; the emitting thread itself
//   may emit again or release connections from inside a slot.
// - A slot belongs to its connection: the last Connection handle to go
//   disconnects it and deletes it; the signal never deletes a slot.
// - A signal destroyed first detaches its slots; connections that outlive
//   it can still be released safely.
// - A slot released during an emit (by a slot of the same emit) is not
//   called again, and is deleted only after the emit has finished with it.
//   Slots connected during an emit are called from the next emit on.
// - No slot may run a nested event loop (it would hold the signal's lock).
//
// Listeners keep their connections in a ConnectionList member, so they are
// disconnected automatically when they die.

#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class SlotBase;

namespace signal_detail {

// The part of a signal that its slots and connections share: it outlives
// the signal object for as long as any connection to it lives.
struct SignalCore {
  std::recursive_mutex lock;
  // Newest slot first. Replaced whole on every change, so an emit walks a
  // list that connects and disconnects cannot disturb.
  std::shared_ptr<const std::vector<SlotBase*>> slots;
  bool alive = true;
  int emitting = 0;               // nesting depth of emits on the lock owner
  std::vector<SlotBase*> doomed;  // released during an emit: deleted after it

  void Insert(SlotBase* slot);
  bool Remove(SlotBase* slot);
};

}  // namespace signal_detail

// One connected callback. Deleted only by its connection's last release.
class SlotBase {
 public:
  virtual ~SlotBase() = default;

 private:
  friend struct signal_detail::SignalCore;
  friend class SignalBase;
  friend class Connection;
  template <class... Args>
  friend class Signal;
  bool connected_ = false;  // guarded by the signal's lock
};

template <class... Args>
class Slot : public SlotBase {
 public:
  virtual void call(Args... args) = 0;
};

// A slot that calls any callable (member function bound to its target,
// plain function, lambda). An empty callable does nothing.
template <class... Args>
class FunctionSlot final : public Slot<Args...> {
 public:
  explicit FunctionSlot(std::function<void(Args...)> fn) : fn_(std::move(fn)) {}
  void call(Args... args) override {
    if (fn_) fn_(args...);
  }

 private:
  std::function<void(Args...)> fn_;
};

// A reference-counted handle to one connected slot. Copies share it; the
// last release (or destruction) disconnects the slot and deletes it.
class Connection {
 public:
  Connection() = default;

  // Drop this handle; the last one disconnects and deletes the slot.
  void release() { block_.reset(); }
  bool is_null() const { return !block_; }
  // True while the slot is connected to a living signal.
  bool connected() const;

 private:
  template <class... Args>
  friend class Signal;
  friend class SignalBase;

  struct Block {
    std::shared_ptr<signal_detail::SignalCore> core;
    SlotBase* slot = nullptr;
    ~Block();
  };
  explicit Connection(std::shared_ptr<Block> block) : block_(std::move(block)) {}

  std::shared_ptr<Block> block_;
};

// What every signal type shares: its lock and slot list.
class SignalBase {
 public:
  SignalBase();
  virtual ~SignalBase();
  SignalBase(const SignalBase&) = delete;
  SignalBase& operator=(const SignalBase&) = delete;

  // Remove the slot from the list without deleting it (its connection
  // still owns it). A slot that is not connected changes nothing.
  void disconnect(SlotBase* slot);
  // Number of connected slots.
  int slot_count() const;

 protected:
  // Insert the slot at the front of the list and hand out its connection.
  Connection connect_slot(SlotBase* slot);

  std::shared_ptr<signal_detail::SignalCore> core_;
};

template <class... Args>
class Signal : public SignalBase {
 public:
  // Connect a member function of `target`; the target must outlive the
  // connection (keep the connection in the target's ConnectionList).
  template <class T>
  Connection connect(T* target, void (T::*method)(Args...)) {
    return connect_callable([target, method](Args... args) {
      if (target && method) (target->*method)(args...);
    });
  }

  template <class T>
  Connection connect(T* target, void (T::*method)(Args...) const) {
    return connect_callable([target, method](Args... args) {
      if (target && method) (target->*method)(args...);
    });
  }

  // Connect a plain function (null does nothing when called).
  Connection connect_function(void (*fn)(Args...)) {
    return connect_callable([fn](Args... args) {
      if (fn) fn(args...);
    });
  }

  // Connect any callable, such as a lambda.
  template <class F>
  Connection connect(F&& fn) {
    return connect_callable(std::function<void(Args...)>(std::forward<F>(fn)));
  }

  // Call only the newest connected slot, with the signal locked: for
  // arguments one slot may own. Returns the number of slots called (0 or 1).
  int emit_newest(Args... args) { return Call(true, args...); }

  // Call every connected slot, newest first, with the signal locked.
  // Returns the number of slots called.
  int emit(Args... args) { return Call(false, args...); }

 private:
  int Call(bool newestOnly, Args... args) {
    signal_detail::SignalCore& core = *core_;
    std::unique_lock<std::recursive_mutex> guard(core.lock);
    const std::shared_ptr<const std::vector<SlotBase*>> list = core.slots;
    int called = 0;
    {
      EmitScope scope(core);
      if (list) {
        for (SlotBase* slot : *list) {
          if (!slot->connected_) continue;  // released by an earlier slot of this emit
          static_cast<Slot<Args...>*>(slot)->call(args...);
          ++called;
          if (newestOnly) break;
        }
      }
    }
    std::vector<SlotBase*> doomed;
    if (core.emitting == 0) doomed.swap(core.doomed);
    guard.unlock();
    for (SlotBase* slot : doomed) delete slot;
    return called;
  }

  Connection connect_callable(std::function<void(Args...)> fn) {
    return connect_slot(new FunctionSlot<Args...>(std::move(fn)));
  }

  // Counts the emit depth, also when a slot throws.
  struct EmitScope {
    explicit EmitScope(signal_detail::SignalCore& c) : core(c) { ++core.emitting; }
    ~EmitScope() { --core.emitting; }
    signal_detail::SignalCore& core;
  };
};

// Names by argument count.
template <class A>
using Signal_1 = Signal<A>;
template <class A, class B>
using Signal_2 = Signal<A, B>;
template <class A, class B, class C>
using Signal_3 = Signal<A, B, C>;
template <class A, class B, class C, class D>
using Signal_4 = Signal<A, B, C, D>;

// The connections of one listener. Destroying the list (with its owner)
// releases them all, which disconnects and deletes their slots.
class ConnectionList {
 public:
  ConnectionList() = default;
  ~ConnectionList() = default;
  ConnectionList(const ConnectionList&) = delete;
  ConnectionList& operator=(const ConnectionList&) = delete;

  // Keep a connection (thread-safe).
  void add(Connection connection);
  // Release every kept connection now.
  void clear();
  int size() const;

 private:
  mutable std::mutex lock_;
  std::vector<Connection> connections_;
};
