#include "core/image_ops.h"

#include <algorithm>

void FadeImageAlpha(wxImage& image, double factor) {
  if (!image.IsOk()) return;
  if (!image.HasAlpha()) image.InitAlpha();
  factor = std::clamp(factor, 0.0, 1.0);
  unsigned char* alpha = image.GetAlpha();
  const size_t count = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
  for (size_t i = 0; i < count; ++i) {
    if (alpha[i] != 0) alpha[i] = static_cast<unsigned char>(alpha[i] * factor);
  }
}

namespace {

// One channel of "source over destination" with straight (not premultiplied)
// alpha; outAlpha is the blended alpha, never zero here.
unsigned char BlendOver(int source, int sourceAlpha, int target, int targetAlpha, int outAlpha) {
  const int weighted = source * sourceAlpha * 255 + target * targetAlpha * (255 - sourceAlpha);
  return static_cast<unsigned char>(std::min(255, (weighted + outAlpha * 255 / 2) / (outAlpha * 255)));
}

}  // namespace

void OverlayCheckMark(wxImage& target, const wxImage& mark) {
  if (!target.IsOk() || !mark.IsOk()) return;
  if (!target.HasAlpha()) target.InitAlpha();
  // A mark without alpha may still have a mask: its masked pixels must not
  // cover the image.
  wxImage source = mark;
  if (!source.HasAlpha()) {
    source = mark.Copy();
    source.InitAlpha();
  }
  const int width = std::min(source.GetWidth(), target.GetWidth());
  const int height = std::min(source.GetHeight(), target.GetHeight());
  // Bottom rows of the mark onto the bottom rows of the target.
  const int markTop = source.GetHeight() - height;
  const int targetTop = target.GetHeight() - height;
  for (int row = 0; row < height; ++row) {
    for (int col = 0; col < width; ++col) {
      const int mx = col, my = markTop + row;
      const int tx = col, ty = targetTop + row;
      const int markAlpha = source.GetAlpha(mx, my);
      if (markAlpha == 0) continue;
      const int targetAlpha = target.GetAlpha(tx, ty);
      // The image's own coverage shows through wherever the mark is not opaque.
      const int outAlpha = markAlpha + (targetAlpha * (255 - markAlpha) + 127) / 255;
      target.SetRGB(tx, ty, BlendOver(source.GetRed(mx, my), markAlpha, target.GetRed(tx, ty), targetAlpha, outAlpha),
                    BlendOver(source.GetGreen(mx, my), markAlpha, target.GetGreen(tx, ty), targetAlpha, outAlpha),
                    BlendOver(source.GetBlue(mx, my), markAlpha, target.GetBlue(tx, ty), targetAlpha, outAlpha));
      target.SetAlpha(tx, ty, static_cast<unsigned char>(outAlpha));
    }
  }
}
