#include "platform/x11_own_window.h"

#include <algorithm>
#include <vector>

#include <X11/extensions/shape.h>

#include "platform/input_shape.h"
#include "platform/x11_error_trap.h"
#include "platform/x11_window_system_internal.h"

namespace platform {

namespace {

std::vector<XRectangle> ToXRectangles(const std::vector<ScreenRect>& rects) {
  std::vector<XRectangle> xrects;
  xrects.reserve(rects.size());
  for (const ScreenRect& r : rects)
    xrects.push_back({static_cast<short>(r.x), static_cast<short>(r.y), static_cast<unsigned short>(r.width),
                      static_cast<unsigned short>(r.height)});
  return xrects;
}

}  // namespace

X11OwnWindow::X11OwnWindow(X11WindowSystem& system, Window window, Colormap colormap, OwnWindowListener* listener,
                           const ScreenRect& rect)
    : system_(system),
      display_(system.display()),
      window_(window),
      colormap_(colormap),
      listener_(listener),
      rect_(rect),
      picture_(system.display(), system.visual(), system.sharedMemory()),
      answers_(system.display()) {
  system_.Remember(window_, this);
}

X11OwnWindow::~X11OwnWindow() {
  while (!timers_.empty()) StopTimer(timers_.begin()->first);
  UngrabPointer();
  system_.Forget(window_);
  {
    // The window may be gone already (destroyed by another client); its
    // error must not meet a trap of the toolkit's, which would end us.
    ErrorTrap trap;
    XDestroyWindow(display_, window_);
    XFreeColormap(display_, colormap_);
    XFlush(display_);
  }
  // picture_ frees its graphics context after the window.
}

bool X11OwnWindow::Push(const uint8_t* pixels, int width, int height, int stride) {
  if (!Send(pixels, width, height, stride, {})) return false;
  return TakePictureAnswer() != PictureAnswer::kRefused;
}

bool X11OwnWindow::PushDamage(const uint8_t* pixels, int width, int height, int stride,
                              std::span<const ScreenRect> damage) {
  return Send(pixels, width, height, stride, damage);
}

std::unique_ptr<PictureMemory> X11OwnWindow::NewPictureMemory(size_t bytes) {
  return system_.sharedMemory().NewPictureMemory(display_, bytes);
}

OwnWindow::PictureAnswer X11OwnWindow::TakePictureAnswer() {
  switch (answers_.Collect()) {
    case XErrorWatch::Answer::kNone: return PictureAnswer::kNone;
    case XErrorWatch::Answer::kTaken: return PictureAnswer::kTaken;
    case XErrorWatch::Answer::kRefused: break;
  }
  // The next picture is taken whole, with a new graphics context.
  hasPicture_ = false;
  shape_.clear();
  picture_.Drop();
  return PictureAnswer::kRefused;
}

bool X11OwnWindow::Send(const uint8_t* pixels, int width, int height, int stride, std::span<const ScreenRect> damage) {
  if (pixels == nullptr || width < 1 || height < 1 || width > kMaxWindowSize || height > kMaxWindowSize ||
      stride < width * 4)
    return false;

  // The shapes on the server are those of shape_ only after a picture of this size went through.
  const bool shapeKnown = hasPicture_ && width == pictureWidth_ && height == pictureHeight_;
  const bool whole = damage.empty() || !shapeKnown;
  std::vector<ScreenRect> rects;
  if (whole) {
    rects.push_back({0, 0, width, height});
  } else {
    rects = ClipToPicture(damage, width, height);
    if (rects.empty()) return true;  // nothing of the picture changed
  }
  // Before the requests: room in the shared segment may wait for the server.
  picture_.Reserve(pixels, width, height, stride, rects);
  const bool readInPlace = picture_.ReadsInPlace();

  // The server may refuse a request (BadAlloc) or the window may be gone.
  // Nothing here waits for its answer: the watch notes the requests' errors
  // as they come, and TakePictureAnswer reads them. The trap lets errors
  // pass that come after the window went.
  const unsigned long pushFrom = NextRequest(display_);
  answers_.Begin(pushFrom);
  {
    ErrorTrap trap;

    // Size and shapes before the pixels: the window keeps only pixels that
    // lie inside it and inside its bounding shape when they arrive.
    if (rect_.width != width || rect_.height != height) {
      rect_.width = width;
      rect_.height = height;
      XResizeWindow(display_, window_, static_cast<unsigned>(width), static_cast<unsigned>(height));
    }
    // Only visible pixels take the mouse; alpha can only have changed inside
    // the damage, so only those pixels are looked at again.
    std::vector<ScreenRect> shape = whole ? InputShapeFromAlpha(pixels, width, height, stride)
                                          : UpdateInputShape(shape_, pixels, width, height, stride, rects);
    const bool compositor = system_.CompositorRunning();
    if (!shapeKnown || shape != shape_) {
      shape_ = std::move(shape);
      std::vector<XRectangle> xrects = ToXRectangles(shape_);
      XShapeCombineRectangles(display_, window_, ShapeInput, 0, 0, xrects.data(), static_cast<int>(xrects.size()),
                              ShapeSet, YXBanded);
      if (!compositor) cut_ = false;  // the cut must follow the new shape
    }
    CutToPicture(!compositor);

    // Straight onto the window: what a grown cut uncovered lies inside the
    // damage, and is painted here.
    const unsigned long from = NextRequest(display_);
    picture_.Put(window_);
    if (whole) wholeFrom_ = from;
    lastPushFrom_ = pushFrom;
    lastFrom_ = from;
    lastRects_ = std::move(rects);
    XFlush(display_);
  }
  answers_.End(NextRequest(display_) - 1);

  hasPicture_ = true;
  const size_t ringBytes = RingBytes();
  pictureWidth_ = width;
  pictureHeight_ = height;
  readInPlace_ = readInPlace;
  if (RingBytes() != ringBytes) system_.PicturesChanged();
  return true;
}

bool X11OwnWindow::PaintedSince(unsigned long serial, const ScreenRect& area) const {
  // An event carries the serial of the last request the server had taken
  // from us: requests after it came after the loss.
  if (serial < wholeFrom_) return true;
  if (serial >= lastFrom_) return false;
  if (serial >= lastPushFrom_) {
    // Lost to the push's own cut, which uncovers only pixels of its damage:
    // the server tells an exposure of many pieces by its bounding box.
    ScreenRect box = lastRects_.empty() ? ScreenRect{} : lastRects_.front();
    for (const ScreenRect& r : lastRects_) box = box.Union(r);
    return box.Contains(area);
  }
  return std::any_of(lastRects_.begin(), lastRects_.end(), [&](const ScreenRect& r) { return r.Contains(area); });
}

void X11OwnWindow::Exposed(const XExposeEvent& event) {
  const ScreenRect area{event.x, event.y, event.width, event.height};
  if (!PaintedSince(event.serial, area)) exposed_.push_back(area);
  // More of the series follow.
  if (event.count > 0 || exposed_.empty()) return;
  std::vector<ScreenRect> exposed;
  exposed.swap(exposed_);
  if (listener_) listener_->OnExposed(exposed);
}

void X11OwnWindow::CutToPicture(bool cut) {
  // Without a compositing manager the window's alpha means nothing on
  // screen: the bounding shape cuts the transparent pixels out. With one,
  // alpha blends and a cut would only lose the soft edges.
  if (cut == cut_) return;
  if (cut) {
    std::vector<XRectangle> xrects = ToXRectangles(shape_);
    XShapeCombineRectangles(display_, window_, ShapeBounding, 0, 0, xrects.data(), static_cast<int>(xrects.size()),
                            ShapeSet, YXBanded);
  } else {
    XShapeCombineMask(display_, window_, ShapeBounding, 0, 0, None, ShapeSet);
  }
  cut_ = cut;
}

void X11OwnWindow::Show() {
  XMapWindow(display_, window_);
  XFlush(display_);
}

void X11OwnWindow::Hide() {
  XUnmapWindow(display_, window_);
  XFlush(display_);
}

void X11OwnWindow::Move(int x, int y) {
  rect_.x = x;
  rect_.y = y;
  XMoveWindow(display_, window_, x, y);
  XFlush(display_);
}

void X11OwnWindow::MoveResize(const ScreenRect& rect) {
  rect_ = {rect.x, rect.y, ClampWindowSize(rect.width), ClampWindowSize(rect.height)};
  XMoveResizeWindow(display_, window_, rect_.x, rect_.y, static_cast<unsigned>(rect_.width),
                    static_cast<unsigned>(rect_.height));
  XFlush(display_);
}

void X11OwnWindow::RestackAbove(uint32_t sibling) {
  if (sibling == 0) {
    XRaiseWindow(display_, window_);
  } else {
    // The sibling may be gone or not a top-level window: ignore the error.
    ErrorTrap trap;
    XWindowChanges changes{};
    changes.sibling = sibling;
    changes.stack_mode = Above;
    XConfigureWindow(display_, window_, CWSibling | CWStackMode, &changes);
  }
  XFlush(display_);
}

void X11OwnWindow::RestackBelow(uint32_t sibling) {
  if (sibling == 0) return;
  ErrorTrap trap;  // the sibling may be gone by now
  XWindowChanges changes{};
  changes.sibling = sibling;
  changes.stack_mode = Below;
  XConfigureWindow(display_, window_, CWSibling | CWStackMode, &changes);
  XFlush(display_);
}

bool X11OwnWindow::GrabPointer() {
  const int result = XGrabPointer(display_, window_, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                                  GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
  grabbed_ = result == GrabSuccess;
  XFlush(display_);
  return grabbed_;
}

void X11OwnWindow::UngrabPointer() {
  if (!grabbed_) return;
  grabbed_ = false;
  XUngrabPointer(display_, CurrentTime);
  XFlush(display_);
}

void X11OwnWindow::StartTimer(int timerId, unsigned ms) {
  StopTimer(timerId);
  auto* context = new TimerContext{this, timerId};
  timers_[timerId] = g_timeout_add_full(G_PRIORITY_DEFAULT, ms, &X11OwnWindow::OnTimeout, context,
                                        [](gpointer data) { delete static_cast<TimerContext*>(data); });
}

void X11OwnWindow::StopTimer(int timerId) {
  auto it = timers_.find(timerId);
  if (it == timers_.end()) return;
  g_source_remove(it->second);
  timers_.erase(it);
}

gboolean X11OwnWindow::OnTimeout(gpointer data) {
  auto* context = static_cast<TimerContext*>(data);
  context->window->TimerFired(context->timerId);
  return G_SOURCE_REMOVE;
}

void X11OwnWindow::TimerFired(int timerId) {
  // The source ends itself after this call; forget it first so that the
  // listener may start the timer again.
  timers_.erase(timerId);
  if (listener_) listener_->OnTimer(timerId);
}

}  // namespace platform
