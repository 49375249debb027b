#include "platform/x11_picture_pixmap.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/x11_error_trap.h"

namespace platform {

namespace {

constexpr int kNativeByteOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;

}  // namespace

bool X11SharedMemoryOffered(Display* display) {
  // The segment is filled with native-endian words and handed over as is.
  return XShmQueryExtension(display) && ImageByteOrder(display) == kNativeByteOrder;
}

X11PicturePixmap::X11PicturePixmap(Display* display, Visual* visual, X11SharedMemory& sharedMemory)
    : display_(display), visual_(visual), sharedMemory_(sharedMemory) {}

X11PicturePixmap::~X11PicturePixmap() {
  Drop();
  FreeSegment();
}

bool X11PicturePixmap::Fit(Drawable window, int width, int height) {
  if (pixmap_ != 0 && width_ == width && height_ == height) return false;
  if (pixmap_) XFreePixmap(display_, pixmap_);
  pixmap_ = XCreatePixmap(display_, window, static_cast<unsigned>(width), static_cast<unsigned>(height), 32);
  width_ = width;
  height_ = height;
  if (gc_ == nullptr) gc_ = XCreateGC(display_, pixmap_, 0, nullptr);
  return true;
}

void X11PicturePixmap::Drop() {
  if (pixmap_ == 0 && gc_ == nullptr) return;
  // These may not exist on the server (a refused pixmap); a GC made on a
  // refused pixmap would fail every later picture.
  ErrorTrap trap;
  if (pixmap_) XFreePixmap(display_, pixmap_);
  if (gc_) XFreeGC(display_, gc_);
  pixmap_ = 0;
  gc_ = nullptr;
  width_ = 0;
  height_ = 0;
  XFlush(display_);
}

bool X11PicturePixmap::FitSegment() {
  if (!sharedMemory_.usable) {
    FreeSegment();
    return false;
  }
  if (segmentImage_ && segmentImage_->width == width_ && segmentImage_->height == height_) return true;
  FreeSegment();

  XImage* image = XShmCreateImage(display_, visual_, 32, ZPixmap, nullptr, &segment_, static_cast<unsigned>(width_),
                                  static_cast<unsigned>(height_));
  if (image == nullptr) return false;
  const size_t bytes = static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(image->height);
  segment_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (segment_.shmid < 0) {
    // Out of segments or over the system's limits: this picture goes by
    // the connection, the next tries again.
    XDestroyImage(image);
    segment_ = {};
    return false;
  }
  segment_.shmaddr = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
  if (segment_.shmaddr == reinterpret_cast<char*>(-1)) {
    shmctl(segment_.shmid, IPC_RMID, nullptr);
    XDestroyImage(image);
    segment_ = {};
    return false;
  }
  image->data = segment_.shmaddr;
  segment_.readOnly = True;
  bool attached;
  {
    ErrorTrap trap;
    XShmAttach(display_, &segment_);
    attached = trap.Ok();  // waits, so the server has attached before the id goes
  }
  // Gone with the last detach, even if the program is killed.
  shmctl(segment_.shmid, IPC_RMID, nullptr);
  if (!attached) {
    // A server on another machine cannot see our memory: stop trying.
    sharedMemory_.usable = false;
    shmdt(segment_.shmaddr);
    image->data = nullptr;
    XDestroyImage(image);
    segment_ = {};
    return false;
  }
  segmentImage_ = image;
  lastSegmentRead_ = 0;
  return true;
}

void X11PicturePixmap::FreeSegment() {
  if (segmentImage_ == nullptr) return;
  {
    ErrorTrap trap;
    XShmDetach(display_, &segment_);
    XFlush(display_);
  }
  shmdt(segment_.shmaddr);
  segmentImage_->data = nullptr;  // not Xlib's to free
  XDestroyImage(segmentImage_);
  segmentImage_ = nullptr;
  segment_ = {};
}

void X11PicturePixmap::WaitForServerReads() {
  // XShmPutImage reads the segment when the server gets to the request:
  // writing before then would tear the last picture.
  if (lastSegmentRead_ != 0 && LastKnownRequestProcessed(display_) < lastSegmentRead_) XSync(display_, False);
}

void X11PicturePixmap::Put(const uint8_t* pixels, int stride, std::span<const ScreenRect> rects) {
  if (pixmap_ == 0 || rects.empty()) return;
  if (FitSegment()) {
    WaitForServerReads();
    const auto line = static_cast<size_t>(segmentImage_->bytes_per_line);
    for (const ScreenRect& r : rects) {
      const size_t offset = static_cast<size_t>(r.x) * 4;
      const size_t bytes = static_cast<size_t>(r.width) * 4;
      for (int y = r.y; y < r.y + r.height; ++y)
        std::memcpy(segmentImage_->data + static_cast<size_t>(y) * line + offset,
                    pixels + static_cast<size_t>(y) * static_cast<size_t>(stride) + offset, bytes);
    }
    for (const ScreenRect& r : rects)
      XShmPutImage(display_, pixmap_, gc_, segmentImage_, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.width),
                   static_cast<unsigned>(r.height), False);
    lastSegmentRead_ = NextRequest(display_) - 1;
    return;
  }
  XImage* image =
      XCreateImage(display_, visual_, 32, ZPixmap, 0, const_cast<char*>(reinterpret_cast<const char*>(pixels)),
                   static_cast<unsigned>(width_), static_cast<unsigned>(height_), 32, stride);
  if (image == nullptr) return;
  // The pixels are native-endian words; Xlib swaps them if the server differs.
  image->byte_order = kNativeByteOrder;
  for (const ScreenRect& r : rects)
    XPutImage(display_, pixmap_, gc_, image, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.width),
              static_cast<unsigned>(r.height));
  image->data = nullptr;  // not ours to free
  XDestroyImage(image);
}

}  // namespace platform
