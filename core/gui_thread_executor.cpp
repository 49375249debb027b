#include "core/gui_thread_executor.h"

#include <utility>

#include "core/global_signals.h"

wxDEFINE_EVENT(HUD_EVT_EXECUTE, wxThreadEvent);

namespace {

// Owns its executor; a clone shares it, and whichever copy runs first takes
// it, so it runs at most once and is deleted with the last copy otherwise.
class GuiExecutorEvent : public wxThreadEvent {
 public:
  explicit GuiExecutorEvent(GuiThreadExecutor* executor)
      : wxThreadEvent(HUD_EVT_EXECUTE, wxID_ANY), holder_(std::make_shared<Holder>(executor)) {}

  wxEvent* Clone() const override { return new GuiExecutorEvent(*this); }

  std::unique_ptr<GuiThreadExecutor> Take() { return std::move(holder_->executor); }

 private:
  struct Holder {
    explicit Holder(GuiThreadExecutor* e) : executor(e) {}
    std::unique_ptr<GuiThreadExecutor> executor;
  };
  std::shared_ptr<Holder> holder_;
};

}  // namespace

void PostGuiExecutor(GuiThreadExecutor* executor) {
  if (executor == nullptr) return;
  // One owner: the newest hand-off (a test's fake over the program's queue).
  if (GuiExecutorSignal.emit_newest(executor) == 0) delete executor;  // nobody to run it
}

void QueueGuiExecutor(wxEvtHandler* handler, GuiThreadExecutor* executor) {
  handler->QueueEvent(new GuiExecutorEvent(executor));
}

Connection ConnectGuiExecutorQueue(wxEvtHandler* handler) {
  return GuiExecutorSignal.connect([handler](GuiThreadExecutor* executor) { QueueGuiExecutor(handler, executor); });
}

void RunGuiExecutorEvent(wxThreadEvent& event) {
  auto* carrier = dynamic_cast<GuiExecutorEvent*>(&event);
  if (carrier == nullptr) return;
  std::unique_ptr<GuiThreadExecutor> executor = carrier->Take();
  if (executor) executor->Execute();
}
