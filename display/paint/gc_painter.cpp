#include "display/paint/gc_painter.h"

#include "display/paint/cover_canvas.h"
#include "display/paint/shaped_texts.h"
#include "display/paint/tinted_images.h"

#include "core/bitmap_manager.h"
#include "core/font_cache.h"
#include "core/lru_cache.h"
#include "core/utf8.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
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
// A kept panel picture and the part of it that is one opaque colour (its
// middle, inside the pen and the corners; empty when there is none), which
// is filled instead of composited: a fill of one colour is a fraction of the
// work of laying a picture over the cover.
struct KeptPanel {
  SurfacePtr picture;
  int solidX = 0, solidY = 0, solidWidth = 0, solidHeight = 0;
  std::uint32_t solidPixel = 0;
};
// Enough for the panels of a few crowded tables (about 70 KB each).
constexpr std::size_t kKeptPanels = 128;
constexpr std::size_t kKeptPanelBytes = std::size_t(16) << 20;
constexpr double kMostKeptPanelSide = 1024;
LruCache<PanelKey, KeptPanel>& KeptPanels() {
  assert(wxIsMainThread() && "panels are drawn on the GUI thread only");
  static auto* cache = new LruCache<PanelKey, KeptPanel>(kKeptPanels, kKeptPanelBytes);
  return *cache;
}

// The middle of a panel picture that is one opaque colour: the rectangle
// inside the pen and the corners, `inset` pixels in from `panel`, kept only
// if every pixel in it is the same opaque pixel.
void FindSolidMiddle(KeptPanel& kept, const wxRect2DDouble& panel, double inset) {
  cairo_surface_t* picture = kept.picture.get();
  const int x0 = int(std::ceil(panel.m_x + inset)), y0 = int(std::ceil(panel.m_y + inset));
  const int x1 = int(std::floor(panel.m_x + panel.m_width - inset));
  const int y1 = int(std::floor(panel.m_y + panel.m_height - inset));
  if (x1 - x0 < 8 || y1 - y0 < 2) return;
  cairo_surface_flush(picture);
  const unsigned char* data = cairo_image_surface_get_data(picture);
  const int stride = cairo_image_surface_get_stride(picture);
  const auto pixel = [&](int x, int y) {
    std::uint32_t p;
    std::memcpy(&p, data + std::size_t(y) * std::size_t(stride) + std::size_t(x) * 4, 4);
    return p;
  };
  const std::uint32_t solid = pixel(x0, y0);
  if ((solid >> 24) != 0xFF) return;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (pixel(x, y) != solid) return;
  kept.solidX = x0;
  kept.solidY = y0;
  kept.solidWidth = x1 - x0;
  kept.solidHeight = y1 - y0;
  kept.solidPixel = solid;
}

// The wx font of a request, kept.
const wxFont& KeptFont(const FontSpec& font) {
  if (const wxFont* found = WxFonts().Find(font)) return *found;
  WxFonts().Put(font, GcPainter::FontFor(font));
  return *WxFonts().Find(font);
}

// A text's handle on its shaped form, shaped by a context made with the
// graphics context's own font description and attributes, so it draws what
// the graphics context would draw. The shaped form is shared with every other
// text shaped the same way.
class PangoTextLayout : public TextLayout {
 public:
  PangoTextLayout(const FontSpec& font, const wxString& text, std::shared_ptr<const TextShaper> shaper,
                  std::shared_ptr<ShapedText> shaped)
      : TextLayout(font, text, shaped->width(), shaped->height()),
        shaper_(std::move(shaper)),
        shaped_(std::move(shaped)) {}

