/*
 * Sends the reserved rectangles of a picture into a window by one of three paths: read in place
 * when the whole picture lies in picture memory, copied packed into the display's shared ring, or
 * with XPutImage over the connection. Reserve records the picture and chooses memory before the
 * push's requests are made; Put tries the paths in that order and then clears the reservation. The
 * graphics context is made at the first Put and freed by Drop.
 */
#include "platform/x11_picture_put.h"

#include <X11/extensions/XShm.h>

#include <cstring>

#include "platform/x11_error_trap.h"

namespace platform {

namespace {

// Bytes the rectangles take packed, 4 per pixel: 10x20 and 5x5 give 800 + 100 = 900.
size_t PixelBytes(std::span<const ScreenRect> rects) {
  size_t bytes = 0;
  for (const ScreenRect& r : rects) bytes += static_cast<size_t>(r.width) * static_cast<size_t>(r.height) * 4;
  return bytes;
}

}  // namespace

X11PicturePut::X11PicturePut(Display* display, Visual* visual, X11SharedMemory& sharedMemory)
    : display_(display), visual_(visual), sharedMemory_(sharedMemory) {}

X11PicturePut::~X11PicturePut() { Drop(); }

void X11PicturePut::Drop() {
  if (gc_ == nullptr) return;
  ErrorTrap trap;
  XFreeGC(display_, gc_);
  gc_ = nullptr;
  XFlush(display_);
}

void X11PicturePut::Reserve(const uint8_t* pixels, int width, int height, int stride,
                            std::span<const ScreenRect> rects) {
  pixels_ = pixels;
  width_ = width;
  height_ = height;
  stride_ = stride;
  rects_ = rects;
  room_ = nullptr;
  // In place only when all stride * height bytes from `pixels` lie in one picture memory; with
  // stride 400 and height 100, 40000 bytes must fit.
  inPlace_ = sharedMemory_.Holding(pixels, static_cast<size_t>(stride) * static_cast<size_t>(height));
  // Room may still be null (no shared memory), which leaves the connection path.
  if (inPlace_ == nullptr && !rects.empty()) room_ = sharedMemory_.Reserve(display_, PixelBytes(rects));
}

void X11PicturePut::Put(Window window) {
  if (pixels_ == nullptr || rects_.empty()) return;
  if (gc_ == nullptr) gc_ = XCreateGC(display_, window, 0, nullptr);
  // A shared path whose image cannot be made falls through to the next.
  if (!(inPlace_ && PutInPlace(window)) && !(room_ && PutShared(window))) PutOverConnection(window);
  // One Put per reservation.
  pixels_ = nullptr;
  rects_ = {};
  room_ = nullptr;
  inPlace_ = nullptr;
}

bool X11PicturePut::PutInPlace(Window window) {
  // One image of the picture's rows; each rectangle is read where it lies.
  XImage* image =
      XShmCreateImage(display_, visual_, 32, ZPixmap, const_cast<char*>(reinterpret_cast<const char*>(pixels_)),
                      inPlace_->segment(), static_cast<unsigned>(stride_ / 4), static_cast<unsigned>(height_));
  if (image == nullptr) return false;
  for (size_t i = 0; i < rects_.size(); ++i) {
    const ScreenRect& r = rects_[i];
    // The last asks the server to say when it has read the pixels.
    XShmPutImage(display_, window, gc_, image, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.width),
                 static_cast<unsigned>(r.height), i + 1 == rects_.size() ? True : False);
  }
  image->data = nullptr;  // the memory's, not Xlib's to free
  XDestroyImage(image);
  // WaitForReads waits until the server has processed this serial before the memory is drawn over.
  inPlace_->MarkRead(NextRequest(display_) - 1);
  return true;
}

bool X11PicturePut::PutShared(Window window) {
  XShmSegmentInfo* segment = sharedMemory_.segment();
  uint8_t* room = room_;
  for (const ScreenRect& r : rects_) {
    // Each rectangle travels as a picture of its own size, packed behind
    // the last one.
    const size_t line = static_cast<size_t>(r.width) * 4;
    for (int y = 0; y < r.height; ++y)
      std::memcpy(room + static_cast<size_t>(y) * line,
                  pixels_ + static_cast<size_t>(r.y + y) * static_cast<size_t>(stride_) + static_cast<size_t>(r.x) * 4,
                  line);
    XImage* image = XShmCreateImage(display_, visual_, 32, ZPixmap, reinterpret_cast<char*>(room), segment,
                                    static_cast<unsigned>(r.width), static_cast<unsigned>(r.height));
    if (image == nullptr) return false;
    XShmPutImage(display_, window, gc_, image, 0, 0, r.x, r.y, static_cast<unsigned>(r.width),
                 static_cast<unsigned>(r.height), False);
    image->data = nullptr;  // the segment's, not Xlib's to free
    XDestroyImage(image);
    room += static_cast<size_t>(r.height) * line;
  }
  // A later wrap of the ring waits for this request before overwriting.
  sharedMemory_.MarkRead(display_);
  return true;
}

void X11PicturePut::PutOverConnection(Window window) {
  XImage* image =
      XCreateImage(display_, visual_, 32, ZPixmap, 0, const_cast<char*>(reinterpret_cast<const char*>(pixels_)),
                   static_cast<unsigned>(width_), static_cast<unsigned>(height_), 32, stride_);
  if (image == nullptr) return;
  // The pixels are native-endian words; Xlib swaps them if the server differs.
  image->byte_order = kNativeImageByteOrder;
  for (const ScreenRect& r : rects_)
    XPutImage(display_, window, gc_, image, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.width),
              static_cast<unsigned>(r.height));
  image->data = nullptr;  // not ours to free
  XDestroyImage(image);
}

}  // namespace platform
