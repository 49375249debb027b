#include "display/paint/gc_painter.h"

#include "display/paint/cover_canvas.h"
#include "display/paint/shaped_texts.h"
#include "display/paint/tinted_images.h"

#include "core/bitmap_manager.h"
#include "core/font_cache.h"
#include "core/lru_cache.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <memory>
#include <tuple>

#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/fontutil.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/pen.h>
#include <wx/settings.h>
#include <wx/thread.h>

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

// Enough for every font and text colour a few tables show at once; what the
// tracker sends beyond it only costs a new object now and then. Never
// destroyed: the wx objects inside must not outlive the library at exit.
constexpr std::size_t kKeptFonts = 256;
LruCache<FontSpec, wxFont>& WxFonts() {
  assert(wxIsMainThread() && "fonts are made on the GUI thread only");
  static auto* cache = new LruCache<FontSpec, wxFont>(kKeptFonts);
  return *cache;
}
LruCache<std::pair<FontSpec, Argb>, wxGraphicsFont>& GraphicsFonts() {
  assert(wxIsMainThread() && "fonts are made on the GUI thread only");
  static auto* cache = new LruCache<std::pair<FontSpec, Argb>, wxGraphicsFont>(kKeptFonts);
  return *cache;
}

// Kept panel pictures: a size, its place within a pixel, pen and brush.
struct PanelKey {
  double width, height, radius, offsetX, offsetY;
  Argb pen;
  int penWidth;
  Argb brush;
  bool operator<(const PanelKey& o) const {
    return std::tie(width, height, radius, offsetX, offsetY, pen, penWidth, brush) <
           std::tie(o.width, o.height, o.radius, o.offsetX, o.offsetY, o.pen, o.penWidth, o.brush);
  }
  bool operator==(const PanelKey& o) const { return !(*this < o) && !(o < *this); }
};
struct SurfaceRelease {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceRelease>;
// Enough for the panels of a few crowded tables (about 70 KB each).
constexpr std::size_t kKeptPanels = 128;
constexpr std::size_t kKeptPanelBytes = std::size_t(16) << 20;
constexpr double kMostKeptPanelSide = 1024;
LruCache<PanelKey, SurfacePtr>& KeptPanels() {
  assert(wxIsMainThread() && "panels are drawn on the GUI thread only");
  static auto* cache = new LruCache<PanelKey, SurfacePtr>(kKeptPanels, kKeptPanelBytes);
  return *cache;
}

// The wx font of a request, kept.
const wxFont& KeptFont(const FontSpec& font) {
  if (const wxFont* found = WxFonts().Find(font)) return *found;
  WxFonts().Put(font, GcPainter::FontFor(font));
  return *WxFonts().Find(font);
}

// A text's handle on its shaped form, made with the graphics context's own
// font description and attributes, so it draws what the context would draw.
// The shaped form is shared with every other text shaped the same way.
class PangoTextLayout : public TextLayout {
 public:
  PangoTextLayout(const FontSpec& font, const wxString& text, std::shared_ptr<const ShapedText> shaped, ShapeKey key)
      : TextLayout(font, text, shaped->width(), shaped->height()), shaped_(std::move(shaped)), key_(std::move(key)) {}

  const ShapedText& Shaped() const { return *shaped_; }
  const ShapeKey& Key() const { return key_; }
  // Another text in the same font.
  void SetText(const wxString& text, std::shared_ptr<const ShapedText> shaped, ShapeKey key) {
    Retext(text, shaped->width(), shaped->height());
    shaped_ = std::move(shaped);
    key_ = std::move(key);
  }
  // The same text shaped for another hint or transformation; its measured
  // extent stays the one the item laid itself out with.
  void Reshape(std::shared_ptr<const ShapedText> shaped, ShapeKey key) const {
    shaped_ = std::move(shaped);
    key_ = std::move(key);
  }

 private:
  mutable std::shared_ptr<const ShapedText> shaped_;
  mutable ShapeKey key_;
};

// The font options the painter sets on its context for a hint.
cairo_font_options_t* FontOptions(bool subpixel) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  cairo_font_options_set_antialias(options, subpixel ? CAIRO_ANTIALIAS_SUBPIXEL : CAIRO_ANTIALIAS_GRAY);
  if (subpixel) cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_RGB);
  return options;
}

void SetContextOptions(PangoContext* context, bool subpixel) {
  cairo_font_options_t* options = FontOptions(subpixel);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
}

}  // namespace

