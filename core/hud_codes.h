#pragma once
// The command codes of the tracker link, the argument type tags of the wire
// format and the table actions carried by code 10.

#include <cstdint>

// Argument type tags (one byte on the wire).
enum HudArgTag : int32_t {
  HUD_ARG_BOOL = 1,    // 1 byte, non-zero is true
  HUD_ARG_BYTE = 2,    // 1 byte, unsigned
  HUD_ARG_INT = 3,     // int32, little-endian
  HUD_ARG_UINT = 4,    // uint32, little-endian
  HUD_ARG_DOUBLE = 5,  // IEEE 754 binary64, little-endian
  HUD_ARG_STRING = 6,  // uint16 byte count, then UTF-8 bytes
};

// Command codes. Tracker to HUD: 1 to 8; HUD to tracker: 9 to 18.
enum HudCommandCode : int32_t {
  HUD_CMD_PING = 1,               // double, string, string
  HUD_CMD_OPTION = 2,             // string name, value, [string]
  HUD_CMD_STOP = 3,               // none
  HUD_CMD_UPDATER = 4,            // byte sub-command, uint32 updater key, ...
  HUD_CMD_ITEM = 5,               // byte sub-command, uint32 item id, ...
  HUD_CMD_TAGS = 6,               // byte 53, int32 n, n pairs of strings
  HUD_CMD_SET_STRING_LIST = 7,    // uint32 key, int32 n, n strings
  HUD_CMD_ERASE_STRING_LIST = 8,  // uint32 key

  HUD_CMD_PING_REPLY = 9,      // double, double clock, string, [string]
  HUD_CMD_TABLE_ACTION = 10,   // byte action, uint32 updater key, ...
  HUD_CMD_ITEM_MOVED = 11,     // byte 52, uint32 item id, double x, double y
  HUD_CMD_TEXT_CLICKED = 12,   // string click data
  HUD_CMD_COPY_HAND = 13,      // byte format, string hand record
  HUD_CMD_NOTE_SAVED = 14,     // int32 site, string player, int32 colour, string note
  HUD_CMD_BUDDY_TOGGLED = 15,  // int32 site, string player, bool buddy
  HUD_CMD_TEXT_CALLBACK = 16,  // uint32 updater key, string callback, int32 x, int32 y
  HUD_CMD_OPEN_NOTES = 17,     // int32 site, string player, int32 x, int32 y
  HUD_CMD_SHOW_HAND = 18,      // string hand record
};

// Argument 0 of a tags command (code 6): the character '5'.
constexpr uint8_t HUD_TAGS_MARKER = 53;
// Argument 0 of an item-moved command (code 11): the character '4'.
constexpr uint8_t HUD_ITEM_MOVED_MARKER = 52;

// Formats of the copy-hand command (code 13).
enum HudCopyHandFormat : uint8_t {
  HUD_COPY_FORUM = 0,
  HUD_COPY_RICH_TEXT = 1,
  HUD_COPY_RAW = 2,
};

// Table actions: argument 0 of code 10 (argument 1 is the updater key).
enum HudTableAction : uint8_t {
  TABLE_ACTION_SAVE_LAYOUT = 20,          // none
  TABLE_ACTION_RESET_POSITIONS = 21,      // none
  TABLE_ACTION_RESELECT_TABLE = 22,       // none
  TABLE_ACTION_SHOW_HUD = 23,             // bool show
  TABLE_ACTION_SHOW_HUD_ALL = 24,         // bool show
  TABLE_ACTION_MENU_ICON_MOVED = 25,      // double x, double y
  TABLE_ACTION_MARK_BUDDY = 26,           // string player
  TABLE_ACTION_SESSION_STATS = 27,        // string player
  TABLE_ACTION_GROUP_POPUP = 29,          // string player
  TABLE_ACTION_CHANGE_PROFILE = 30,       // string profile
  TABLE_ACTION_DEFAULT_PROFILE = 31,      // none
  TABLE_ACTION_APPLY_PROFILE = 32,        // none
  TABLE_ACTION_LAST_HAND = 33,            // none
  TABLE_ACTION_TREAT_AS_SIZE = 34,        // uint32 seats (0 normal)
  TABLE_ACTION_ALL_SESSION_STATS = 35,    // none
  TABLE_ACTION_ALL_LIFETIME_STATS = 36,   // none
  TABLE_ACTION_RESET_SESSION_STATS = 37,  // none
  TABLE_ACTION_MUCKED_CARDS = 38,         // none
  TABLE_ACTION_HAND_TAGGED = 39,          // string hand, string tag, bool tagged
  TABLE_ACTION_TABLE_CHOSEN = 40,         // uint32 entry
};
