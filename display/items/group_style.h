#pragma once
// How a group panel looks at one Measure: its alphas (opacity, fading while
// the pointer is elsewhere) and the pen and brush of its rounded panel
// (session mode, note colour outline, outline colour, plain).

#include "core/hud_codes.h"
#include "display/paint/argb.h"

#include <cstdint>

struct GroupAlphas {
  bool faded = false;
  std::uint8_t background = 255;  // alpha of the panel's brush
  std::uint8_t member = 255;      // alpha given to members and separators
};

// opacity: the group's opacity 0..1; lowOpacityFactor: (100 - "LowOpacityTranslucency") x 0.01;
// fadeWhenNotHovered: group flag 4.
GroupAlphas ComputeGroupAlphas(double opacity, double lowOpacityFactor, bool fadeWhenNotHovered, bool hovered);

struct PanelStyle {
  Argb pen = 0;
  int penWidth = 1;
  Argb brush = 0;
};

struct PanelInputs {
  std::uint32_t playerFlags = 0;  // kPlayer... bits
  int noteColourId = 0;
  OptionalArgb outlineColour;
  bool groupOutlineOption = true;  // tracker option "GroupOutline"
  Argb background = 0;             // with its alpha already set to the background alpha
  GroupAlphas alphas;
};

PanelStyle ChoosePanelStyle(const PanelInputs& in);

// Note colour of ids 0 to 8 with an alpha; any other id is black.
Argb GetNoteColour(int colourId, std::uint8_t alpha);

// Opacity, alpha and position values from the tracker may be NaN or infinite.
double SanitiseOpacity(double opacity);  // NaN -> 1.0, clamped to [0, 1]
