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

void OverlayCheckMark(wxImage& target, const wxImage& mark) {
  if (!target.IsOk() || !mark.IsOk()) return;
  if (!target.HasAlpha()) target.InitAlpha();
  const int width = std::min(mark.GetWidth(), target.GetWidth());
  const int height = std::min(mark.GetHeight(), target.GetHeight());
  // Bottom rows of the mark onto the bottom rows of the target.
  const int markTop = mark.GetHeight() - height;
  const int targetTop = target.GetHeight() - height;
  for (int row = 0; row < height; ++row) {
    for (int col = 0; col < width; ++col) {
      const int mx = col, my = markTop + row;
      const int tx = col, ty = targetTop + row;
      target.SetRGB(tx, ty, mark.GetRed(mx, my), mark.GetGreen(mx, my), mark.GetBlue(mx, my));
      target.SetAlpha(tx, ty, 255);
    }
  }
}
