#pragma once
// Texts shaped once and shared. Shaping a text (pango's itemizing and line
// breaking, harfbuzz's glyph choice) is the dearest part of drawing it, and
// a HUD's texts repeat: statistics are numbers from 0 to 100, short fractions
// and a few labels, in a few fonts. A text shaped for a font, an
// anti-aliasing and a transformation is kept here and handed to every item
// that shows the same text the same way, as long as one does, and for a
// while after in a cache of the least recently used.
//
// What a miss costs is what a program that keeps one layout per text costs:
// the pango context of a font and state is made once (`TextShaper`), a new
// text is set on a layout that nothing else holds (the item's former one, or
// one the cache lets go of) instead of a layout being made and another freed,
// and a look-up is one hash of the text and a small shaper id. A text is
// kept from the second time it is asked for: texts that never come back
// cost no more than shaping them.
//
// GUI thread only, as the painters that use it.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "display/paint/font_spec.h"

typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;

// How a text is shaped beyond its font: the anti-aliasing, the linear part
// of the context's transformation (a move changes nothing) and the surface's
// font options (cairo's hash of them).
struct ShapeState {
  bool subpixel = false;
  double xx = 1, yx = 0, xy = 0, yy = 1;
  unsigned long surfaceOptions = 0;

  auto operator<=>(const ShapeState&) const = default;
};

// The pango context that shapes texts in one font one way: the font's
// description, the hint's font options, the transformation and the surface's
// options are set on it once. Its id is never given to another shaper.
class TextShaper {
 public:
  // Takes over one reference to `context`, which already holds the font and
  // the state.
  TextShaper(PangoContext* context, const ShapeState& state, bool underlined);
  ~TextShaper();
  TextShaper(const TextShaper&) = delete;
  TextShaper& operator=(const TextShaper&) = delete;

  std::uint32_t id() const { return id_; }
  const ShapeState& state() const { return state_; }
  // A new layout of the context showing `text` (UTF-8).
  PangoLayout* NewLayout(std::string_view text) const;

 private:
  PangoContext* context_;
  ShapeState state_;
  bool underlined_;
  std::uint32_t id_;
};

// One shaped text: a pango layout and its pixel extent. Its holders only
// draw it; the cache sets a new text on it only when it is the only holder.
class ShapedText {
 public:
  ShapedText(const TextShaper& shaper, std::string_view text);
  ~ShapedText();
  ShapedText(const ShapedText&) = delete;
  ShapedText& operator=(const ShapedText&) = delete;

  PangoLayout* layout() const { return layout_; }
  std::uint32_t shaperId() const { return shaperId_; }
  // The text shown, UTF-8.
  const std::string& text() const { return text_; }
  // Pixel extent, as pango_layout_get_pixel_size gives it.
  int width() const { return width_; }
  int height() const { return height_; }

  // Shapes `text` (UTF-8) on the same layout. Only for the one holder.
  void Reshape(std::string_view text);

 private:
  void Measure();

  PangoLayout* layout_;
  std::uint32_t shaperId_;
  std::string text_;
  int width_ = 0;
  int height_ = 0;
};

namespace shaped_texts {

// The budget of the cache: at most this many texts and this many bytes, as
// estimated by EstimatedBytes and KeyBytes. Texts still shown by an item
// live on outside the budget until the item lets go of them.
inline constexpr std::size_t kMaxTexts = 4096;
inline constexpr std::size_t kMaxBytes = std::size_t(4) << 20;
// Shapers kept for reuse: far more fonts and states than a few tables show.
inline constexpr std::size_t kMaxShapers = 64;

// What a shaped text of `utf8Bytes` bytes takes: pango's layout, line, run,
// item and attribute records with the cache's own (about 2 KB measured on
// short texts), and per byte at most one glyph with its cluster index.
std::size_t EstimatedBytes(std::size_t utf8Bytes);
// What the cache keeps of a key: its record and its text.
std::size_t KeyBytes(std::string_view text);

// The shaper of `font` in `state`, if one is kept (now the most recently
// used); null if none.
std::shared_ptr<const TextShaper> FindShaper(const FontSpec& font, const ShapeState& state);
// Keeps `shaper` as the one of `font` in `state`.
void KeepShaper(const FontSpec& font, const ShapeState& state, std::shared_ptr<const TextShaper> shaper);

// `text` (UTF-8) shaped by `shaper`: the kept one, now the most recently
// used, or a new one, kept when the text was asked for lately already (a
// text seen once costs no keeping). `former` is the shaped text its caller
// lets go of: when nothing else holds it (but the cache, when the cache is
// full and something has to go), it is shaped anew for `text`.
std::shared_ptr<ShapedText> Shape(const TextShaper& shaper, std::string_view text,
                                  std::shared_ptr<ShapedText> former = nullptr);

// For tests and benchmarks: texts and estimated bytes kept now, and the
// look-ups that found their text and that did not since the start.
std::size_t Count();
std::size_t Bytes();
std::uint64_t Hits();
std::uint64_t Misses();
// Texts shaped (not found kept) since the start.
std::uint64_t Shapings();
// Drops every kept text and shaper (texts still held by items live on).
void Clear();
// For benchmarks: with false, no text is found or kept (what is kept stays
// for later), and a text is shaped anew on its holder's own layout, as a
// program that keeps one layout per text does.
void SetKeeping(bool keep);

}  // namespace shaped_texts
