/*
 * Counts the pixels that open popups hold across the process, with a tighter limit for image
 * popups. Take reserves a Share, Share::Resize changes it by the difference and Share::Release
 * returns it; each check and add happen in one step under the budget's mutex.
 */
#include "display/windows/popup_pixel_budget.h"

#include <algorithm>
#include <utility>

#include "core/log.h"

namespace {

// A negative side counts as zero, and the product is taken in 64 bits so that a large size cannot
// overflow int.
int64_t PixelsOf(wxSize size) { return int64_t{std::max(size.x, 0)} * std::max(size.y, 0); }

}  // namespace

PopupPixelBudget& PopupPixelBudget::Process() {
  // Never destroyed: a popup may give its share back at exit.
  static PopupPixelBudget* budget = new PopupPixelBudget();
  return *budget;
}

bool PopupPixelBudget::Take(Kind kind, wxSize size, Share& share) {
  // A share that already holds pixels gives them back first, so retaking it never counts the old
  // size twice.
  share.Release();
  const int64_t pixels = PixelsOf(size);
  std::lock_guard<std::mutex> lock(lock_);
  if (!Fits(kind, pixels, size)) return false;
  Add(kind, pixels);
  share.budget_ = this;
  share.kind_ = kind;
  share.pixels_ = pixels;
  return true;
}

bool PopupPixelBudget::Fits(Kind kind, int64_t more, wxSize size) {
  const bool image = kind == Kind::kImage;
  // One flag per kind logs only the first refusal of a run; the next fit clears it.
  bool& refusing = refusing_[image ? 1 : 0];
  const bool imagesFit = !image || images_ + more <= kImagePixels;
  // A shrink or no change always fits, even past a limit, and leaves the refusal flag as it is.
  if (more <= 0) return true;
  if (imagesFit && all_ + more <= kAllPixels) {
    refusing = false;
    return true;
  }
  if (!refusing) {
    refusing = true;
    LogFormatted("WindowCover", "Popup refused: %d x %d pixels beside the open %spopups pass the covers' %lld pixels",
                 size.x, size.y, imagesFit ? "" : "image ",
                 static_cast<long long>(imagesFit ? kAllPixels : kImagePixels));
  }
  return false;
}

void PopupPixelBudget::Add(Kind kind, int64_t pixels) {
  all_ += pixels;
  if (kind == Kind::kImage) images_ += pixels;
}

int64_t PopupPixelBudget::Used() const {
  std::lock_guard<std::mutex> lock(lock_);
  return all_;
}

int64_t PopupPixelBudget::UsedByImages() const {
  std::lock_guard<std::mutex> lock(lock_);
  return images_;
}

PopupPixelBudget::Share::Share(Share&& other) noexcept
    : budget_(std::exchange(other.budget_, nullptr)), kind_(other.kind_), pixels_(std::exchange(other.pixels_, 0)) {}

PopupPixelBudget::Share& PopupPixelBudget::Share::operator=(Share&& other) noexcept {
  if (this != &other) {
    Release();
    budget_ = std::exchange(other.budget_, nullptr);
    kind_ = other.kind_;
    pixels_ = std::exchange(other.pixels_, 0);
  }
  return *this;
}

bool PopupPixelBudget::Share::Resize(wxSize size) {
  if (!budget_) return false;
  const int64_t pixels = PixelsOf(size);
  std::lock_guard<std::mutex> lock(budget_->lock_);
  // Only the difference is asked: 100x100 grown to 200x100 asks 10000 more pixels.
  if (!budget_->Fits(kind_, pixels - pixels_, size)) return false;
  budget_->Add(kind_, pixels - pixels_);
  pixels_ = pixels;
  return true;
}

void PopupPixelBudget::Share::Release() {
  if (!budget_) return;
  {
    std::lock_guard<std::mutex> lock(budget_->lock_);
    budget_->Add(kind_, -pixels_);
  }
  budget_ = nullptr;
  pixels_ = 0;
}
