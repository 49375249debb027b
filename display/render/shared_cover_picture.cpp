#include "display/render/shared_cover_picture.h"

#include <algorithm>
#include <cstdlib>

#include <cairo.h>

namespace {

size_t PictureBytes(wxSize size) { return size_t(std::max(size.x, 0)) * size_t(std::max(size.y, 0)) * 4; }

}  // namespace

void SharedCoverPicture::Free::operator()(uint8_t* pixels) const { std::free(pixels); }

SharedCoverPicture::~SharedCoverPicture() { DropView(); }

SharedCoverPicture& SharedCoverPicture::Process() {
  // Never destroyed: a renderer may let go of its claim at exit.
  static SharedCoverPicture* picture = new SharedCoverPicture();
  return *picture;
}

void SharedCoverPicture::Claim(const void* owner, wxSize size) {
  std::lock_guard<std::mutex> lock(claimsLock_);
  claims_[owner] = size;
}

void SharedCoverPicture::Release(const void* owner) {
  std::lock_guard<std::mutex> lock(claimsLock_);
  claims_.erase(owner);
}

size_t SharedCoverPicture::BytesClaimed() const {
  std::lock_guard<std::mutex> lock(claimsLock_);
  size_t largest = 0;
  for (const auto& [owner, size] : claims_) largest = std::max(largest, PictureBytes(size));
  return largest;
}

void SharedCoverPicture::DropView() {
  if (view_) cairo_surface_destroy(view_);
  view_ = nullptr;
  viewData_ = nullptr;
  viewSize_ = wxSize();
}

void SharedCoverPicture::DropPixels() {
  DropView();
  for (Pixels& pixels : pictures_) pixels = Pixels();
  current_ = 0;
  bytes_ = 0;
}

bool SharedCoverPicture::Make(Pixels& pixels, size_t bytes, platform::OwnWindow* window) {
  // Zeroed by the system, page by page as they are first touched.
  pixels = Pixels();
  if (window) pixels.memory = window->NewPictureMemory(bytes);
  if (pixels.memory) {
    pixels.data = pixels.memory->data();
  } else {
    pixels.own.reset(static_cast<uint8_t*>(std::calloc(bytes, 1)));
    pixels.data = pixels.own.get();
  }
  pixels.clear = true;
  return pixels.data != nullptr;
}

cairo_surface_t* SharedCoverPicture::View(wxSize size, bool* clear, platform::OwnWindow* window) {
  const size_t needed = PictureBytes(size);
  if (needed == 0) return nullptr;
  if (needed > bytes_) {
    // Grown at once to the largest claim: the covers drawing next need it too.
    const size_t bytes = std::max(needed, BytesClaimed());
    DropPixels();
    if (!Make(pictures_[0], bytes, window)) return nullptr;
    bytes_ = bytes;
  } else if (pictures_[0].memory) {
    // The other picture: the server may still read the last render's push.
    const int other = 1 - current_;
    if (!pictures_[other].data) Make(pictures_[other], bytes_, window);
    if (pictures_[other].memory)
      current_ = other;
    else
      pictures_[other] = Pixels();  // none to be had: one picture
  }
  Pixels& pixels = pictures_[current_];
  if (clear) *clear = pixels.clear;
  pixels.clear = false;
  if (view_ && viewData_ == pixels.data && viewSize_ == size) return view_;
  DropView();
  cairo_surface_t* view = cairo_image_surface_create_for_data(
      pixels.data, CAIRO_FORMAT_ARGB32, size.x, size.y, cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, size.x));
  if (cairo_surface_status(view) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(view);
    return nullptr;
  }
  view_ = view;
  viewData_ = pixels.data;
  viewSize_ = size;
  return view_;
}

void SharedCoverPicture::WaitForReads() {
  if (pictures_[current_].memory) pictures_[current_].memory->WaitForReads();
}

void SharedCoverPicture::Trim() {
  const size_t needed = BytesClaimed();
  if (bytes_ == 0 || bytes_ - std::min(bytes_, needed) <= needed / 4) return;
  DropPixels();
  // The covers drawing next make it again, of the size they need.
}
