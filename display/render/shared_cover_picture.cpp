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
  viewSize_ = wxSize();
}

void SharedCoverPicture::DropPixels() {
  DropView();
  ownPixels_.reset();
  pictureMemory_.reset();
  pixels_ = nullptr;
  bytes_ = 0;
}

cairo_surface_t* SharedCoverPicture::View(wxSize size, bool* clear, platform::OwnWindow* window) {
  const size_t needed = PictureBytes(size);
  if (needed == 0) return nullptr;
  if (needed > bytes_) {
    // Grown at once to the largest claim: the covers drawing next need it too.
    const size_t bytes = std::max(needed, BytesClaimed());
    DropPixels();
    // Zeroed by the system, page by page as they are first touched.
    if (window) pictureMemory_ = window->NewPictureMemory(bytes);
    if (pictureMemory_) {
      pixels_ = pictureMemory_->data();
    } else {
      ownPixels_.reset(static_cast<uint8_t*>(std::calloc(bytes, 1)));
      pixels_ = ownPixels_.get();
    }
    if (!pixels_) return nullptr;
    bytes_ = bytes;
    clear_ = true;
  }
  if (clear) *clear = clear_;
  clear_ = false;
  if (view_ && viewSize_ == size) return view_;
  DropView();
  cairo_surface_t* view = cairo_image_surface_create_for_data(
      pixels_, CAIRO_FORMAT_ARGB32, size.x, size.y, cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, size.x));
  if (cairo_surface_status(view) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(view);
    return nullptr;
  }
  view_ = view;
  viewSize_ = size;
  return view_;
}

void SharedCoverPicture::WaitForReads() {
  if (pictureMemory_) pictureMemory_->WaitForReads();
}

void SharedCoverPicture::Trim() {
  const size_t needed = BytesClaimed();
  if (bytes_ == 0 || bytes_ - std::min(bytes_, needed) <= needed / 4) return;
  DropPixels();
  // The covers drawing next make it again, of the size they need.
}