  const ShapedText& Shaped() const { return *shaped_; }
  const TextShaper& Shaper() const { return *shaper_; }
  const std::shared_ptr<const TextShaper>& SharedShaper() const { return shaper_; }
  // Lets go of the shaped form, for it to be shaped anew for another text.
  std::shared_ptr<ShapedText> TakeShaped() const { return std::move(shaped_); }
  // Another text in the same font.
  void SetText(const wxString& text, std::shared_ptr<const TextShaper> shaper, std::shared_ptr<ShapedText> shaped) {
    Retext(text, shaped->width(), shaped->height());
    shaper_ = std::move(shaper);
    shaped_ = std::move(shaped);
  }
  // The same text shaped for another hint or transformation; its measured
  // extent stays the one the item laid itself out with.
  void Reshape(std::shared_ptr<const TextShaper> shaper, std::shared_ptr<ShapedText> shaped) const {
    shaper_ = std::move(shaper);
    shaped_ = std::move(shaped);
  }

 private:
  mutable std::shared_ptr<const TextShaper> shaper_;
  mutable std::shared_ptr<ShapedText> shaped_;
};

// A text as UTF-8 in a buffer kept for the next one: texts are converted on
// every change, most of them a few characters long.
std::string_view Utf8Of(const wxString& text) {
  static std::string buffer;
  buffer.clear();
  for (const wxUniChar c : text) {
    const char32_t u = c.GetValue();
    const bool encodable = u < 0x110000 && !(u >= 0xD800 && u < 0xE000);
    AppendUtf8(buffer, encodable ? u : U'\uFFFD');
  }
  return buffer;
}

// The font options the painter sets on its context for a hint: made once on
// the GUI thread and kept for the program's life.
const cairo_font_options_t* FontOptions(bool subpixel) {
  static const auto made = [](bool sub) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_font_options_set_antialias(options, sub ? CAIRO_ANTIALIAS_SUBPIXEL : CAIRO_ANTIALIAS_GRAY);
    if (sub) cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_RGB);
    return options;
  };
  static const cairo_font_options_t* const grey = made(false);
  static const cairo_font_options_t* const sub = made(true);
  return subpixel ? sub : grey;
}

void SetContextOptions(PangoContext* context, bool subpixel) {
  pango_cairo_context_set_font_options(context, FontOptions(subpixel));
}

}  // namespace

std::uint64_t GcPainter::LayoutsMade() { return gLayoutsMade + shaped_texts::Shapings(); }

GcPainter::GcPainter(wxGraphicsContext* gc)
    : gc_(gc), cr_(gc ? static_cast<cairo_t*>(gc->GetNativeContext()) : nullptr) {
  ApplyFontOptions(false);
  if (cr_) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_surface_get_font_options(cairo_get_target(cr_), options);
    surfaceOptions_ = cairo_font_options_hash(options);
    cairo_font_options_destroy(options);
  }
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
  return FontCache::Instance().GetFont(font.pointSize, font.family, font.style, font.weight, font.underlined, font.face,
                                       font.faceOrigin);
}

void GcPainter::ApplyFontOptions(bool subpixel) {
  subpixel_ = subpixel;
  wantedSubpixel_ = subpixel;
}

void GcPainter::GiveFontOptions() {
  if (!cr_ || (cairoOptionsKnown_ && cairoSubpixel_ == wantedSubpixel_)) return;
  cairo_set_font_options(cr_, FontOptions(wantedSubpixel_));
  cairoSubpixel_ = wantedSubpixel_;
  cairoOptionsKnown_ = true;
}

void GcPainter::SaveNow() {
  if (!frames_.empty() && !frames_.back().saved) {
    if (gc_) gc_->PushState();
    frames_.back().saved = true;
  }
}

wxPoint2DDouble GcPainter::Placed(double x, double y) {
  // Moved by whole pixels, a point lands where the context moved by them
  // would put it; a fraction of a pixel goes to the context as before.
  if (offsetX_ != std::floor(offsetX_) || offsetY_ != std::floor(offsetY_)) GiveTranslation();
  return wxPoint2DDouble(x + offsetX_, y + offsetY_);
}

void GcPainter::GiveTranslation() {
  if (offsetX_ == 0 && offsetY_ == 0) return;
  SaveNow();
  if (gc_) gc_->Translate(offsetX_, offsetY_);
  offsetX_ = offsetY_ = 0;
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
  if (!gc_ || !fontSet_) return;
  gc_->SetFont(wxNullGraphicsFont);
  fontSet_ = false;
}

