/*
 * Records every painter call as one text line in `calls` and draws nothing. A few calls also keep
 * state that later calls read. SetFont and ResetFont decide whether GetTextExtent gives a made-up
 * size or zero. Translate moves an origin that PushState saves and PopState restores. ImageSize
 * answers from the `images` map the test fills in. Numbers and colours go through two formatters
 * so that the lines compare exactly.
 */
#include "display/paint/recording_painter.h"

#include <cstdio>

namespace {

// Zero-padded to eight hex digits, so 0xff000000 reads #ff000000 and 0x80 reads #00000080.
std::string Hex(Argb c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%08x", unsigned(c));
  return buf;
}

// %g drops trailing zeros and keeps six significant digits: 1.0 reads 1, 2.5 reads 2.5, 1234567
// reads 1.23457e+06.
std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

}  // namespace

// The font is kept for GetTextExtent; a system GUI font is logged as gui instead of its face.
void RecordingPainter::SetFont(const FontSpec& font, Argb colour) {
  font_ = font;
  fontSet = true;
  calls.push_back("font " + (font.systemGui ? std::string("gui") : font.face.ToStdString(wxConvUTF8)) + " " +
                  std::to_string(font.pointSize) + " w" + std::to_string(font.weight) + " " + Hex(colour));
}

void RecordingPainter::ResetFont() {
  fontSet = false;
  calls.push_back("font none");
}

// Counted and recorded even when no font is set.
void RecordingPainter::GetTextExtent(const wxString& text, double* width, double* height) {
  ++extentCalls;
  measuredTexts.push_back(text);
  // A system GUI font with no point size counts as 9 points. Example: 'abc' at 8 points measures
  // 12 x 8; with no font set it measures 0 x 0.
  const int size = font_.systemGui && font_.pointSize <= 0 ? 9 : font_.pointSize;
  *width = fontSet ? 0.5 * size * double(text.length()) : 0;
  *height = fontSet ? size : 0;
}

void RecordingPainter::DrawText(const wxString& text, double x, double y) {
  drawnTexts.push_back(text);
  calls.push_back("text '" + text.ToStdString(wxConvUTF8) + "' " + Num(x) + "," + Num(y));
}

void RecordingPainter::SetTextHint(TextHint hint, bool opaqueBackground) {
  calls.push_back("hint " + std::to_string(int(hint)) + (opaqueBackground ? " opaque" : ""));
}

void RecordingPainter::SetPen(Argb colour, int width) {
  calls.push_back("pen " + Hex(colour) + " " + std::to_string(width));
}

void RecordingPainter::ResetPen() { calls.push_back("pen none"); }

void RecordingPainter::SetBrush(Argb colour) { calls.push_back("brush " + Hex(colour)); }

void RecordingPainter::ResetBrush() { calls.push_back("brush none"); }

void RecordingPainter::DrawRectangle(double x, double y, double width, double height) {
  calls.push_back("rect " + Num(x) + "," + Num(y) + " " + Num(width) + "x" + Num(height));
}

void RecordingPainter::DrawRoundedRectangle(double x, double y, double width, double height, double radius) {
  calls.push_back("rounded " + Num(x) + "," + Num(y) + " " + Num(width) + "x" + Num(height) + " r" + Num(radius));
}

void RecordingPainter::DrawLine(double x1, double y1, double x2, double y2) {
  calls.push_back("line " + Num(x1) + "," + Num(y1) + " " + Num(x2) + "," + Num(y2));
}

bool RecordingPainter::ImageSize(const wxString& name, double dpi, int* width, int* height) {
  const auto it = images.find(name);
  // An unknown name gives false and 0 x 0, as the interface promises.
  if (it == images.end()) {
    *width = *height = 0;
    return false;
  }
  *width = int(it->second.first / dpi);
  *height = int(it->second.second / dpi);
  return true;
}

void RecordingPainter::DrawImage(const wxString& name, double dpi, double x, double y) {
  calls.push_back("image " + name.ToStdString(wxConvUTF8) + " dpi" + Num(dpi) + " " + Num(x) + "," + Num(y));
}

void RecordingPainter::DrawTintedImage(const wxString& name, OptionalArgb tint, std::uint8_t alpha, double x, double y,
                                       double width, double height) {
  // A missing tint is written as none.
  calls.push_back("tinted " + name.ToStdString(wxConvUTF8) + " " + (tint ? Hex(*tint) : std::string("none")) + " a" +
                  std::to_string(alpha) + " " + Num(x) + "," + Num(y) + " " + Num(width) + "x" + Num(height));
}

void RecordingPainter::DrawImagePart(const wxString& name, int sx, int sy, int sw, int sh, double x, double y,
                                     double width, double height) {
  calls.push_back("part " + name.ToStdString(wxConvUTF8) + " " + std::to_string(sx) + "," + std::to_string(sy) + " " +
                  std::to_string(sw) + "x" + std::to_string(sh) + " at " + Num(x) + "," + Num(y) + " " + Num(width) +
                  "x" + Num(height));
}

void RecordingPainter::DrawPixels(const PixelImage& image, double x, double y, double width, double height) {
  calls.push_back("pixels " + std::to_string(image.width) + "x" + std::to_string(image.height) + " at " + Num(x) + "," +
                  Num(y) + " " + Num(width) + "x" + Num(height));
}

void RecordingPainter::BeginLayer(double opacity) { calls.push_back("layer " + Num(opacity)); }

void RecordingPainter::EndLayer() { calls.push_back("layer end"); }

// Only the translation is saved; Clip is logged but not tracked.
void RecordingPainter::PushState() {
  saved_.emplace_back(originX, originY);
  calls.push_back("push");
}

void RecordingPainter::PopState() {
  // An unmatched pop leaves the origin alone yet is still logged.
  if (!saved_.empty()) {
    originX = saved_.back().first;
    originY = saved_.back().second;
    saved_.pop_back();
  }
  calls.push_back("pop");
}

// Translations add up: 2,3 then 1,1 leaves the origin at 3,4.
void RecordingPainter::Translate(double dx, double dy) {
  originX += dx;
  originY += dy;
  calls.push_back("translate " + Num(dx) + "," + Num(dy));
}

void RecordingPainter::Clip(double x, double y, double width, double height) {
  calls.push_back("clip " + Num(x) + "," + Num(y) + " " + Num(width) + "x" + Num(height));
}
