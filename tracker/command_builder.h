#pragma once
// The one way the stand-in, the tests, the benches and the demo build HUD
// commands. Arguments are appended by their C++ type (make_hud_command.h,
// which the HUD's own senders use too):
//
//   MakeHudCommand(HUD_CMD_SET_STRING_LIST, 41u, std::vector<std::string>{"a", "b"})
//   UpdaterCommand(key, HCMD_WUP_ADDITEM, 20u)
//   ItemCommand(id, ITEM_CMD_POSITION, 0.5, -0.25)
//   TableAction(key, TABLE_ACTION_SHOW_HUD, true)
//   CreateText{.id = 7, .text = "VPIP 23"}       (converts to HudCommand)
//   CreateGroup{.id = 9, .members = {7, 8}}
//   CreateUpdater{.key = 1, .tableWindow = window}
//
// The create records name every argument of the create layout; their
// defaults make a plain item (white bold 10-point text on no background, a
// row group on a dark panel), so a caller writes only what matters to it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/hud_codes.h"
#include "core/hud_command.h"
#include "core/make_hud_command.h"

// A window-updater command (code 4).
template <class... Args>
HudCommand UpdaterCommand(uint32_t key, hud_sub_cmd_e sub, const Args&... args) {
  return MakeHudCommand(HUD_CMD_UPDATER, sub, key, args...);
}

// An item command (code 5).
template <class... Args>
HudCommand ItemCommand(uint32_t id, HudItemSubCommand sub, const Args&... args) {
  return MakeHudCommand(HUD_CMD_ITEM, sub, id, args...);
}

// A table action (code 10), as the HUD sends it.
template <class... Args>
HudCommand TableAction(uint32_t key, HudTableAction action, const Args&... args) {
  return MakeHudCommand(HUD_CMD_TABLE_ACTION, action, key, args...);
}

// An option (code 2): its name, then its value (and for "Logging" the
// tracker's version).
template <class... Args>
HudCommand OptionCommand(std::string_view name, const Args&... values) {
  return MakeHudCommand(HUD_CMD_OPTION, name, values...);
}

// HCMD_WUP_CREATE: a HUD over a table window.
struct CreateUpdater {
  uint32_t key = 1;
  uint32_t tableWindow = 0;
  std::string profile = "Default";
  std::string profiles = "Default";  // the profile names, separated by "|"
  int32_t baseWidth = 800;           // the size the tracker's layout is made for
  int32_t baseHeight = 600;
  uint32_t menuBits = 0;  // kMenuBit...
  uint32_t flags = 0;     // kCover..., kUpdater...

  HudCommand Build() const;
  operator HudCommand() const { return Build(); }
};

// ITEM_CMD_CREATE of a text item (kItemText).
struct CreateText {
  uint32_t id = 0;
  std::string suffix{};
  std::string prefix{};
  uint32_t textColour = 0xFFFFFFFF;
  uint32_t backgroundColour = 0xFF000000;
  bool noBackground = true;
  int32_t pointSize = 10;
  int32_t family = kFontFamilyDefault;
  int32_t style = kFontStyleNormal;
  int32_t weight = kFontWeightBold;
  bool underlined = false;
  std::string face = "DejaVu Sans";
  std::string text{};  // stored as it is; markup counts from the first ITEM_CMD_TEXT
  bool prefixUsesTextColour = true;
  uint32_t prefixColour = 0;
  std::string name = "stat";
  bool suffixUsesTextColour = true;
  uint32_t suffixColour = 0;
  int32_t alignment = kAlignLeft;  // in a grid cell
  int32_t columnSpan = 1;          // grid columns the text spans

  HudCommand Build() const;
  operator HudCommand() const { return Build(); }
};

// ITEM_CMD_CREATE of a group item (kItemGroup).
struct CreateGroup {
  uint32_t id = 0;
  std::string name{};
  int32_t layout = kGroupLayoutRows;
  int32_t spacing = 1;
  double opacity = 1.0;
  uint32_t backgroundColour = 0xFF202020;
  std::string separator{};
  uint32_t separatorColour = 0xFFFFFFFF;
  uint32_t flags = 0;  // kGroupFadeWhenNotHovered
  std::vector<uint32_t> members{};

  HudCommand Build() const;
  operator HudCommand() const { return Build(); }
};