std::uint64_t GcPainter::LayoutsMade() { return gLayoutsMade; }

GcPainter::GcPainter(wxGraphicsContext* gc)
    : gc_(gc), cr_(gc ? static_cast<cairo_t*>(gc->GetNativeContext()) : nullptr) {
  ApplyFontOptions(false);
  if (cr_) {
    surfaceOptions_ = cairo_font_options_create();
    cairo_surface_get_font_options(cairo_get_target(cr_), surfaceOptions_);
  }
}

GcPainter::~GcPainter() {
  if (surfaceOptions_) cairo_font_options_destroy(surfaceOptions_);
}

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
  subpixel_ = subpixel;
  if (!cr_) return;
  cairo_font_options_t* options = FontOptions(subpixel);
  cairo_set_font_options(cr_, options);
  cairo_font_options_destroy(options);
}

void GcPainter::SetFont(const FontSpec& font, Argb colour) {
  if (!gc_) return;
  const auto key = std::make_pair(font, colour);
  if (const wxGraphicsFont* found = GraphicsFonts().Find(key)) {
    gc_->SetFont(*found);
  } else {
    const wxGraphicsFont made = gc_->CreateFont(KeptFont(font), ColourOf(colour));
    GraphicsFonts().Put(key, made);
    gc_->SetFont(made);
  }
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

ShapeState GcPainter::ShapeStateNow(bool subpixel) const {
  cairo_matrix_t m;
  cairo_get_matrix(cr_, &m);
  return {subpixel, m.xx, m.yx, m.xy, m.yy, cairo_font_options_hash(surfaceOptions_)};
}

std::shared_ptr<const ShapedText> GcPainter::Shape(const ShapeKey& key) {
  if (auto found = shaped_texts::Find(key)) return found;
  const wxFont& wxfont = KeptFont(key.font);
  if (!wxfont.IsOk()) return nullptr;
  ++gLayoutsMade;
  // As pango_cairo_create_layout would: the context's transformation and
  // surface, with the hint's font options set on the layout's own context.
  PangoContext* context = pango_cairo_create_context(cr_);
  SetContextOptions(context, key.state.subpixel);
  PangoLayout* layout = pango_layout_new(context);
  g_object_unref(context);
  pango_layout_set_font_description(layout, wxfont.GetNativeFontInfo()->description);
  pango_layout_set_text(layout, key.text.data(), int(key.text.size()));
  wxfont.GTKSetPangoAttrs(layout);
  int width = 0, height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  auto shaped = std::make_shared<const ShapedText>(layout, width, height);
  shaped_texts::Keep(key, shaped);
  return shaped;
}

std::unique_ptr<TextLayout> GcPainter::MakeTextLayout(const FontSpec& font, const wxString& text, TextHint hint,
                                                      bool opaqueBackground) {
  const wxCharBuffer utf8 = text.utf8_str();
  if (!cr_ || text.empty() || !utf8) return std::make_unique<TextLayout>(font, text, 0, 0);
  ShapeKey key{font, std::string(utf8.data(), utf8.length()),
               ShapeStateNow(hint == TextHint::ClearType && opaqueBackground)};
  std::shared_ptr<const ShapedText> shaped = Shape(key);
  if (!shaped) return std::make_unique<TextLayout>(font, text, 0, 0);
  return std::make_unique<PangoTextLayout>(font, text, std::move(shaped), std::move(key));
}

std::unique_ptr<TextLayout> GcPainter::RelayoutText(std::unique_ptr<TextLayout> kept, const FontSpec& font,
                                                    const wxString& text, TextHint hint, bool opaqueBackground) {
  auto* pango = dynamic_cast<PangoTextLayout*>(kept.get());
  const wxCharBuffer utf8 = text.utf8_str();
  if (!pango || !cr_ || text.empty() || !utf8 || !(pango->Font() == font))
    return MakeTextLayout(font, text, hint, opaqueBackground);
  ShapeKey key{pango->Key().font, std::string(utf8.data(), utf8.length()),
               ShapeStateNow(hint == TextHint::ClearType && opaqueBackground)};
  std::shared_ptr<const ShapedText> shaped = Shape(key);
  if (!shaped) return MakeTextLayout(font, text, hint, opaqueBackground);
  pango->SetText(text, std::move(shaped), std::move(key));
  return kept;
}

void GcPainter::DrawTextLayout(const TextLayout& layout, Argb colour, double x, double y) {
  const auto* kept = dynamic_cast<const PangoTextLayout*>(&layout);
  if (!kept) {
    // Made by another painter, or of nothing to shape.
    if (!layout.Text().empty()) ItemPainter::DrawTextLayout(layout, colour, x, y);
    return;
  }
  if (!cr_) return;
  // Drawn with another hint, scale or surface than it was shaped for: the
  // text shaped for these (a move alone changes nothing).
  const ShapeKey& was = kept->Key();
  if (const ShapeState now = ShapeStateNow(subpixel_); now != was.state) {
    ShapeKey key{was.font, was.text, now};
    std::shared_ptr<const ShapedText> shaped = Shape(key);
    if (!shaped) return;
    kept->Reshape(std::move(shaped), std::move(key));
  }
  cairo_set_source_rgba(cr_, RedOf(colour) / 255.0, GreenOf(colour) / 255.0, BlueOf(colour) / 255.0,
                        AlphaOf(colour) / 255.0);
  cairo_move_to(cr_, x, y);
  pango_cairo_show_layout(cr_, kept->Shaped().layout());
}

void GcPainter::SetPen(Argb colour, int width) {
  if (gc_) gc_->SetPen(wxPen(ColourOf(colour), width, wxPENSTYLE_SOLID));
  pen_.emplace(colour, width);
}

void GcPainter::ResetPen() {
  if (gc_) gc_->SetPen(wxNullPen);
  pen_.reset();
}

void GcPainter::SetBrush(Argb colour) {
  if (gc_) gc_->SetBrush(wxBrush(ColourOf(colour), wxBRUSHSTYLE_SOLID));
  brush_ = colour;
}

void GcPainter::ResetBrush() {
  if (gc_) gc_->SetBrush(wxNullBrush);
  brush_.reset();
}

void GcPainter::DrawRectangle(double x, double y, double width, double height) {
  if (gc_) gc_->DrawRectangle(x, y, width, height);
}

void GcPainter::DrawRoundedRectangle(double x, double y, double width, double height, double radius) {
  if (!gc_) return;
  if (!DrawKeptRoundedRectangle(x, y, width, height, radius)) gc_->DrawRoundedRectangle(x, y, width, height, radius);
}

bool GcPainter::DrawKeptRoundedRectangle(double x, double y, double width, double height, double radius) {
  if (!cr_ || !pen_ || !brush_ || !(width > 0) || !(height > 0) || width > kMostKeptPanelSide ||
      height > kMostKeptPanelSide || !std::isfinite(radius))
    return false;
  cairo_matrix_t m;
  cairo_get_matrix(cr_, &m);
  const double left = std::floor(x), top = std::floor(y);
  if (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0 || m.x0 != std::floor(m.x0) || m.y0 != std::floor(m.y0) ||
      !std::isfinite(left) || !std::isfinite(top))
    return false;
  // Room for the pen's half width and its anti-aliased edge on every side.
  const int pad = pen_->second / 2 + 2;
  const PanelKey key{width, height, radius, x - left, y - top, pen_->first, pen_->second, *brush_};
  cairo_surface_t* picture = nullptr;
  if (const auto* found = KeptPanels().Find(key)) {
    picture = found->get();
  } else {
    const int w = int(std::ceil(width)) + 2 * pad + 1, h = int(std::ceil(height)) + 2 * pad + 1;
    CoverCanvas canvas(w, h);
    wxGraphicsContext* gc = canvas.Context();
    if (gc == nullptr) return false;
    gc->SetPen(wxPen(ColourOf(pen_->first), pen_->second, wxPENSTYLE_SOLID));
    gc->SetBrush(wxBrush(ColourOf(*brush_), wxBRUSHSTYLE_SOLID));
    gc->DrawRoundedRectangle(pad + (x - left), pad + (y - top), width, height, radius);
    gc->SetPen(wxNullPen);
    gc->SetBrush(wxNullBrush);
    cairo_surface_t* drawn = canvas.Finish();
    if (drawn == nullptr) return false;
    SurfacePtr made(cairo_surface_reference(drawn));
    picture = made.get();
    KeptPanels().Put(key, std::move(made), std::size_t(w) * std::size_t(h) * 4);
  }
  cairo_save(cr_);
  cairo_set_source_surface(cr_, picture, left - pad, top - pad);
  cairo_paint(cr_);
  cairo_restore(cr_);
  return true;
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

void GcPainter::Clip(double x, double y, double width, double height) {
  if (gc_) gc_->Clip(x, y, width, height);
}
