#pragma once

// Memory shared with the X server (MIT-SHM), through which the pictures of
// our windows reach it when the server runs on this machine and offers it:
// the display's one ring, and picture memory that pictures are drawn in and
// read from in place. x11_picture_put.h sends pictures through them. GUI
// thread only.

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/window_system.h"

namespace platform {

// Whether the server takes pictures through shared memory, and the one
// segment through which every window of the display sends its pixels. One
// per display, shared by its windows; turned off for good when the server
// refuses to attach a segment (a display on another machine).
//
// The segment is a ring as large as the biggest push seen (rounded up to a
// power of two): a push copies its rectangles, packed, behind the last one's,
// so its memory follows what is pushed, not the number or size of the
// windows. Only when the ring wraps does a push wait for the server to have
// read what the ring held (a whole cover's push, rare, may wait each time).
// When the largest window goes or its picture shrinks, the ring goes too
// (Trim) and the next push makes it of the size pushes need then.
//
// A picture drawn in picture memory of the display (X11PictureMemory: a
// segment of its own, which the covers draw on) needs no ring: it is read
// in place.
class X11PictureMemory;

class X11SharedMemory {
 public:
  X11SharedMemory() = default;
  ~X11SharedMemory();
  X11SharedMemory(const X11SharedMemory&) = delete;
  X11SharedMemory& operator=(const X11SharedMemory&) = delete;

  bool usable = false;

  // Room for `bytes` in the segment of `display`, free of pending server
  // reads, or nullptr when shared memory cannot be had (the push goes by the
  // connection). The caller holds no error trap.
  uint8_t* Reserve(Display* display, size_t bytes);
  // Notes that requests up to now read the segment.
  void MarkRead(Display* display);
  XShmSegmentInfo* segment() { return &segment_; }
  // Bytes of the segment (0 while there is none).
  size_t capacity() const { return capacity_; }
  // Frees the segment when it is larger than a push of `largestPicture`
  // bytes (the largest picture of a live window that goes through the ring)
  // needs, or no window needs it.
  void Trim(size_t largestPicture);
  // Detaches the segment; the display must still be open.
  void Free();

  // Picture memory of `bytes` on `display`, nullptr when shared memory
  // cannot be had.
  std::unique_ptr<PictureMemory> NewPictureMemory(Display* display, size_t bytes);
  // The picture memory that holds pixels [pixels, pixels + bytes), if any.
  X11PictureMemory* Holding(const uint8_t* pixels, size_t bytes) const;

 private:
  friend class X11PictureMemory;
  bool Grow(size_t bytes);
  void WaitForServerReads();
  // Attaches a new segment of `bytes` to the server; false (and shared
  // memory off for good when the server cannot attach it) when there is none.
  bool Attach(Display* display, size_t bytes, XShmSegmentInfo* segment);

  std::vector<X11PictureMemory*> pictures_;  // live picture memory of the display

  Display* display_ = nullptr;
  XShmSegmentInfo segment_{};
  size_t capacity_ = 0;
  size_t next_ = 0;                    // where the next push goes
  unsigned long lastSegmentRead_ = 0;  // serial of the last request that reads the segment
};

// The byte order of our pictures' words, as X names it.
inline constexpr int kNativeImageByteOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;

// True when the server offers MIT-SHM with the byte order of this machine.
bool X11SharedMemoryOffered(Display* display);

// A segment of its own that pictures are drawn in and read from in place: a
// push asks the server to say when it has read the pixels (a completion
// event), and WaitForReads takes in what it said, waiting for the server
// only when it has not read them yet. When the display's shared memory goes
// first, the memory stays, as plain memory pushes copy from.
class X11PictureMemory final : public PictureMemory {
 public:
  X11PictureMemory(X11SharedMemory& owner, Display* display, const XShmSegmentInfo& segment, size_t bytes);
  ~X11PictureMemory() override;
  X11PictureMemory(const X11PictureMemory&) = delete;
  X11PictureMemory& operator=(const X11PictureMemory&) = delete;

  uint8_t* data() override { return reinterpret_cast<uint8_t*>(segment_.shmaddr); }
  size_t bytes() const override { return bytes_; }
  void WaitForReads() override;

  XShmSegmentInfo* segment() { return &segment_; }
  // Requests up to `serial` read the memory; the last asked for a completion event.
  void MarkRead(unsigned long serial) { lastRead_ = serial; }
  // The display's shared memory goes: the server lets go of the segment.
  void Detach();

 private:
  X11SharedMemory* owner_;  // null once detached
  Display* display_;
  XShmSegmentInfo segment_;
  size_t bytes_;
  int completionEvent_;
  unsigned long lastRead_ = 0;  // serial of the last request that reads the memory
};

}  // namespace platform
