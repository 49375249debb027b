#pragma once
// A painter that draws nothing and writes down every call as one line of
// text, for tests of draw order, colours and hints without a display.
// Text extents are made up but stable: each character is half the point size
// wide, a line is the point size high.

#include "display/paint/item_painter.h"

#include <map>
#include <string>
#include <vector>

class RecordingPainter : public ItemPainter {
 public:
  void SetFont(const FontSpec& font, Argb colour) override;
  void ResetFont() override;
  void GetTextExtent(const wxString& text, double* width, double* height) override;
  void DrawText(const wxString& text, double x, double y) override;
  void SetTextHint(TextHint hint, bool opaqueBackground) override;
  void SetPen(Argb colour, int width) override;
  void ResetPen() override;
  void SetBrush(Argb colour) override;
  void ResetBrush() override;
  void DrawRectangle(double x, double y, double width, double height) override;
  void DrawRoundedRectangle(double x, double y, double width, double height, double radius) override;
  void DrawLine(double x1, double y1, double x2, double y2) override;
  bool ImageSize(const wxString& name, double dpi, int* width, int* height) override;
  void DrawImage(const wxString& name, double dpi, double x, double y) override;
  void DrawTintedImage(const wxString& name, OptionalArgb tint, std::uint8_t alpha, double x, double y, double width,
                       double height) override;
  void DrawImagePart(const wxString& name, int sx, int sy, int sw, int sh, double x, double y, double width,
                     double height) override;
  void DrawPixels(const PixelImage& image, double x, double y, double width, double height) override;
  void BeginLayer(double opacity) override;
  void EndLayer() override;
  void PushState() override;
  void PopState() override;
  void Translate(double dx, double dy) override;
  void Clip(double x, double y, double width, double height) override;

  // Images the fake "has", by name: pixel width and height.
  std::map<wxString, std::pair<int, int>> images;
  // Every call, e.g. "text 'abc' 1,1", "font Tahoma 8 w92 #ff000000", "hint 3".
  std::vector<std::string> calls;
  // Texts drawn, in order (handy for comparing with what was measured).
  std::vector<wxString> drawnTexts;
  std::vector<wxString> measuredTexts;
  // How many GetTextExtent calls were made.
  int extentCalls = 0;
  // Whether a font is set, and the current translation.
  bool fontSet = false;
  double originX = 0, originY = 0;

 private:
  FontSpec font_;
  std::vector<std::pair<double, double>> saved_;
};
