// One window of ours on the X display (cover, popup, tooltip): its pixels go
// straight onto the window (its background is None: the server paints
// nothing of its own), its input shape follows the picture's alpha, and
// without a compositing manager its bounding shape cuts out the transparent
// pixels. What the server loses of the window comes back as Expose events,
// which the listener is asked to answer. Made by X11WindowSystem
// (x11_window_system_internal.h); GUI thread only.
#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include <X11/Xlib.h>
#include <glib.h>

#include "platform/window_system.h"
#include "platform/x11_error_watch.h"
#include "platform/x11_picture_put.h"

namespace platform {

class X11WindowSystem;

class X11OwnWindow final : public OwnWindow {
 public:
  X11OwnWindow(X11WindowSystem& system, Window window, Colormap colormap, OwnWindowListener* listener,
               const ScreenRect& rect);
  ~X11OwnWindow() override;

  uint32_t Id() const override { return static_cast<uint32_t>(window_); }
  bool Push(const uint8_t* pixels, int width, int height, int stride) override;
  bool PushDamage(const uint8_t* pixels, int width, int height, int stride,
                  std::span<const ScreenRect> damage) override;
  PictureAnswer TakePictureAnswer() override;
  std::unique_ptr<PictureMemory> NewPictureMemory(size_t bytes) override;
  void Show() override;
  void Hide() override;
  void Move(int x, int y) override;
  void MoveResize(const ScreenRect& rect) override;
  void RestackAbove(uint32_t sibling) override;
  void RestackBelow(uint32_t sibling) override;
  bool GrabPointer() override;
  void UngrabPointer() override;
  void StartTimer(int timerId, unsigned ms) override;
  void StopTimer(int timerId) override;

  OwnWindowListener* listener() const { return listener_; }
  void TimerFired(int timerId);
  // An Expose event of the window: the parts of a series that no push
  // painted after the server lost them go to the listener at its last event.
  void Exposed(const XExposeEvent& event);
  // Cuts the transparent pixels out of the window (no compositing manager)
  // or shows it whole; the caller holds an error trap.
  void CutToPicture(bool cut);
  bool hasPicture() const { return hasPicture_; }
  // Bytes a push through the display's ring may need: those of the last
  // picture pushed, 0 before the first or when it was read in place.
  size_t RingBytes() const { return readInPlace_ ? 0 : size_t(pictureWidth_) * size_t(pictureHeight_) * 4; }

 private:
  struct TimerContext {
    X11OwnWindow* window;
    int timerId;
  };
  static gboolean OnTimeout(gpointer data);
  // Sends the picture, or its damage, without waiting for the answer.
  bool Send(const uint8_t* pixels, int width, int height, int stride, std::span<const ScreenRect> damage);
  // Whether a push sent after the server lost `area` (an Expose event's
  // serial) painted all of it.
  bool PaintedSince(unsigned long serial, const ScreenRect& area) const;

  X11WindowSystem& system_;
  Display* display_;
  Window window_;
  Colormap colormap_;
  OwnWindowListener* listener_;
  ScreenRect rect_;
  X11PicturePut picture_;
  XErrorWatch answers_;      // the errors of pictures sent
  bool hasPicture_ = false;  // the window and its shapes took the last picture pushed
  int pictureWidth_ = 0;
  int pictureHeight_ = 0;
  bool readInPlace_ = false;       // the last picture lay in picture memory
  std::vector<ScreenRect> shape_;  // the visible pixels of the last picture, y-x banded
  bool cut_ = false;               // the bounding shape is shape_
  // The pushes an exposure may have come before: the first request that
  // put pixels of the last whole picture, and of the last picture with the
  // first request of its push (its resize and cuts come before its pixels)
  // and the rectangles it put.
  unsigned long wholeFrom_ = 0;
  unsigned long lastPushFrom_ = 0;
  unsigned long lastFrom_ = 0;
  std::vector<ScreenRect> lastRects_;
  std::vector<ScreenRect> exposed_;  // of the series of Expose events under way
  bool grabbed_ = false;
  std::unordered_map<int, guint> timers_;  // timer id -> GLib source id
};

}  // namespace platform
