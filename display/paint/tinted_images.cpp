/*
 * Keeps tinted copies of named images in one process-wide map keyed by name and tint. On a miss,
 * TintedImage takes the bitmap from BitmapManager, converts it to an image, tints it with
 * TintImage and keeps the result. The map is bounded by emptying it whole, not by dropping its
 * oldest entry.
 */
#include "display/paint/tinted_images.h"

#include <algorithm>
#include <map>
#include <utility>

#include "core/bitmap_manager.h"

namespace {

// More tints than this means the tracker invents colours; starting over keeps
// memory bounded at the price of re-tinting a few icons.
constexpr size_t kMaxKept = 64;

using Key = std::pair<wxString, std::int64_t>;  // name, tint (-1 for none)

std::map<Key, wxImage>& Kept() {
  static std::map<Key, wxImage> kept;
  return kept;
}

// Example: value 255 under tint 128 gives (1 + 0.1) * 128 = 140.8, stored as 140; value 0 under
// tint 200 gives 20; value 255 under tint 255 gives 280.5, held at 255.
unsigned char TintChannel(unsigned char value, unsigned char tint) {
  const double tinted = (value / 255.0 + 0.1) * tint;
  return static_cast<unsigned char>(std::min(255.0, tinted));
}

}  // namespace

void TintImage(wxImage& image, Argb tint) {
  if (!image.IsOk()) return;
  unsigned char* rgb = image.GetData();
  const long pixels = long(image.GetWidth()) * image.GetHeight();
  for (long i = 0; i < pixels; ++i, rgb += 3) {
    rgb[0] = TintChannel(rgb[0], RedOf(tint));
    rgb[1] = TintChannel(rgb[1], GreenOf(tint));
    rgb[2] = TintChannel(rgb[2], BlueOf(tint));
  }
}

void ScaleImageAlpha(wxImage& image, std::uint8_t alpha) {
  if (!image.IsOk()) return;
  if (!image.HasAlpha()) image.InitAlpha();
  unsigned char* a = image.GetAlpha();
  const long pixels = long(image.GetWidth()) * image.GetHeight();
  // The product fits an int (at most 255 * 255); for example, alpha 200 scaled by 128 becomes
  // 25600 / 255 = 100.
  for (long i = 0; i < pixels; ++i) a[i] = static_cast<unsigned char>(a[i] * alpha / 255);
}

wxImage TintedImage(const wxString& name, OptionalArgb tint) {
  // Only the low 24 bits of the tint form the key, so tints differing only in the top byte share a
  // copy; the masked value is never negative, so -1 cannot match a tint.
  const Key key(name, tint ? std::int64_t(*tint & 0x00FFFFFFu) : -1);
  auto& kept = Kept();
  if (auto it = kept.find(key); it != kept.end()) return it->second;
  const wxBitmap bitmap = BitmapManager::Instance().Get(name);
  // A failed fetch is not kept, so each later request for the same name asks BitmapManager again.
  if (!bitmap.IsOk()) return wxImage();
  wxImage image = bitmap.ConvertToImage();
  if (tint) TintImage(image, *tint);
  // Reaching 64 copies empties the map before the new one goes in, so every earlier tint is made
  // again when next asked for.
  if (kept.size() >= kMaxKept) kept.clear();
  kept.emplace(key, image);
  return image;
}

int TintedImageCount() { return int(Kept().size()); }

void ClearTintedImages() { Kept().clear(); }
