// The one picture every cover draws on (cover_renderer.h says why one is
// enough). Its memory is as large as the largest live cover's area, and each
// render views it in its own cover's shape, so a wide cover and a tall one
// cost the larger of their areas, not the largest width times the largest
// height. Each renderer claims its cover's size; when the largest cover goes
// or shrinks, the tick gives the memory beyond the largest claim back.
//
// The pixels lie in picture memory of the covers' window system when it has
// some (platform::PictureMemory: shared with the X server, which then reads
// a cover's push in place instead of a copy of it), else in memory of our
// own. The server reads a push after it returns: a render waits for it
// (WaitForReads) before it draws. So that the wait is for a push the server
// has long read, not for the last one, picture memory comes in two pictures
// that renders take in turn.
//
// The pixels are the GUI thread's; claims may be made and dropped on any
// thread (a renderer may be dropped on any thread) and take a lock of their
// own, the innermost.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include <wx/gdicmn.h>

#include "platform/window_system.h"

typedef struct _cairo_surface cairo_surface_t;

class SharedCoverPicture {
 public:
  SharedCoverPicture() = default;
  ~SharedCoverPicture();
  SharedCoverPicture(const SharedCoverPicture&) = delete;
  SharedCoverPicture& operator=(const SharedCoverPicture&) = delete;

  // The picture the covers of this process draw on.
  static SharedCoverPicture& Process();

  // `owner`'s cover is `size` now; Release when it has none (any thread).
  void Claim(const void* owner, wxSize size);
  void Release(const void* owner);

  // An ARGB32 picture of `size` (claimed before) over the shared pixels,
  // whose content is whatever the last cover left there; null when the
  // memory cannot be had. New memory is asked of `window` first. `clear`
  // says whether every pixel is transparent still (the memory was just made
  // and no cover drew yet): a render need not clear them, and the pages it
  // does not draw on are never touched. Valid until the next View or Trim.
  // GUI thread.
  cairo_surface_t* View(wxSize size, bool* clear = nullptr, platform::OwnWindow* window = nullptr);
  // Waits until the window system has read the pushes from the pixels:
  // before a render draws on them.
  void WaitForReads();
  // Gives back the memory beyond what the largest claim needs, once it is
  // more than a quarter of that (a table resized by a few pixels reuses
  // it). GUI thread: the render tick.
  void Trim();

  // Bytes of each picture of shared pixels (GUI thread).
  size_t Bytes() const { return bytes_; }

 private:
  // Bytes of an ARGB32 picture of the largest claim.
  size_t BytesClaimed() const;
  void DropView();

  mutable std::mutex claimsLock_;
  std::map<const void*, wxSize> claims_;

  void DropPixels();

  struct Free {
    void operator()(uint8_t* pixels) const;
  };
  struct Pixels {
    std::unique_ptr<uint8_t, Free> own;               // the pixels, when no picture memory
    std::unique_ptr<platform::PictureMemory> memory;  // or the window system's
    uint8_t* data = nullptr;
    bool clear = false;  // no cover drew on them since they were made
  };
  // Makes `pixels` of bytes_, asking `window` for picture memory first.
  static bool Make(Pixels& pixels, size_t bytes, platform::OwnWindow* window);

  Pixels pictures_[2];  // the second only with picture memory
  int current_ = 0;     // the one the last view shows
  size_t bytes_ = 0;
  cairo_surface_t* view_ = nullptr;
  uint8_t* viewData_ = nullptr;
  wxSize viewSize_;
};
