/*
 * Parses card codes into rank and suit indexes and maps each to its face rectangle in the deck
 * image. It also draws the rounded, translucent panel behind a row of cards as premultiplied ARGB
 * pixels.
 */
#include "display/items/card_faces.h"

#include "core/text_utils.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kDeckColumns = 13;
constexpr int kDeckRows = 4;
constexpr wxChar kRanks[] = wxS("23456789TJQKA");
constexpr wxChar kSuits[] = wxS("cdhs");
constexpr std::uint8_t kPanelAlpha = 225;
constexpr int kPanelRadius = 5;
// Large enough for any panel a deck image can ask for; bigger is refused.
constexpr int kMaxPanelSide = 16384;

// Returns the position of c in the null-terminated set, or -1; that position is the rank or suit
// index.
int IndexOf(const wxChar* set, wxUniChar c) {
  for (int i = 0; set[i]; ++i)
    if (set[i] == c) return i;
  return -1;
}

// Whether the pixel centre (x + 0.5, y + 0.5) lies inside the rounded box
// 0 .. w, 0 .. h with corner radius r.
bool InsideRounded(int x, int y, int w, int h, double r) {
  const double px = x + 0.5, py = y + 0.5;
  // Clamping to the box shrunk by r finds the nearest point of that inner box, and a pixel is
  // inside if its centre is within r of it. With w = h = 20, pixel (0, 0) has centre (0.5, 0.5)
  // and nearest point (5, 5); its squared distance is 40.5, which is over 25, so it is outside.
  const double cx = std::clamp(px, r, w - r), cy = std::clamp(py, r, h - r);
  const double dx = px - cx, dy = py - cy;
  return dx * dx + dy * dy <= r * r;
}

}  // namespace

std::optional<CardCode> ParseCardCode(const wxString& code) {
  if (code.length() < 2) return std::nullopt;
  const int rank = IndexOf(kRanks, code[0]);
  const int suit = IndexOf(kSuits, code[1]);
  if (rank < 0 || suit < 0) return std::nullopt;
  return CardCode{rank, suit};
}

std::vector<CardCode> ParseCardsText(const wxString& cards) {
  std::vector<CardCode> out;
  const SharedArray<wxString> tokens = SplitTokens(cards, ",");
  // Tokens that are not known codes are skipped and do not count toward the limit.
  for (int i = 0; i < tokens.size() && int(out.size()) < kMaxCardFaces; ++i)
    if (const auto card = ParseCardCode(tokens[i])) out.push_back(*card);
  return out;
}

wxRect CardFaceRect(const CardCode& card, int deckWidth, int deckHeight) {
  // Uses integer division, with negative sizes taken as 0. A 1300 x 400 deck gives 100 x 100
  // faces, so "Ah" (12, 2) sits at (1200, 200).
  const int w = std::max(0, deckWidth) / kDeckColumns;
  const int h = std::max(0, deckHeight) / kDeckRows;
  return wxRect(card.rank * w, card.suit * h, w, h);
}

PixelImage MakeCardsBackground(int width, int height) {
  PixelImage image;
  // A size that is not positive or is over the limit gives an empty image with zero width and
  // height.
  if (width <= 0 || height <= 0 || width > kMaxPanelSide || height > kMaxPanelSide) return image;
  image.width = width;
  image.height = height;
  // Zeroed pixels are fully transparent, and the corners outside the rounding stay that way.
  image.pixels.assign(std::size_t(width) * std::size_t(height), 0);
  const auto premultiplied = [](std::uint8_t grey) -> std::uint32_t {
    // Premultiplies the grey by the alpha, with rounding: black gives colour channels of 0 and
    // white gives 225.
    const std::uint32_t c = (std::uint32_t(grey) * kPanelAlpha + 127) / 255;
    return (std::uint32_t(kPanelAlpha) << 24) | (c << 16) | (c << 8) | c;
  };
  const std::uint32_t fill = premultiplied(0), outline = premultiplied(255);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (!InsideRounded(x, y, width, height, kPanelRadius)) continue;
      // A pixel of the box whose 4-neighbour lies outside it is on the outline.
      const bool edge = !InsideRounded(x - 1, y, width, height, kPanelRadius) ||
                        !InsideRounded(x + 1, y, width, height, kPanelRadius) ||
                        !InsideRounded(x, y - 1, width, height, kPanelRadius) ||
                        !InsideRounded(x, y + 1, width, height, kPanelRadius) || x == 0 || y == 0 || x == width - 1 ||
                        y == height - 1;
      // The image is stored row by row, and the index is computed in size_t.
      image.pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] = edge ? outline : fill;
    }
  }
  return image;
}
