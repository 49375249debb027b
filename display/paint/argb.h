#pragma once
// Colours as the tracker sends them: uint32 ARGB, alpha in the top byte.
// Items keep colours in this form so that the receive thread never touches a
// wx colour object; painters turn them into wx colours on the GUI thread.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

using Argb = std::uint32_t;
// A colour that may be unset (the text item's prefix and suffix colours,
// the group's outline and cell colours).
using OptionalArgb = std::optional<Argb>;

constexpr std::uint8_t AlphaOf(Argb c) { return static_cast<std::uint8_t>(c >> 24); }
constexpr std::uint8_t RedOf(Argb c) { return static_cast<std::uint8_t>(c >> 16); }
constexpr std::uint8_t GreenOf(Argb c) { return static_cast<std::uint8_t>(c >> 8); }
constexpr std::uint8_t BlueOf(Argb c) { return static_cast<std::uint8_t>(c); }

constexpr Argb MakeArgb(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return (Argb(a) << 24) | (Argb(r) << 16) | (Argb(g) << 8) | Argb(b);
}

// Same red, green and blue with another alpha.
constexpr Argb WithAlpha(Argb c, std::uint8_t alpha) { return (c & 0x00FFFFFFu) | (Argb(alpha) << 24); }

// The contrast ratio of two colours' red, green and blue (1 to 21), as the
// accessibility guidelines define it: 4.5 and above reads as normal text.
inline double ContrastRatio(Argb a, Argb b) {
  const auto luminance = [](Argb c) {
    const auto channel = [](std::uint8_t v) {
      const double s = v / 255.0;
      return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(RedOf(c)) + 0.7152 * channel(GreenOf(c)) + 0.0722 * channel(BlueOf(c));
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
