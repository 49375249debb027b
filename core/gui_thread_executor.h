#pragma once
// Handing work to the GUI thread.
//
// Work that must touch windows is packed into a GuiThreadExecutor subclass,
// created with new and posted with PostGuiExecutor from any thread:
//
//   PostGuiExecutor(new MyExecutor(args));   // never from its constructor
//
// A call on one object that may be gone by the time it runs (a window) is
// posted with PostGuiCall on a weak pointer instead (see below).
//
// Posting hands the executor to the newest slot of GuiExecutorSignal alone
// (it owns it); the main frame's slot (made with ConnectGuiExecutorQueue)
// queues a HUD_EVT_EXECUTE event that owns the executor; the GUI thread's handler (RunGuiExecutorEvent) runs it once
// and deletes it. Executors run in posting order, always later from the event loop, even when posted on the GUI thread.
// An executor whose event is destroyed unprocessed, or posted while no slot is connected, is deleted without running.

#include <memory>
#include <utility>

#include <wx/event.h>

#include "core/signal.h"

class GuiThreadExecutor {
 public:
  virtual ~GuiThreadExecutor() = default;
  // The work, on the GUI thread. Must never wait for the posting thread.
  virtual void Execute() {}
};

// The event that carries one executor to the GUI thread.
wxDECLARE_EVENT(HUD_EVT_EXECUTE, wxThreadEvent);

// Post an executor (any thread); ownership passes.
void PostGuiExecutor(GuiThreadExecutor* executor);

// Queue the executor on `handler` as a HUD_EVT_EXECUTE event that owns it
// (thread-safe; the main frame's slot).
void QueueGuiExecutor(wxEvtHandler* handler, GuiThreadExecutor* executor);

// Connect GuiExecutorSignal to QueueGuiExecutor on `handler`. The handler
// must Bind(HUD_EVT_EXECUTE, RunGuiExecutorEvent) and keep the connection
// no longer than it lives.
Connection ConnectGuiExecutorQueue(wxEvtHandler* handler);

// Run and delete the executor that the event carries (GUI thread).
void RunGuiExecutorEvent(wxThreadEvent& event);

// A shared pointer that owns nothing, for an object whose life something else
// rules (a window): kept as the object's member, it goes with the object, and
// the weak pointers taken from it expire then.
template <typename T>
std::shared_ptr<T> LifetimeOf(T* object) {
  return std::shared_ptr<T>(object, [](T*) {});
}

// Post `call(target)` (any thread); on the GUI thread it is dropped when the
// target is gone by then. A window destroyed between the post and the run is
// never touched, so a worker can hand a window its result without waiting.
template <typename T, typename Call>
void PostGuiCall(std::weak_ptr<T> target, Call call) {
  class CallExecutor : public GuiThreadExecutor {
   public:
    CallExecutor(std::weak_ptr<T> target, Call call) : target_(std::move(target)), call_(std::move(call)) {}
    void Execute() override {
      if (std::shared_ptr<T> target = target_.lock()) call_(*target);
    }

   private:
    std::weak_ptr<T> target_;
    Call call_;
  };
  PostGuiExecutor(new CallExecutor(std::move(target), std::move(call)));
}
