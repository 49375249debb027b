/*
 * Turns a group's opacity settings and hover state into alpha bytes, and picks the pen, pen width
 * and brush of its panel. ChoosePanelStyle reads the member alpha that ComputeGroupAlphas
 * produced, carried in PanelInputs.alphas.
 */
#include "display/items/group_style.h"

#include <algorithm>
#include <cmath>

namespace {

std::uint8_t AlphaFromFraction(double fraction) {
  // Clamping to at least 1 means opacity 0 still gives alpha 1, never 0; 0.5 gives int(127.5) =
  // 127.
  const int a = int(SanitiseOpacity(fraction) * 255);
  return std::uint8_t(std::clamp(a, 1, 255));
}

}  // namespace

double SanitiseOpacity(double opacity) {
  // NaN counts as fully opaque; infinities clamp to 0 or 1.
  if (std::isnan(opacity)) return 1.0;
  return std::clamp(opacity, 0.0, 1.0);
}

GroupAlphas ComputeGroupAlphas(double opacity, double lowOpacityFactor, bool fadeWhenNotHovered, bool hovered) {
  GroupAlphas out;
  out.faded = fadeWhenNotHovered && !hovered;
  const std::uint8_t opacityAlpha = AlphaFromFraction(opacity);
  const std::uint8_t lowAlpha = AlphaFromFraction(lowOpacityFactor);
  // When faded, the lower of the two alphas wins, so fading never raises opacity: opacity 0.8
  // (204) with factor 0.3 (76) gives a background and members of 76.
  out.background = out.faded ? std::min(opacityAlpha, lowAlpha) : opacityAlpha;
  out.member = out.faded ? lowAlpha : 255;
  return out;
}

PanelStyle ChoosePanelStyle(const PanelInputs& in) {
  const std::uint8_t bgAlpha = AlphaOf(in.background);
  // The session-stats flag overrides both outlines.
  if (in.playerFlags & kPlayerSessionStats) {
    return {MakeArgb(in.alphas.member, 255, 255, 0), 1, MakeArgb(bgAlpha, 96, 0, 0)};
  }
  // A note colour comes before an outline colour, and both need the outline option; either gives a
  // pen of width 2.
  if (in.noteColourId != 0 && in.groupOutlineOption) {
    return {GetNoteColour(in.noteColourId, bgAlpha), 2, in.background};
  }
  if (in.outlineColour && in.groupOutlineOption) {
    return {WithAlpha(*in.outlineColour, bgAlpha), 2, in.background};
  }
  return {in.background, 1, in.background};
}

Argb GetNoteColour(int colourId, std::uint8_t alpha) {
  static constexpr Argb kColours[9] = {
      0x000000, 0xFFDB30, 0x97FF30, 0x80FFFF, 0x309BFF, 0x4E30FF, 0xD730FF, 0xFF3E30, 0xFF8519,
  };
  // Ids outside 0 to 8 give black.
  const Argb rgb = colourId >= 0 && colourId <= 8 ? kColours[colourId] : 0;
  return WithAlpha(rgb, alpha);
}
