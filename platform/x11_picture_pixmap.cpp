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
// The least segment made: a few small pushes fit in it without a wrap.
constexpr size_t kMinimumSegment = 256 * 1024;

}  // namespace

bool X11SharedMemoryOffered(Display* display) {
  // The segment is filled with native-endian words and handed over as is.
  return XShmQueryExtension(display) && ImageByteOrder(display) == kNativeByteOrder;
}

X11SharedMemory::~X11SharedMemory() { Free(); }

namespace {

// The ring for pushes of up to `bytes`.
size_t RingBytes(size_t bytes) { return std::bit_ceil(std::max(bytes, kMinimumSegment)); }

}  // namespace

bool X11SharedMemory::Grow(size_t bytes) {
  Free();
  const size_t capacity = RingBytes(bytes);
  XShmSegmentInfo segment{};
  segment.shmid = shmget(IPC_PRIVATE, capacity, IPC_CREAT | 0600);
  // Out of segments or over the system's limits: this picture goes by the
  // connection, the next tries again.
  if (segment.shmid < 0) return false;
  segment.shmaddr = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
  if (segment.shmaddr == reinterpret_cast<char*>(-1)) {
    shmctl(segment.shmid, IPC_RMID, nullptr);
    return false;
  }
  segment.readOnly = True;
  bool attached;
  {
    ErrorTrap trap;
    XShmAttach(display_, &segment);
    attached = trap.Ok();  // waits, so the server has attached before the id goes
  }
  // Gone with the last detach, even if the program is killed.
  shmctl(segment.shmid, IPC_RMID, nullptr);
  if (!attached) {
    // A server on another machine cannot see our memory: stop trying.
    usable = false;
    shmdt(segment.shmaddr);
    return false;
  }
  segment_ = segment;
  capacity_ = capacity;
  next_ = 0;
  lastSegmentRead_ = 0;
  return true;
}

void X11SharedMemory::Free() {
  if (capacity_ == 0) return;
  {
    ErrorTrap trap;
    XShmDetach(display_, &segment_);
    XFlush(display_);
  }
  shmdt(segment_.shmaddr);
  segment_ = {};
  capacity_ = 0;
  next_ = 0;
}

void X11SharedMemory::WaitForServerReads() {
  // XShmPutImage reads the segment when the server gets to the request:
  // writing before then would tear the last picture.
  if (lastSegmentRead_ != 0 && LastKnownRequestProcessed(display_) < lastSegmentRead_) XSync(display_, False);
}

uint8_t* X11SharedMemory::Reserve(Display* display, size_t bytes) {
  if (!usable) return nullptr;
  if (display_ != display) {
    Free();
    display_ = display;
  }
  if (bytes > capacity_) {
    // Nothing may still read the segment that goes.
    if (capacity_) WaitForServerReads();
    if (!Grow(bytes)) return nullptr;
  }
  if (next_ + bytes > capacity_) {
    WaitForServerReads();
    next_ = 0;
  }
  uint8_t* room = reinterpret_cast<uint8_t*>(segment_.shmaddr) + next_;
  // Rows stay word aligned for the server.
  next_ += (bytes + 63) & ~size_t{63};
  return room;
}

void X11SharedMemory::Trim(size_t largestPicture) {
  if (capacity_ <= RingBytes(largestPicture)) return;
  // Nothing may still read the segment that goes.
  WaitForServerReads();
  Free();
}

void X11SharedMemory::MarkRead(Display* display) { lastSegmentRead_ = NextRequest(display) - 1; }

X11PicturePixmap::X11PicturePixmap(Display* display, Visual* visual, X11SharedMemory& sharedMemory)
    : display_(display), visual_(visual), sharedMemory_(sharedMemory) {}

X11PicturePixmap::~X11PicturePixmap() { Drop(); }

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

namespace {

size_t PixelBytes(std::span<const ScreenRect> rects) {
  size_t bytes = 0;
  for (const ScreenRect& r : rects) bytes += static_cast<size_t>(r.width) * static_cast<size_t>(r.height) * 4;
  return bytes;
}

}  // namespace

void X11PicturePixmap::Reserve(std::span<const ScreenRect> rects) {
  room_ = rects.empty() ? nullptr : sharedMemory_.Reserve(display_, PixelBytes(rects));
}

bool X11PicturePixmap::PutShared(uint8_t* room, const uint8_t* pixels, int stride, std::span<const ScreenRect> rects) {
  XShmSegmentInfo* segment = sharedMemory_.segment();
  for (const ScreenRect& r : rects) {
    // Each rectangle travels as a picture of its own size, packed behind
    // the last one.
    const size_t line = static_cast<size_t>(r.width) * 4;
    for (int y = 0; y < r.height; ++y)
      std::memcpy(room + static_cast<size_t>(y) * line,
                  pixels + static_cast<size_t>(r.y + y) * static_cast<size_t>(stride) + static_cast<size_t>(r.x) * 4,
                  line);
    XImage* image = XShmCreateImage(display_, visual_, 32, ZPixmap, reinterpret_cast<char*>(room), segment,
                                    static_cast<unsigned>(r.width), static_cast<unsigned>(r.height));
    if (image == nullptr) return false;
    XShmPutImage(display_, pixmap_, gc_, image, 0, 0, r.x, r.y, static_cast<unsigned>(r.width),
                 static_cast<unsigned>(r.height), False);
    image->data = nullptr;  // the segment's, not Xlib's to free
    XDestroyImage(image);
    room += static_cast<size_t>(r.height) * line;
  }
  sharedMemory_.MarkRead(display_);
  return true;
}

void X11PicturePixmap::Put(const uint8_t* pixels, int stride, std::span<const ScreenRect> rects) {
  uint8_t* const room = room_;
  room_ = nullptr;  // one Put per reservation
  if (pixmap_ == 0 || rects.empty()) return;
  if (room && PutShared(room, pixels, stride, rects)) return;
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