void GcPainter::GetTextExtent(const wxString& text, double* width, double* height) {
  *width = *height = 0;
  if (!gc_ || !fontSet_ || text.empty()) return;
  ++gLayoutsMade;
  GiveFontOptions();
  gc_->GetTextExtent(text, width, height);
}

void GcPainter::DrawText(const wxString& text, double x, double y) {
  if (!gc_ || !fontSet_ || text.empty()) return;
  ++gLayoutsMade;
  GiveFontOptions();
  GiveTranslation();
  gc_->DrawText(text, x, y);
}

void GcPainter::SetTextHint(TextHint hint, bool opaqueBackground) {
  ApplyFontOptions(hint == TextHint::ClearType && opaqueBackground);
}

ShapeState GcPainter::ShapeStateNow(bool subpixel) const {
  cairo_matrix_t m;
  cairo_get_matrix(cr_, &m);
  return {subpixel, m.xx, m.yx, m.xy, m.yy, surfaceOptions_};
}

std::shared_ptr<const TextShaper> GcPainter::ShaperFor(const FontSpec& font, const ShapeState& state) {
  if (auto found = shaped_texts::FindShaper(font, state)) return found;
  const wxFont& wxfont = KeptFont(font);
  if (!wxfont.IsOk()) return nullptr;
  // As pango_cairo_create_layout would: the context's transformation and
  // surface, with the hint's font options and the font set on it.
  PangoContext* context = pango_cairo_create_context(cr_);
  SetContextOptions(context, state.subpixel);
  // Only the linear part: the shaper serves every place, and without a
  // transformation pango draws without one.
  if (state.xx == 1 && state.yx == 0 && state.xy == 0 && state.yy == 1) {
    pango_context_set_matrix(context, nullptr);
  } else {
    const PangoMatrix linear{state.xx, state.xy, state.yx, state.yy, 0, 0};
    pango_context_set_matrix(context, &linear);
  }
  pango_context_set_font_description(context, wxfont.GetNativeFontInfo()->description);
  auto made = std::make_shared<const TextShaper>(context, state, wxfont.GetUnderlined());
  shaped_texts::KeepShaper(font, state, made);
  return made;
}

std::unique_ptr<TextLayout> GcPainter::MakeTextLayout(const FontSpec& font, const wxString& text, TextHint hint,
                                                      bool opaqueBackground) {
  if (!cr_ || text.empty()) return std::make_unique<TextLayout>(font, text, 0, 0);
  std::shared_ptr<const TextShaper> shaper =
      ShaperFor(font, ShapeStateNow(hint == TextHint::ClearType && opaqueBackground));
  if (!shaper) return std::make_unique<TextLayout>(font, text, 0, 0);
  std::shared_ptr<ShapedText> shaped = shaped_texts::Shape(*shaper, Utf8Of(text));
  return std::make_unique<PangoTextLayout>(font, text, std::move(shaper), std::move(shaped));
}

