#pragma once

// The HUD's view of the window system: windows of our own (covers, popups,
// tooltips) and the table windows of other programs that the covers follow.
// The X11 implementation is in x11_window_system.h, a fake for headless tests
// in fake_windows.h. Everything here runs on the GUI thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/screen_rect.h"

namespace platform {

// Largest width or height of a window of our own; X forbids 0.
inline constexpr int kMaxWindowSize = 16384;
int ClampWindowSize(int size);

// What the pointer did over a window of our own.
struct PointerEvent {
  enum class Action { Move, Press, Release };
  Action action = Action::Move;
  int button = 0;  // 1 left, 2 middle, 3 right, 4 to 7 wheel steps; 0 for moves
  int x = 0;       // window coordinates
  int y = 0;
  int rootX = 0;  // screen coordinates
  int rootY = 0;
  bool control = false;  // the CTRL key was down
  uint64_t timeMs = 0;   // event time in milliseconds, never wraps
};

// Receives what happens to a window of our own.
class OwnWindowListener {
 public:
  virtual void OnPointer(const PointerEvent& event) = 0;
  // A one-shot timer started with OwnWindow::StartTimer ran out.
  virtual void OnTimer(int timerId) = 0;
  // `areas` (window coordinates) of the window show none of the pictures
  // pushed (it was shown or resized after them, or something uncovered
  // them on a server that keeps no copy of a window): push them again, now,
  // from what the window is to show. Told only of parts no later push
  // painted.
  virtual void OnExposed(std::span<const ScreenRect> areas) = 0;

 protected:
  ~OwnWindowListener() = default;
};

// How a window of our own is named on the screen.
struct OwnWindowSpec {
  std::string title;         // WM_NAME and _NET_WM_NAME
  std::string className;     // WM_CLASS class
  std::string instanceName;  // WM_CLASS instance; the title when empty
  ScreenRect rect;           // sizes are clamped to 1..kMaxWindowSize
};

// Memory a picture may lie in so that the windows of a window system take it
// without a copy: it is shared with the display server, which reads a pushed
// picture after the push has returned. Writing on it before WaitForReads
// would change what a window shows.
class PictureMemory {
 public:
  virtual ~PictureMemory() = default;
  // bytes() bytes, zeroed when made.
  virtual uint8_t* data() = 0;
  virtual size_t bytes() const = 0;
  // Waits until the server has read every picture pushed from this memory.
  virtual void WaitForReads() = 0;
};

// A transparent, never focused window that shows a pushed picture. It starts
// hidden and catches no mouse input until a picture with visible pixels is
// pushed. The picture goes straight onto the window, which keeps no copy of
// its own: a picture pushed while the window is hidden shows nothing, and
// whatever the window loses (shown, resized, uncovered) its listener is
// asked to push again (OwnWindowListener::OnExposed); the input shape stays.
// Destroying the object destroys the window, stops its timers and releases
// a pointer grab it holds.
class OwnWindow {
 public:
  virtual ~OwnWindow() = default;

  // The window's id on the screen (the X window id).
  virtual uint32_t Id() const = 0;
  // Show a premultiplied ARGB32 picture (native-endian uint32 per pixel,
  // `stride` bytes per row) and make the window its size. Only pixels with
  // alpha > 0 take the mouse; the rest let it through to what lies below.
  // False when the window refused it, or a picture pushed before whose
  // answer had not come (PushDamage): the window then shows what it showed
  // before the refused one, and takes the next picture whole.
  virtual bool Push(const uint8_t* pixels, int width, int height, int stride) = 0;
  // The same picture, when only the pixels inside `damage` (window
  // coordinates) differ from the picture pushed last: the window may send
  // only those, and change its input shape only there. A picture of another
  // size than the last, or an empty `damage`, is taken whole. The window
  // may send it without waiting for the answer (TakePictureAnswer); false
  // when it refused the picture at once.
  virtual bool PushDamage(const uint8_t* pixels, int width, int height, int stride,
                          std::span<const ScreenRect> damage) {
    (void)damage;
    return Push(pixels, width, height, stride);
  }
  enum class PictureAnswer {
    kNone,     // no picture sent without its answer since the last call
    kTaken,    // the window took every such picture
    kRefused,  // it refused one: it shows what it showed before that one
  };
  // The answer to the pictures PushDamage sent since the last call,
  // waiting for it if it has not come. After kRefused the window takes the
  // next picture whole.
  virtual PictureAnswer TakePictureAnswer() { return PictureAnswer::kNone; }
  // Memory of `bytes` bytes for pictures this window (and others of its
  // system) takes without a copy; nullptr when the system has none.
  virtual std::unique_ptr<PictureMemory> NewPictureMemory(size_t bytes) {
    (void)bytes;
    return nullptr;
  }
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Move(int x, int y) = 0;
  virtual void MoveResize(const ScreenRect& rect) = 0;
  // Stack the window directly above `sibling` (a top-level window); 0 raises it above all.
  virtual void RestackAbove(uint32_t sibling) = 0;
  // Stack the window directly below `sibling` (a top-level window).
  virtual void RestackBelow(uint32_t sibling) = 0;
  // Send every pointer event to this window until UngrabPointer.
  virtual bool GrabPointer() = 0;
  virtual void UngrabPointer() = 0;
  // One-shot timer: OnTimer(timerId) after `ms` milliseconds. Starting a
  // running timer restarts it.
  virtual void StartTimer(int timerId, unsigned ms) = 0;
  virtual void StopTimer(int timerId) = 0;
};

// What the window system knows of a table window at one moment, taken as
// one consistent snapshot.
struct TableState {
  uint32_t frame = 0;  // the top-level window that holds the table (the table itself without a frame)
  ScreenRect client;   // the table's own area, screen coordinates
  ScreenRect window;   // the frame's outer rectangle, decorations included
  // Iconic, hidden, unmapped or on another workspace: nothing of it is on screen.
  bool minimised = false;
  // Rolled up to its title bar, or otherwise not shown inside its frame.
  bool shaded = false;
  // Changes whenever the frame moves in the stacking order; windows kept
  // right above the table must be restacked then.
  uint64_t stacking = 0;
  // Which window of the table's id this is: the X server gives a dead
  // window's id to a later window (of a new client), which is another table
  // and has another number, so a cover never takes it for its own.
  uint64_t incarnation = 0;

