// One window of ours on the X display (cover, popup, tooltip): its pixels go
// to a background pixmap, its input shape follows the picture's alpha, and
// without a compositing manager its bounding shape cuts out the transparent
// pixels. Made by X11WindowSystem (x11_window_system_internal.h); GUI thread
// only.
#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include <X11/Xlib.h>
#include <glib.h>

#include "platform/window_system.h"
#include "platform/x11_error_watch.h"
#include "platform/x11_picture_pixmap.h"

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

  X11WindowSystem& system_;
  Display* display_;
  Window window_;
  Colormap colormap_;
  OwnWindowListener* listener_;
  ScreenRect rect_;
  X11PicturePixmap picture_;
  XErrorWatch answers_;      // the errors of pictures sent
  bool hasPicture_ = false;  // the pixmap and shapes hold the last picture pushed
  int pictureWidth_ = 0;
  int pictureHeight_ = 0;
  bool readInPlace_ = false;       // the last picture lay in picture memory
  std::vector<ScreenRect> shape_;  // the visible pixels of the last picture, y-x banded
  bool cut_ = false;               // the bounding shape is shape_
  bool grabbed_ = false;
  std::unordered_map<int, guint> timers_;  // timer id -> GLib source id
};

}  // namespace platform
