#include "display/paint/gc_painter.h"

#include "display/paint/tinted_images.h"

#include "core/bitmap_manager.h"
#include "core/font_cache.h"

#include <cairo.h>

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>
#include <wx/settings.h>

namespace {

wxColour ColourOf(Argb c) { return wxColour(RedOf(c), GreenOf(c), BlueOf(c), AlphaOf(c)); }

}  // namespace

GcPainter::GcPainter(wxGraphicsContext* gc)
    : gc_(gc), cr_(gc ? static_cast<cairo_t*>(gc->GetNativeContext()) : nullptr) {
  ApplyFontOptions(false);
}

GcPainter::~GcPainter() = default;

wxFont GcPainter::FontFor(const FontSpec& font) {
  if (font.systemGui) return wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  return FontCache::Instance().GetFont(font.pointSize, font.family, font.style, font.weight, font.underlined,
                                       font.face);
}

void GcPainter::ApplyFontOptions(bool subpixel) {
  if (!cr_) return;
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  cairo_font_options_set_antialias(options, subpixel ? CAIRO_ANTIALIAS_SUBPIXEL : CAIRO_ANTIALIAS_GRAY);
  if (subpixel) cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_RGB);
  cairo_set_font_options(cr_, options);
  cairo_font_options_destroy(options);
}

void GcPainter::SetFont(const FontSpec& font, Argb colour) {
  if (!gc_) return;
  gc_->SetFont(FontFor(font), ColourOf(colour));
  fontSet_ = true;
}

void GcPainter::ResetFont() {
  if (!gc_) return;
  gc_->SetFont(wxNullGraphicsFont);
  fontSet_ = false;
}

void GcPainter::GetTextExtent(const wxString& text, double* width, double* height) {
  *width = *height = 0;
  if (!gc_ || !fontSet_ || text.empty()) return;
  gc_->GetTextExtent(text, width, height);
}

void GcPainter::DrawText(const wxString& text, double x, double y) {
  if (!gc_ || !fontSet_ || text.empty()) return;
  gc_->DrawText(text, x, y);
}

void GcPainter::SetTextHint(TextHint hint, bool opaqueBackground) {
  ApplyFontOptions(hint == TextHint::ClearType && opaqueBackground);
}

void GcPainter::SetPen(Argb colour, int width) {
  if (gc_) gc_->SetPen(wxPen(ColourOf(colour), width, wxPENSTYLE_SOLID));
}

void GcPainter::ResetPen() {
  if (gc_) gc_->SetPen(wxNullPen);
}

void GcPainter::SetBrush(Argb colour) {
  if (gc_) gc_->SetBrush(wxBrush(ColourOf(colour), wxBRUSHSTYLE_SOLID));
}

void GcPainter::ResetBrush() {
  if (gc_) gc_->SetBrush(wxNullBrush);
}

void GcPainter::DrawRectangle(double x, double y, double width, double height) {
  if (gc_) gc_->DrawRectangle(x, y, width, height);
}

void GcPainter::DrawRoundedRectangle(double x, double y, double width, double height, double radius) {
  if (gc_) gc_->DrawRoundedRectangle(x, y, width, height, radius);
}

void GcPainter::DrawLine(double x1, double y1, double x2, double y2) {
  if (gc_) gc_->StrokeLine(x1, y1, x2, y2);
}

bool GcPainter::ImageSize(const wxString& name, double dpi, int* width, int* height) {
  *width = *height = 0;
  ImageSpec spec;
  spec.imageName = name;
  spec.dpi = dpi;
  const BitmapManager::ScaledImage image = BitmapManager::Instance().GetForSpec(spec);
  if (!image.bitmap.IsOk() || image.dpi <= 0) return false;
  *width = int(image.bitmap.GetWidth() / image.dpi);
  *height = int(image.bitmap.GetHeight() / image.dpi);
  return true;
}

void GcPainter::DrawImage(const wxString& name, double dpi, double x, double y) {
  if (!gc_) return;
  ImageSpec spec;
  spec.imageName = name;
  spec.dpi = dpi;
  const BitmapManager::ScaledImage image = BitmapManager::Instance().GetForSpec(spec);
  if (!image.bitmap.IsOk()) return;
  gc_->DrawBitmap(image.bitmap, x, y, image.bitmap.GetWidth(), image.bitmap.GetHeight());
}

void GcPainter::DrawTintedImage(const wxString& name, OptionalArgb tint, std::uint8_t alpha, double x, double y,
                                double width, double height) {
  if (!gc_) return;
  wxImage image = TintedImage(name, tint).Copy();
  if (!image.IsOk()) return;
  ScaleImageAlpha(image, alpha);
  gc_->DrawBitmap(wxBitmap(image), x, y, width, height);
}

void GcPainter::PushState() {
  if (gc_) gc_->PushState();
}

void GcPainter::PopState() {
  if (gc_) gc_->PopState();
}

void GcPainter::Translate(double dx, double dy) {
  if (gc_) gc_->Translate(dx, dy);
}