  bool operator==(const TableState&) const = default;
};

// Told on the GUI thread, as soon as the window system hears of it, that a
// followed table changed (moved, resized, restacked, reframed, minimised,
// shaded or closed). Ask TableSnapshot for what it is now.
class TableListener {
 public:
  virtual void OnTableChanged(uint32_t table) = 0;

 protected:
  ~TableListener() = default;
};

// The window system: makes our windows and looks at table windows.
class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  // A new hidden window; nullptr when the window system refuses it. The
  // listener must outlive the window.
  virtual std::unique_ptr<OwnWindow> CreateOwnWindow(const OwnWindowSpec& spec, OwnWindowListener* listener) = 0;

  // Start watching a table window, so that its changes and its end are
  // noticed at once; `listener` (may be null) hears of them until it is
  // unfollowed again. Follows are counted: a table is watched until each
  // follow has been undone.
  virtual void FollowTable(uint32_t table, TableListener* listener = nullptr) = 0;
  virtual void UnfollowTable(uint32_t table, TableListener* listener = nullptr) = 0;
  // Everything the covers follow of a table, in one piece; nullopt when the
  // table is gone. A followed table is answered from what the window system
  // has heard, and costs a question to the server only after a change.
  virtual std::optional<TableState> TableSnapshot(uint32_t table) = 0;
  // The table window still exists; a followed table known to be gone is
  // asked of the server again, as its id may be a new window's by now.
  virtual bool TableExists(uint32_t table) = 0;
  // The table window is minimised, shaded or otherwise not on screen.
  virtual bool TableMinimised(uint32_t table) = 0;
  // The table's own area in screen coordinates (its client area).
  virtual std::optional<ScreenRect> TableClientRect(uint32_t table) = 0;
  // The table's outer rectangle, decorations included, in screen coordinates.
  virtual std::optional<ScreenRect> TableWindowRect(uint32_t table) = 0;
  // The top-level window that holds the table (its frame, or the table itself
  // when it has none); our windows stack above it. 0 when the table is gone.
  virtual uint32_t TableFrame(uint32_t table) = 0;
  // The table's title in UTF-8, empty when it has none or is gone.
  virtual std::string TableTitle(uint32_t table) = 0;
  // The shown top-level window right above the table's frame in the stacking
  // order, windows of our own left out; 0 when none is above it or the table
  // is gone.
  virtual uint32_t WindowAboveTable(uint32_t table) = 0;
  // The class of a window (WM_CLASS), or of the program's window inside it
  // when it is a window manager's frame; empty when it has none or is gone.
  virtual std::string WindowClassName(uint32_t window) = 0;
  // Hands a press or release of a button that the HUD does not use (middle
  // button, wheel) to the table: to its window under the event's screen
  // point, as if the window had been clicked. False when the table is gone
  // or the point is not on it.
  virtual bool ForwardPointer(uint32_t table, const PointerEvent& event) = 0;
  // Whether the screen shows the translucency of our windows' pictures: a
  // compositing manager runs. Without one a window's alpha means nothing on
  // screen: its transparent pixels are cut out and the rest show their
  // colours as stored, darkened by their alpha. Follows a compositor that
  // starts or stops at once; costs no question to the server where XFixes
  // reports the compositor's changes (one question each time otherwise).
  virtual bool ShowsTranslucency() = 0;
};

}  // namespace platform
