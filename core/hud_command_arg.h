#pragma once
// HudCommandArg: one typed argument of a HudCommand.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/hud_codes.h"

struct HudCommandArg {
  int32_t tag = 0;  // HudArgTag; any other value 0..255 has no value
  union {
    bool b;
    uint8_t byte;
    int32_t i;
    uint32_t u;
    double d = 0.0;
  };
  std::string text;  // UTF-8, for HUD_ARG_STRING

  static HudCommandArg Bool(bool v) {
    HudCommandArg a;
    a.tag = HUD_ARG_BOOL;
    a.b = v;
    return a;
  }
  static HudCommandArg Byte(uint8_t v) {
    HudCommandArg a;
    a.tag = HUD_ARG_BYTE;
    a.byte = v;
    return a;
  }
  static HudCommandArg Int(int32_t v) {
    HudCommandArg a;
    a.tag = HUD_ARG_INT;
    a.i = v;
    return a;
  }
  static HudCommandArg UInt(uint32_t v) {
    HudCommandArg a;
    a.tag = HUD_ARG_UINT;
    a.u = v;
    return a;
  }
  static HudCommandArg Double(double v) {
    HudCommandArg a;
    a.tag = HUD_ARG_DOUBLE;
    a.d = v;
    return a;
  }
  // The text must be valid UTF-8 of at most 65,535 bytes (HudCommand's
  // adders check and cut; this raw form is for decoders and tests).
  static HudCommandArg Utf8(std::string_view v) {
    HudCommandArg a;
    a.tag = HUD_ARG_STRING;
    a.text = v;
    return a;
  }
  // A tag without a value (unknown to this version of the format).
  static HudCommandArg Valueless(uint8_t tag) {
    HudCommandArg a;
    a.tag = tag;
    return a;
  }

  // Bytes this argument takes on the wire, its tag byte included.
  uint32_t WireSize() const {
    switch (tag) {
      case HUD_ARG_BOOL:
      case HUD_ARG_BYTE: return 2;
      case HUD_ARG_INT:
      case HUD_ARG_UINT: return 5;
      case HUD_ARG_DOUBLE: return 9;
      case HUD_ARG_STRING: return 3 + static_cast<uint32_t>(text.size());
      default: return 1;
    }
  }
};
