#pragma once
// The three arrangements of a group's members: 1 rows with a separator text
// between neighbours, 2 a grid with column spans, cell alignment and cell
// backgrounds, 3 rows centred from their first button on. The engine works on
// measured sizes only, so it is tested without items or a display; the group
// item measures its members, runs the engine and writes the results back.

#include "core/hud_codes.h"
#include "display/paint/argb.h"
#include "display/paint/font_spec.h"
#include "display/paint/item_painter.h"

#include <functional>
#include <vector>

// One member as the layout sees it. The engine writes x, y (and width and
// height of horizontal lines); "placed" tells whether the member got a place.
struct LayoutMember {
  bool present = true;  // false: an empty reference, takes no room
  int type = 0;         // item type (kItemButton, kItemNewLine, kItemHorzLine matter)
  int width = 0;
  int height = 0;
  // Text members only.
  bool isText = false;
  bool shown = true;
  int columnSpan = 1;          // held to the group's columns (its widest row's cell count) from the cell's first column
  int alignment = kAlignLeft;  // HudTextAlignment
  bool drawsBackground = false;
  Argb backgroundColour = 0;
  const FontSpec* font = nullptr;  // its measured font; null while it has none
  // Results.
  bool placed = false;
  int x = 0;
  int y = 0;
};

// Where the separator text goes, as the caller laid it out (null: in no
// valid font, drawn nowhere).
struct SeparatorPlacement {
  int x = 0;
  int y = 0;
  const TextLayout* layout = nullptr;
};

struct CellRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const CellRect&) const = default;
};

struct GroupLayoutResult {
  bool laidOut = false;  // false for an unknown layout number
  int width = 0;
  int height = 0;
  std::vector<SeparatorPlacement> separators;
  // Layout 2: by member index.
  std::vector<CellRect> cellRects;
  std::vector<OptionalArgb> cellColours;
};

// The fonts the input points at outlive the call.
struct GroupLayoutInput {
  int layout = 0;
  int spacing = 0;
  // Layout 2 places separators only for a separator text that is not empty.
  bool hasSeparatorText = false;
  // Font of separators after a non-text member in layout 1.
  const FontSpec* hudBoldFont = nullptr;
  // The separator text laid out in a font, kept by the caller at least until
  // the placements are drawn; its width is the room it takes. Called for
  // every separator placed in a valid font.
  std::function<const TextLayout*(const FontSpec& font)> separatorLayout;
};

// Keeps a group's spacing sane: a negative or huge value from the tracker
// would fold members over each other or push them off any cover.
int ClampGroupSpacing(int spacing);
inline constexpr int kMaxGroupSpacing = 100;

GroupLayoutResult LayoutGroup(const GroupLayoutInput& input, std::vector<LayoutMember>& members);
