#pragma once
// What an item needs to measure and draw itself. Items speak only plain data
// (ARGB numbers, font requests, texts) to a painter; the painter that draws
// for real (GcPainter) makes the wx fonts, colours and bitmaps on the GUI
// thread, and a recording painter lets tests check draw order and hints
// without a display.

#include "display/paint/argb.h"
#include "display/paint/font_spec.h"
#include "display/paint/pixel_image.h"

#include <memory>

#include <wx/string.h>

class wxGraphicsContext;

// Text rendering hints, numbered as the tracker's drawing code names them.
enum class TextHint {
  AntiAlias = 3,  // grey anti-aliasing
  ClearType = 5,  // sub-pixel anti-aliasing where the pixels below are opaque
};

// A text shaped once in one font, kept by the item that shows it until its
// text or font changes, so that a redraw does not lay it out again. Painters
// make them; the one that draws for real keeps the shaped text inside, and
// any painter can draw any of them (from the text and font, if it has to).
// Made, drawn and freed on the GUI thread only.
class TextLayout {
 public:
  TextLayout(const FontSpec& font, const wxString& text, double width, double height)
      : font_(font), text_(text), width_(width), height_(height) {}
  virtual ~TextLayout() = default;
  TextLayout(const TextLayout&) = delete;
  TextLayout& operator=(const TextLayout&) = delete;

  const FontSpec& Font() const { return font_; }
  const wxString& Text() const { return text_; }
  // The extent GetTextExtent gives for the text in the font.
  double Width() const { return width_; }
  double Height() const { return height_; }

 protected:
  // Laid out again for another text in the same font.
  void Retext(const wxString& text, double width, double height) {
    text_ = text;
    width_ = width;
    height_ = height;
  }

 private:
  FontSpec font_;
  wxString text_;
  double width_;
  double height_;
};

class ItemPainter {
 public:
  virtual ~ItemPainter() = default;

  // Text. Two resolutions: a text set with SetFont is laid out at the
  // screen's, as the toolkit lays out its own texts (popup tabs, tooltips,
  // which grow with the screen as GTK's menus do); a TextLayout is laid out
  // at 96 dpi whatever the screen, so what an item lays out on a cover grows
  // with the scale record's font scale only, as the table does.
  // The font stays set until ResetFont; the colour is the text colour.
  virtual void SetFont(const FontSpec& font, Argb colour) = 0;
  virtual void ResetFont() = 0;
  // Extent of the text in the current font; 0 x 0 when no font is set.
  virtual void GetTextExtent(const wxString& text, double* width, double* height) = 0;
  virtual void DrawText(const wxString& text, double x, double y) = 0;
  // Sub-pixel text needs an opaque background; on translucent pixels the
  // ClearType hint falls back to grey anti-aliasing.
  virtual void SetTextHint(TextHint hint, bool opaqueBackground) = 0;

  // The text laid out in the font at 96 dpi, to keep and draw many times. The hint is
  // the one it will most likely be drawn with (drawing it with another costs
  // a new layout once). May leave the font set; ResetFont after measuring.
  // This base version measures through SetFont and GetTextExtent (GcPainter
  // lays it out at 96 dpi itself).
  virtual std::unique_ptr<TextLayout> MakeTextLayout(const FontSpec& font, const wxString& text, TextHint hint,
                                                     bool opaqueBackground);
  // A kept layout, no longer wanted for its own text, laid out for `text` in
  // `font`. A value that changes keeps reshaping one layout instead of making
  // and freeing one per change. This base version makes a new one.
  virtual std::unique_ptr<TextLayout> RelayoutText(std::unique_ptr<TextLayout> kept, const FontSpec& font,
                                                   const wxString& text, TextHint hint, bool opaqueBackground);
  // Draws a kept text at (x, y) in the colour and the current hint; the font
  // set afterwards is unspecified. This base version draws through SetFont
  // and DrawText.
  virtual void DrawTextLayout(const TextLayout& layout, Argb colour, double x, double y);

  // Shapes. Pens and brushes are solid.
  virtual void SetPen(Argb colour, int width) = 0;
  virtual void ResetPen() = 0;
  virtual void SetBrush(Argb colour) = 0;
  virtual void ResetBrush() = 0;
  virtual void DrawRectangle(double x, double y, double width, double height) = 0;
  virtual void DrawRoundedRectangle(double x, double y, double width, double height, double radius) = 0;
  virtual void DrawLine(double x1, double y1, double x2, double y2) = 0;

  // Images by name at a dpi (the bitmap cache resolves the name). ImageSize
  // gives false and 0 x 0 when the image cannot be had.
  virtual bool ImageSize(const wxString& name, double dpi, int* width, int* height) = 0;
  virtual void DrawImage(const wxString& name, double dpi, double x, double y) = 0;
  // The image at its own resolution, each colour channel c turned into
  // min(255, (c / 255 + 0.1) * tint) when a tint is given, every pixel's
  // alpha multiplied by alpha / 255, stretched to width x height.
  virtual void DrawTintedImage(const wxString& name, OptionalArgb tint, std::uint8_t alpha, double x, double y,
                               double width, double height) = 0;
  // The part (sx, sy, sw, sh) of the named image at scale 1, stretched to
  // (x, y, width, height). Nothing when the image cannot be had.
  virtual void DrawImagePart(const wxString& name, int sx, int sy, int sw, int sh, double x, double y, double width,
                             double height) = 0;
  // A picture the item made itself, stretched to (x, y, width, height).
  virtual void DrawPixels(const PixelImage& image, double x, double y, double width, double height) = 0;

  // Everything drawn between the two is composed apart and then laid on the
  // picture below with its alpha multiplied by `opacity` (0 to 1).
  virtual void BeginLayer(double opacity) = 0;
  virtual void EndLayer() = 0;

  // Transformation and clip state, nested.
  virtual void PushState() = 0;
  virtual void PopState() = 0;
  virtual void Translate(double dx, double dy) = 0;
  // Nothing is drawn outside the rectangle (and any clip before it) until
  // the PopState that matches the last PushState.
  virtual void Clip(double x, double y, double width, double height) = 0;

  // The wx graphics context underneath, for item kinds that draw with it
  // directly; null for painters without one.
  virtual wxGraphicsContext* GraphicsContext() { return nullptr; }

  // Whether the screen shows the picture's translucency (a compositing
  // manager runs). Without, alpha only darkens a window's colours, so what
  // would fade is measured and drawn at full strength. The render sets it
  // before each item is measured; true until then.
  void SetTranslucencyShown(bool shown) { translucencyShown_ = shown; }
  bool TranslucencyShown() const { return translucencyShown_; }

 private:
  bool translucencyShown_ = true;
};
