#include "display/paint/gc_painter.h"

#include "display/paint/tinted_images.h"

#include "core/bitmap_manager.h"
#include "core/font_cache.h"

#include <cairo.h>

#include <algorithm>

#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/pen.h>
#include <wx/settings.h>

namespace {

wxColour ColourOf(Argb c) { return wxColour(RedOf(c), GreenOf(c), BlueOf(c), AlphaOf(c)); }

// A wx image (RGB with an optional alpha plane) as premultiplied ARGB.
PixelImage PixelImageFromImage(const wxImage& image) {
  PixelImage out;
  if (!image.IsOk()) return out;
  out.width = image.GetWidth();
  out.height = image.GetHeight();
  out.pixels.resize(std::size_t(out.width) * std::size_t(out.height));
  const unsigned char* rgb = image.GetData();
  const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
  for (std::size_t i = 0; i < out.pixels.size(); ++i) {
    const unsigned a = alpha ? alpha[i] : 255;
    const auto pre = [a](unsigned c) { return (c * a + 127) / 255; };
    out.pixels[i] = (a << 24) | (pre(rgb[3 * i]) << 16) | (pre(rgb[3 * i + 1]) << 8) | pre(rgb[3 * i + 2]);
  }
  return out;
}

thread_local std::uint64_t gLayoutsMade = 0;

}  // namespace

std::uint64_t GcPainter::LayoutsMade() { return gLayoutsMade; }

GcPainter::GcPainter(wxGraphicsContext* gc)
    : gc_(gc), cr_(gc ? static_cast<cairo_t*>(gc->GetNativeContext()) : nullptr) {
  ApplyFontOptions(false);
}

GcPainter::~GcPainter() = default;

wxFont GcPainter::FontFor(const FontSpec& font) {
  if (font.systemGui) {
    // The system's face; a request may still set its size and weight.
    wxFont gui = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    if (font.pointSize > 0) gui.SetPointSize(font.pointSize);
    if (font.weight != wxFONTWEIGHT_NORMAL)
      gui.SetNumericWeight(wxFont::ConvertFromLegacyWeightIfNecessary(font.weight));
    return gui;
  }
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
  ++gLayoutsMade;
  gc_->GetTextExtent(text, width, height);
}

void GcPainter::DrawText(const wxString& text, double x, double y) {
  if (!gc_ || !fontSet_ || text.empty()) return;
  ++gLayoutsMade;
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

void GcPainter::DrawImagePart(const wxString& name, int sx, int sy, int sw, int sh, double x, double y, double width,
                              double height) {
  if (!cr_ || sw <= 0 || sh <= 0 || width <= 0 || height <= 0) return;
  const wxBitmap bitmap = BitmapManager::Instance().Get(name);
  if (!bitmap.IsOk()) return;
  const wxRect part = wxRect(sx, sy, sw, sh).Intersect(wxRect(0, 0, bitmap.GetWidth(), bitmap.GetHeight()));
  if (part.IsEmpty()) return;
  const PixelImage pixels = PixelImageFromImage(bitmap.GetSubBitmap(part).ConvertToImage());
  DrawPixels(pixels, x, y, width * part.width / sw, height * part.height / sh);
}

void GcPainter::DrawPixels(const PixelImage& image, double x, double y, double width, double height) {
  if (!cr_ || image.IsEmpty() || width <= 0 || height <= 0) return;
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(image.pixels.data())), CAIRO_FORMAT_ARGB32,
      image.width, image.height, image.width * 4);
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    cairo_save(cr_);
    cairo_translate(cr_, x, y);
    cairo_scale(cr_, width / image.width, height / image.height);
    cairo_set_source_surface(cr_, surface, 0, 0);
    // Whole-pixel copies stay exact; stretched ones are smoothed.
    const bool exact = width == image.width && height == image.height;
    cairo_pattern_set_filter(cairo_get_source(cr_), exact ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    cairo_rectangle(cr_, 0, 0, image.width, image.height);
    cairo_fill(cr_);
    cairo_restore(cr_);
  }
  cairo_surface_destroy(surface);
}

void GcPainter::BeginLayer(double opacity) {
  if (gc_) gc_->BeginLayer(std::clamp(opacity, 0.0, 1.0));
}

void GcPainter::EndLayer() {
  if (gc_) gc_->EndLayer();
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
