#pragma once
// A font request as plain data: what the tracker asks for (item create) or
// what an item measured with. The painter turns it into a wx font through the
// font cache on the GUI thread, so items never own wx font objects.

#include <tuple>

#include <wx/string.h>

#include "core/font_faces.h"
#include "core/hud_codes.h"

struct FontSpec {
  int pointSize = 0;
  int family = kFontFamilyDefault;
  int style = kFontStyleNormal;
  int weight = kFontWeightNormal;
  bool underlined = false;
  wxString face;
  // Who named the face: an unknown face from the tracker is logged, one of
  // the HUD's own is not (core/font_faces.h).
  font_faces::FaceOrigin faceOrigin = font_faces::FaceOrigin::kTracker;
  // The system's default GUI font instead of the fields above.
  bool systemGui = false;

  bool operator==(const FontSpec&) const = default;
  // An order for keying caches by the request.
  bool operator<(const FontSpec& o) const {
    return std::tie(pointSize, family, style, weight, underlined, face, faceOrigin, systemGui) <
           std::tie(o.pointSize, o.family, o.style, o.weight, o.underlined, o.face, o.faceOrigin, o.systemGui);
  }
};

// Largest point size accepted from the tracker; a larger request would make
// the font machinery allocate huge glyph caches for nothing.
inline constexpr int kMaxFontPointSize = 200;

// The bold "Tahoma" font of buttons and group separators at a font scale:
// max(5, int(8 x scale)) points. The HUD's own face: the default face where
// fontconfig lacks it, without a log line.
FontSpec HudBoldFontSpec(double scale);
