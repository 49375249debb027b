#pragma once
// Texts shaped once and shared. Shaping a text (pango's itemizing and line
// breaking, harfbuzz's glyph choice) is the dearest part of drawing it, and
// a HUD's texts repeat: statistics are numbers from 0 to 100, short fractions
// and a few labels, in a few fonts. A text shaped for a font, an
// anti-aliasing and a transformation is kept here and handed to every item
// that shows the same text the same way, as long as one does, and for a
// while after in a cache of the least recently used.
//
// GUI thread only, as the painters that use it.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>

#include "display/paint/font_spec.h"

typedef struct _PangoLayout PangoLayout;

// One shaped text: a pango layout that nothing changes once it is made.
class ShapedText {
 public:
  ShapedText(PangoLayout* layout, int width, int height) : layout_(layout), width_(width), height_(height) {}
  ~ShapedText();
  ShapedText(const ShapedText&) = delete;
  ShapedText& operator=(const ShapedText&) = delete;

  PangoLayout* layout() const { return layout_; }
  // Pixel extent, as pango_layout_get_pixel_size gives it.
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  PangoLayout* layout_;
  int width_;
  int height_;
};

// How a text is shaped beyond its font: the anti-aliasing, the linear part
// of the context's transformation (a move changes nothing) and the surface's
// font options (cairo's hash of them).
struct ShapeState {
  bool subpixel = false;
  double xx = 1, yx = 0, xy = 0, yy = 1;
  unsigned long surfaceOptions = 0;

  auto operator<=>(const ShapeState&) const = default;
};

// What makes two shapings of a text the same: the font request, the text and
// the state it is shaped in.
struct ShapeKey {
  FontSpec font;
  std::string text;  // UTF-8
  ShapeState state;

  bool operator<(const ShapeKey& o) const { return std::tie(font, text, state) < std::tie(o.font, o.text, o.state); }
};

namespace shaped_texts {

// The budget of the cache: at most this many texts and this many bytes, as
// estimated by EstimatedBytes. Texts still shown by an item live on outside
// the budget until the item lets go of them.
inline constexpr std::size_t kMaxTexts = 4096;
inline constexpr std::size_t kMaxBytes = std::size_t(4) << 20;

// What a shaped text of `utf8Bytes` bytes takes: pango's layout, line, run,
// item and attribute records with the cache's own (about 2 KB measured on
// short texts), and per byte at most one glyph with its cluster index.
std::size_t EstimatedBytes(std::size_t utf8Bytes);
// What the cache keeps of a key: its record, face and text, twice (the
// cache's index and its order each hold one).
std::size_t KeyBytes(const ShapeKey& key);

// The shaped text under `key`, now the most recently used; null if none.
std::shared_ptr<const ShapedText> Find(const ShapeKey& key);
// Keeps `text` under `key`, dropping the least recently used beyond the budget.
void Keep(const ShapeKey& key, std::shared_ptr<const ShapedText> text);

// For tests and benchmarks: texts and estimated bytes kept now, and the
// look-ups that found their text and that did not since the start.
std::size_t Count();
std::size_t Bytes();
std::uint64_t Hits();
std::uint64_t Misses();
// Drops every kept text (texts still held by items live on).
void Clear();

}  // namespace shaped_texts
