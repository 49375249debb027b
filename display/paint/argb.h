#pragma once
// Colours as the tracker sends them: uint32 ARGB, alpha in the top byte.
// Items keep colours in this form so that the receive thread never touches a
// wx colour object; painters turn them into wx colours on the GUI thread.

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
