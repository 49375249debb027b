#pragma once
// The painter that draws for real: a wx graphics context over a cairo
// surface (the cover's premultiplied ARGB32 picture, or any offscreen one).
// GUI thread only: it makes the wx fonts (through the font cache), colours,
// pens, brushes and bitmaps that the items describe as plain data.
//
// Text hints become cairo font options on the context: grey anti-aliasing for
// TextHint::AntiAlias, sub-pixel for TextHint::ClearType where the background
// is opaque. Hint style and metrics never change, so measured widths do not
// depend on the hint.
//
// Graphics fonts and wx fonts are kept in small caches of the GUI thread, so
// that setting a font costs a look-up, not a new font object.

#include "display/paint/item_painter.h"
#include "display/paint/shaped_texts.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <wx/font.h>
#include <wx/geometry.h>

typedef struct _cairo cairo_t;

class GcPainter : public ItemPainter {
 public:
  // The context must be a cairo one (wxGraphicsRenderer::GetCairoRenderer);
  // the painter does not own it.
  explicit GcPainter(wxGraphicsContext* gc);
  ~GcPainter() override;
  GcPainter(const GcPainter&) = delete;
  GcPainter& operator=(const GcPainter&) = delete;

  void SetFont(const FontSpec& font, Argb colour) override;
  void ResetFont() override;
  void GetTextExtent(const wxString& text, double* width, double* height) override;
  void DrawText(const wxString& text, double x, double y) override;
  void SetTextHint(TextHint hint, bool opaqueBackground) override;
  // A pango layout made as the graphics context would make it to draw the
  // text, or the one made before for the same font, text, hint and
  // transformation (display/paint/shaped_texts.h); drawn again, it is shaped
  // anew only when the hint or the context's transformation differs from the
  // one it was shaped for.
  std::unique_ptr<TextLayout> MakeTextLayout(const FontSpec& font, const wxString& text, TextHint hint,
                                             bool opaqueBackground) override;
  // The kept layout handed the new text's shaped form, found or made as
  // MakeTextLayout finds or makes it.
  std::unique_ptr<TextLayout> RelayoutText(std::unique_ptr<TextLayout> kept, const FontSpec& font, const wxString& text,
                                           TextHint hint, bool opaqueBackground) override;
  void DrawTextLayout(const TextLayout& layout, Argb colour, double x, double y) override;
  void SetPen(Argb colour, int width) override;
  // A rounded rectangle is drawn once per size, pen and brush and kept as a
  // picture: stroking its corners is dear, and a panel is redrawn with every
  // change of a text on it. The kept picture is copied where the context is
  // moved by whole pixels only (what it draws on a transparent picture is
  // then exactly what drawing it there draws); elsewhere it is drawn anew.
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
  wxGraphicsContext* GraphicsContext() override;

  // The wx font of a request (font cache, or the system's GUI font).
  static wxFont FontFor(const FontSpec& font);
  // Texts laid out (shaped) by painters on this thread so far, for benchmarks.
  static std::uint64_t LayoutsMade();

 private:
  // Takes the hint's font options (sub-pixel or grey) as the ones to draw
  // in; the context is given them when a wx text call needs them.
  void ApplyFontOptions(bool subpixel);
  // Sets the hint's font options on the context, for the wx text calls,
  // unless it has them.
  void GiveFontOptions();
  // Saves the context's state for the innermost open state, before the
  // first change to it inside.
  void SaveNow();
  // Moves the context by the translation not given to it yet.
  void GiveTranslation();
  // Where (x, y) of the painter's coordinates is in the context's: moved by
  // the translation not given to it, once that is whole pixels (else it is
  // given to the context first).
  wxPoint2DDouble Placed(double x, double y);
  // Closes the innermost state or layer (after the context's own pop).
  void EndFrame();
  // The context's transformation and surface now, with the hint `subpixel`.
  ShapeState ShapeStateNow(bool subpixel) const;
  // The shaper of `font` in `state`: kept, or made and kept. Null when the
  // font cannot be had.
  std::shared_ptr<const TextShaper> ShaperFor(const FontSpec& font, const ShapeState& state);
  bool DrawKeptRoundedRectangle(double x, double y, double width, double height, double radius);

  wxGraphicsContext* gc_;
  cairo_t* cr_;
  bool fontSet_ = false;
  // The hint of the last SetTextHint, which texts are shaped and drawn for.
  bool subpixel_ = false;
  // The context's state changes only where it must. A translation by whole
  // pixels is kept here and added to where texts are drawn, clips cut and
  // rectangles go; it is given to the context before other drawing, and at
  // once when it holds a fraction of a pixel. A PushState saves the context
  // only once something inside changes it (a clip, that translation), and
  // the font options are given to the context only before a wx text call.
  // So texts drawn one after another in their own states, each moved to its
  // place, leave the context as it is, and cairo keeps the font it found for
  // the last.
  struct Frame {
    double offsetX, offsetY;
    bool wantedSubpixel;
    bool saved;  // the context's state was saved for it
    bool layer;  // a layer (its own save)
  };
  std::vector<Frame> frames_;
  double offsetX_ = 0, offsetY_ = 0;
  // The hint's font options as the context is to have them for wx text (as
  // PopState restores them), and those it has, when known.
  bool wantedSubpixel_ = false;
  bool cairoSubpixel_ = false;
  bool cairoOptionsKnown_ = false;
  // The solid pen and brush set, as the kept rounded rectangles know them.
  std::optional<std::pair<Argb, int>> pen_;
  std::optional<Argb> brush_;
  // The font options of the surface drawn on (cairo's hash of them), which
  // shaped texts compare.
  unsigned long surfaceOptions_ = 0;
};