std::unique_ptr<TextLayout> GcPainter::RelayoutText(std::unique_ptr<TextLayout> kept, const FontSpec& font,
                                                    const wxString& text, TextHint hint, bool opaqueBackground) {
  auto* pango = dynamic_cast<PangoTextLayout*>(kept.get());
  if (!pango || !cr_ || text.empty() || !(pango->Font() == font))
    return MakeTextLayout(font, text, hint, opaqueBackground);
  const ShapeState state = ShapeStateNow(hint == TextHint::ClearType && opaqueBackground);
  std::shared_ptr<const TextShaper> shaper =
      pango->Shaper().state() == state ? pango->SharedShaper() : ShaperFor(font, state);
  if (!shaper) return MakeTextLayout(font, text, hint, opaqueBackground);
  std::shared_ptr<ShapedText> shaped = shaped_texts::Shape(*shaper, Utf8Of(text), pango->TakeShaped());
  pango->SetText(text, std::move(shaper), std::move(shaped));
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
  if (const ShapeState now = ShapeStateNow(subpixel_); now != kept->Shaper().state()) {
    std::shared_ptr<const TextShaper> shaper = ShaperFor(kept->Font(), now);
    if (!shaper) return;
    std::shared_ptr<ShapedText> shaped = shaped_texts::Shape(*shaper, Utf8Of(kept->Text()), kept->TakeShaped());
    kept->Reshape(std::move(shaper), std::move(shaped));
  }
  // The source and the font pango sets are left to the next draw, which
  // sets its own: the context's state keeps the font pango found, so the
  // next text in it need not look it up again.
  cairo_set_source_rgba(cr_, RedOf(colour) / 255.0, GreenOf(colour) / 255.0, BlueOf(colour) / 255.0,
                        AlphaOf(colour) / 255.0);
  const wxPoint2DDouble at = Placed(x, y);
  cairo_move_to(cr_, at.m_x, at.m_y);
  pango_cairo_show_layout(cr_, kept->Shaped().layout());
  cairoOptionsKnown_ = false;  // pango gave the context its font's options
}

void GcPainter::SetPen(Argb colour, int width) {
  if (pen_ && *pen_ == std::make_pair(colour, width)) return;
  if (gc_) gc_->SetPen(wxPen(ColourOf(colour), width, wxPENSTYLE_SOLID));
  pen_.emplace(colour, width);
}

void GcPainter::ResetPen() {
  if (!pen_) return;
  if (gc_) gc_->SetPen(wxNullPen);
  pen_.reset();
}

void GcPainter::SetBrush(Argb colour) {
  if (brush_ == colour) return;
  if (gc_) gc_->SetBrush(wxBrush(ColourOf(colour), wxBRUSHSTYLE_SOLID));
  brush_ = colour;
}

void GcPainter::ResetBrush() {
  if (!brush_) return;
  if (gc_) gc_->SetBrush(wxNullBrush);
  brush_.reset();
}

void GcPainter::DrawRectangle(double x, double y, double width, double height) {
  if (!gc_) return;
  const wxPoint2DDouble at = Placed(x, y);
  gc_->DrawRectangle(at.m_x, at.m_y, width, height);
}

void GcPainter::DrawRoundedRectangle(double x, double y, double width, double height, double radius) {
  if (!gc_) return;
  const wxPoint2DDouble at = Placed(x, y);
  if (!DrawKeptRoundedRectangle(at.m_x, at.m_y, width, height, radius))
    gc_->DrawRoundedRectangle(at.m_x, at.m_y, width, height, radius);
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
  const KeptPanel* panel = KeptPanels().Find(key);
  if (panel == nullptr) {
    const int w = int(std::ceil(width)) + 2 * pad + 1, h = int(std::ceil(height)) + 2 * pad + 1;
    CoverCanvas canvas(w, h);
    wxGraphicsContext* gc = canvas.Context();
    if (gc == nullptr) return false;
    gc->SetPen(wxPen(ColourOf(pen_->first), pen_->second, wxPENSTYLE_SOLID));
    gc->SetBrush(wxBrush(ColourOf(*brush_), wxBRUSHSTYLE_SOLID));
    const wxRect2DDouble drawn(pad + (x - left), pad + (y - top), width, height);
    gc->DrawRoundedRectangle(drawn.m_x, drawn.m_y, drawn.m_width, drawn.m_height, radius);
    gc->SetPen(wxNullPen);
    gc->SetBrush(wxNullBrush);
    cairo_surface_t* made = canvas.Finish();
    if (made == nullptr) return false;
    KeptPanel kept;
    kept.picture.reset(cairo_surface_reference(made));
    // Inside the pen's half width, its anti-aliased edge and the corners.
    FindSolidMiddle(kept, drawn, std::max(radius, 0.0) + pen_->second + 1);
    KeptPanels().Put(key, std::move(kept), std::size_t(w) * std::size_t(h) * 4);
    panel = KeptPanels().Find(key);
    if (panel == nullptr) return false;
  }
  cairo_surface_t* picture = panel->picture.get();
  const double px = left - pad, py = top - pad;
  cairo_save(cr_);
  cairo_set_source_surface(cr_, picture, px, py);
  if (panel->solidWidth > 0) {
    // The frame round the middle from the picture, the middle as a fill.
    const double w = cairo_image_surface_get_width(picture), h = cairo_image_surface_get_height(picture);
    const double sx = panel->solidX, sy = panel->solidY, sw = panel->solidWidth, sh = panel->solidHeight;
    cairo_rectangle(cr_, px, py, w, sy);
    cairo_rectangle(cr_, px, py + sy + sh, w, h - sy - sh);
    cairo_rectangle(cr_, px, py + sy, sx, sh);
    cairo_rectangle(cr_, px + sx + sw, py + sy, w - sx - sw, sh);
    cairo_fill(cr_);
    const std::uint32_t p = panel->solidPixel;
    cairo_set_source_rgb(cr_, ((p >> 16) & 0xFF) / 255.0, ((p >> 8) & 0xFF) / 255.0, (p & 0xFF) / 255.0);
    cairo_rectangle(cr_, px + sx, py + sy, sw, sh);
    cairo_fill(cr_);
  } else {
    cairo_paint(cr_);
  }
  cairo_restore(cr_);
  return true;
}

