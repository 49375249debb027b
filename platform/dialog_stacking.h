#pragma once

// Keeping a dialog of ours above a window of another program: the dialog has
// no parent of ours, so the window manager is told whose dialog it is (on X11
// the transient-for hint). The X11 form is CreateX11DialogStacking, a fake for
// tests is FakeDialogStacking. GUI thread only.

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class DialogStacking {
 public:
  virtual ~DialogStacking() = default;
  // Marks the top-level widget of a dialog (the GUI toolkit's native handle)
  // as belonging to `owner`, an X window of any program; realizes the widget
  // first. False when the dialog has no X window.
  virtual bool SetOwner(void* dialogHandle, uint32_t owner) = 0;
  // The X window of the dialog's top-level widget, 0 when it has none.
  virtual uint32_t WindowOf(void* dialogHandle) = 0;
};

std::unique_ptr<DialogStacking> CreateX11DialogStacking();

// Notes each SetOwner call.
class FakeDialogStacking final : public DialogStacking {
 public:
  struct Call {
    void* dialogHandle;
    uint32_t owner;
  };
  bool SetOwner(void* dialogHandle, uint32_t owner) override {
    calls.push_back({dialogHandle, owner});
    return true;
  }
  uint32_t WindowOf(void*) override { return 0; }
  std::vector<Call> calls;
};

}  // namespace platform
