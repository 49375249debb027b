// The window system of one X display as a class, for its own windows
// (x11_own_window.h), which register with it and ask it about the compositor
// and the shared-memory ring. The rest of the program makes it through
// x11_window_system.h and knows only the WindowSystem interface. GUI thread
// only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include <X11/Xlib.h>
#include <gdk/gdk.h>

#include "platform/window_system.h"
#include "platform/x11_shared_memory.h"
#include "platform/x11_table_tracker.h"
#include "platform/x11_window_system.h"

namespace platform {

class X11OwnWindow;

class X11WindowSystem final : public WindowSystem {
 public:
  X11WindowSystem(Display* display, Visual* visual, const X11WindowSystemOptions& options);
  ~X11WindowSystem() override;

  std::unique_ptr<OwnWindow> CreateOwnWindow(const OwnWindowSpec& spec, OwnWindowListener* listener) override;
  void FollowTable(uint32_t table, TableListener* listener) override;
  void UnfollowTable(uint32_t table, TableListener* listener) override;
  std::optional<TableState> TableSnapshot(uint32_t table) override;
  bool TableExists(uint32_t table) override;
  bool TableMinimised(uint32_t table) override;
  std::optional<ScreenRect> TableClientRect(uint32_t table) override;
  std::optional<ScreenRect> TableWindowRect(uint32_t table) override;
  uint32_t TableFrame(uint32_t table) override;
  std::string TableTitle(uint32_t table) override;
  uint32_t WindowAboveTable(uint32_t table) override;
  std::string WindowClassName(uint32_t window) override;
  bool ForwardPointer(uint32_t table, const PointerEvent& event) override;
  bool ShowsTranslucency() override { return CompositorRunning(); }

  Display* display() const { return display_; }
  Visual* visual() const { return visual_; }
  Window root() const { return root_; }
  bool CompositorRunning();
  X11SharedMemory& sharedMemory() { return sharedMemory_; }
  // Own windows register themselves while they live: their events and
  // pictures are the system's to route and to size the ring by.
  void Remember(Window window, X11OwnWindow* own) { ownWindows_[window] = own; }
  void Forget(Window window) {
    ownWindows_.erase(window);
    PicturesChanged();
  }
  // A window's picture changed size, went, or came from picture memory
  // (read in place) or no longer: the ring follows the largest picture left
  // that goes through it.
  void PicturesChanged();

 private:
  static GdkFilterReturn Filter(GdkXEvent* xevent, GdkEvent* event, gpointer data);
  GdkFilterReturn HandleEvent(XEvent& event);
  uint64_t ExtendTime(Time time);
  void WatchCompositor();
  void KeepShadowsOff(Window window);
  void UnwatchCompositor();
  void CompositorChanged(bool running);

  Display* display_;
  Visual* visual_;
  Window root_;
  Atom compositorSelection_;
  int fixesEventBase_ = -1;  // -1 while the compositor is not watched
  int shmCompletionEvent_ = -1;
  bool compositorRunning_ = false;
  X11SharedMemory sharedMemory_;
  Atom comptonShadow_ = None;
  Atom netWmName_;
  Atom utf8String_;
  std::unordered_map<Window, X11OwnWindow*> ownWindows_;
  X11TableTracker tracker_;
  uint32_t lastTime_ = 0;
  uint64_t timeHigh_ = 0;
};

}  // namespace platform
