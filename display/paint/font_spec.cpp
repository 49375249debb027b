/*
 * Builds the HUD's bold Tahoma font request at a scale, keeping the point size within bounds even
 * for odd scales.
 */
#include "display/paint/font_spec.h"

#include <algorithm>
#include <cmath>

FontSpec HudBoldFontSpec(double scale) {
  FontSpec f;
  if (!std::isfinite(scale)) scale = 1.0;
  // Non-finite scales count as 1.0 (8 points); scale 0.5 gives 4, raised to 5, and scale 30 gives
  // 240, capped at kMaxFontPointSize.
  f.pointSize = std::clamp(int(8 * std::clamp(scale, 0.0, 100.0)), 5, kMaxFontPointSize);
  f.family = kFontFamilyDefault;
  f.style = kFontStyleNormal;
  f.weight = kFontWeightBold;
  f.underlined = false;
  f.face = "Tahoma";
  f.faceOrigin = font_faces::FaceOrigin::kHud;
  return f;
}
