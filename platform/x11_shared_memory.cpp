#include "platform/x11_shared_memory.h"

#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>

#include "platform/x11_error_trap.h"

namespace platform {

namespace {

// The least segment made: a few small pushes fit in it without a wrap.
constexpr size_t kMinimumSegment = 256 * 1024;
// A wait for the server's word that it read a push looks at the connection
// this often, and after this long waits for the server to answer (XSync).
constexpr int kPollMs = 5;
constexpr int kMostPolledMs = 100;

}  // namespace

bool X11SharedMemoryOffered(Display* display) {
  // The segment is filled with native-endian words and handed over as is.
  return XShmQueryExtension(display) && ImageByteOrder(display) == kNativeImageByteOrder;
}

X11SharedMemory::~X11SharedMemory() {
  Free();
  while (!pictures_.empty()) pictures_.back()->Detach();
}

namespace {

// The ring for pushes of up to `bytes`.
size_t RingBytes(size_t bytes) { return std::bit_ceil(std::max(bytes, kMinimumSegment)); }

}  // namespace

bool X11SharedMemory::Attach(Display* display, size_t bytes, XShmSegmentInfo* segment) {
  *segment = {};
  segment->shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  // Out of segments or over the system's limits: this picture goes by the
  // connection, the next tries again.
  if (segment->shmid < 0) return false;
  segment->shmaddr = static_cast<char*>(shmat(segment->shmid, nullptr, 0));
  // Marked for removal before the server hears of it: gone with the last
  // detach, also when the program is killed while a stalled server has not
  // answered. Linux lets the server attach a marked segment while our own
  // attachment lives.
  shmctl(segment->shmid, IPC_RMID, nullptr);
  if (segment->shmaddr == reinterpret_cast<char*>(-1)) return false;
  segment->readOnly = True;
  bool attached;
  {
    ErrorTrap trap;
    XShmAttach(display, segment);
    attached = trap.Ok();
  }
  if (!attached) {
    // A server on another machine cannot see our memory: stop trying.
    usable = false;
    shmdt(segment->shmaddr);
    return false;
  }
  return true;
}

bool X11SharedMemory::Grow(size_t bytes) {
  Free();
  const size_t capacity = RingBytes(bytes);
  XShmSegmentInfo segment{};
  if (!Attach(display_, capacity, &segment)) return false;
  segment_ = segment;
  capacity_ = capacity;
  next_ = 0;
  lastSegmentRead_ = 0;
  return true;
}

std::unique_ptr<PictureMemory> X11SharedMemory::NewPictureMemory(Display* display, size_t bytes) {
  if (!usable || bytes == 0) return nullptr;
  XShmSegmentInfo segment{};
  if (!Attach(display, bytes, &segment)) return nullptr;
  return std::make_unique<X11PictureMemory>(*this, display, segment, bytes);
}

X11PictureMemory* X11SharedMemory::Holding(const uint8_t* pixels, size_t bytes) const {
  for (X11PictureMemory* memory : pictures_) {
    const uint8_t* start = memory->data();
    if (pixels >= start && bytes <= memory->bytes() && size_t(pixels - start) <= memory->bytes() - bytes) return memory;
  }
  return nullptr;
}

X11PictureMemory::X11PictureMemory(X11SharedMemory& owner, Display* display, const XShmSegmentInfo& segment,
                                   size_t bytes)
    : owner_(&owner),
      display_(display),
      segment_(segment),
      bytes_(bytes),
      completionEvent_(XShmGetEventBase(display) + ShmCompletion) {
  owner_->pictures_.push_back(this);
}

X11PictureMemory::~X11PictureMemory() {
  Detach();
  shmdt(segment_.shmaddr);
}

void X11PictureMemory::Detach() {
  if (!owner_) return;
  std::erase(owner_->pictures_, this);
  owner_ = nullptr;
  // After every push that reads it: the server lets go of the segment once
  // it has read them, and it goes with our own detach.
  ErrorTrap trap;
  XShmDetach(display_, &segment_);
  XFlush(display_);
}

void X11PictureMemory::WaitForReads() {
  if (!owner_) return;
  // The server says when it has read a push (a completion event; an error
  // instead when it failed): wait for that, not for the requests behind it.
  XEvent event;
  for (int waited = 0; LastKnownRequestProcessed(display_) < lastRead_; waited += kPollMs) {
    // Takes in what the connection holds, without waiting.
    while (XCheckTypedEvent(display_, completionEvent_, &event)) {
    }
    if (LastKnownRequestProcessed(display_) >= lastRead_) break;
    if (waited >= kMostPolledMs) {
      XSync(display_, False);
      break;
    }
    pollfd connection{ConnectionNumber(display_), POLLIN, 0};
    poll(&connection, 1, kPollMs);
  }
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
  // No window left that pushes through the ring: it goes whole.
  if (capacity_ == 0 || (largestPicture > 0 && capacity_ <= RingBytes(largestPicture))) return;
  // Nothing may still read the segment that goes.
  WaitForServerReads();
  Free();
}

void X11SharedMemory::MarkRead(Display* display) { lastSegmentRead_ = NextRequest(display) - 1; }

}  // namespace platform