void GcPainter::DrawLine(double x1, double y1, double x2, double y2) {
  if (!gc_) return;
  GiveTranslation();
  gc_->StrokeLine(x1, y1, x2, y2);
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
  GiveTranslation();
  gc_->DrawBitmap(image.bitmap, x, y, image.bitmap.GetWidth(), image.bitmap.GetHeight());
}

void GcPainter::DrawTintedImage(const wxString& name, OptionalArgb tint, std::uint8_t alpha, double x, double y,
                                double width, double height) {
  if (!gc_) return;
  wxImage image = TintedImage(name, tint).Copy();
  if (!image.IsOk()) return;
  ScaleImageAlpha(image, alpha);
  GiveTranslation();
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
    GiveTranslation();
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
  if (!gc_) return;
  // The layer keeps the state it starts in (a save of its own).
  GiveTranslation();
  frames_.push_back({offsetX_, offsetY_, wantedSubpixel_, true, true});
  gc_->BeginLayer(std::clamp(opacity, 0.0, 1.0));
}

void GcPainter::EndLayer() {
  if (!gc_) return;
  gc_->EndLayer();
  EndFrame();
}

void GcPainter::PushState() { frames_.push_back({offsetX_, offsetY_, wantedSubpixel_, false, false}); }

void GcPainter::PopState() {
  if (frames_.empty()) return;
  if (frames_.back().saved && !frames_.back().layer && gc_) gc_->PopState();
  EndFrame();
}

void GcPainter::EndFrame() {
  if (frames_.empty()) return;
  const Frame& frame = frames_.back();
  // What the context was given inside the frame it has taken back.
  if (frame.saved) cairoOptionsKnown_ = false;
  offsetX_ = frame.offsetX;
  offsetY_ = frame.offsetY;
  wantedSubpixel_ = frame.wantedSubpixel;
  frames_.pop_back();
}

void GcPainter::Translate(double dx, double dy) {
  offsetX_ += dx;
  offsetY_ += dy;
}

void GcPainter::Clip(double x, double y, double width, double height) {
  if (!gc_ || !cr_) return;
  SaveNow();
  const wxPoint2DDouble at = Placed(x, y);
  // What wx's clip does, without the path object it makes for it.
  cairo_rectangle(cr_, at.m_x, at.m_y, width, height);
  cairo_clip(cr_);
}

wxGraphicsContext* GcPainter::GraphicsContext() {
  // Whoever draws with it directly sees the state this painter keeps.
  GiveFontOptions();
  GiveTranslation();
  SaveNow();
  return gc_;
}
