#pragma once
// Card codes and where their faces sit in the four-colour deck image: 13
// columns (2 .. A, left to right) by 4 rows (clubs, diamonds, hearts, spades,
// top to bottom) of equally sized faces. Plain data, any thread.

#include "display/paint/pixel_image.h"

#include <optional>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/string.h>

struct CardCode {
  int rank = 0;  // 0 for "2" .. 12 for "A"
  int suit = 0;  // 0 "c", 1 "d", 2 "h", 3 "s"
};

// Most faces one cards item shows; codes beyond are dropped.
inline constexpr int kMaxCardFaces = 52;

// A two-character code such as "Ah"; a longer one is read by its first two
// characters. Nothing for an unknown rank or suit.
std::optional<CardCode> ParseCardCode(const wxString& code);
// The known codes of a comma-separated cards text, in order, at most
// kMaxCardFaces.
std::vector<CardCode> ParseCardsText(const wxString& cards);
// The face's rectangle in a deck of deckWidth x deckHeight pixels.
wxRect CardFaceRect(const CardCode& card, int deckWidth, int deckHeight);

// The rounded panel behind the cards: a black box with a white 1-pixel
// outline (corner radius 5) at alpha 225, fully transparent outside the
// rounded corners. Drawn without anti-aliasing, so no pixel is in between.
PixelImage MakeCardsBackground(int width, int height);
