#pragma once
// The protocol's numbers, each named once: argument type tags, command codes,
// window-updater sub-commands and flags, item sub-commands and types, the
// numbers inside item arguments, and the table actions carried by code 10.
// Code elsewhere writes these names, never the numbers.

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

// Window-updater sub-commands: argument 0 of code 4 (argument 1 is the
// updater key, further arguments by sub-command).
enum hud_sub_cmd_e : uint8_t {
  HCMD_WUP_CREATE = 0,        // uint32 table window, string profile, string profiles ("|"),
                              // int32 base width, int32 base height, uint32 menu bits, uint32 flags
  HCMD_WUP_DESTROY = 1,       // none
  HCMD_WUP_REDRAW = 2,        // none
  HCMD_WUP_ADDITEM = 3,       // uint32 item id
  HCMD_WUP_REMOVEITEM = 4,    // uint32 item id, or kRemoveAllItems
  HCMD_WUP_SHOWITEM = 5,      // uint32 item id
  HCMD_WUP_HIDEITEM = 6,      // uint32 item id
  HCMD_WUP_SHOWHUD = 7,       // bool shown
  HCMD_WUP_PROFILE = 8,       // string profile, uint32 icon state (HudIconState)
  HCMD_WUP_MENUPOS = 9,       // double x, double y
  HCMD_WUP_MUCKED = 10,       // bool checked
  HCMD_WUP_LASTHAND = 11,     // strings: hand number, board, hero cards, winners, hand record
  HCMD_WUP_TSELADD = 12,      // uint32 entry (a string-list key)
  HCMD_WUP_TSELREMOVE = 13,   // uint32 entry
  HCMD_WUP_TSELREFRESH = 14,  // none
  HCMD_WUP_MSGTEXT = 15,      // string text
  HCMD_WUP_MSGPOS = 16,       // double x, double y
  HCMD_WUP_MSGCOLOURS = 17,   // uint32 text colour, uint32 background colour
  HCMD_WUP_MSGSIZE = 18,      // int32 point size
  HCMD_WUP_POPUPIMG = 19,     // string position "x,y", string image
};

// Item id of HCMD_WUP_REMOVEITEM that removes every item but the built-in ones.
constexpr uint32_t kRemoveAllItems = 0xFFFFFFFF;

// Updater flags (argument 8 of HCMD_WUP_CREATE).
constexpr uint32_t kCoverFitWidth = 0x1;           // fit the cover to the table's width
constexpr uint32_t kCoverFitHeight = 0x2;          // ... to its height (both: 0x3)
constexpr uint32_t kCoverBelowPrevious = 0x4;      // sit right below the window above the table
constexpr uint32_t kCoverTopmost = 0x8;            // stay above every window
constexpr uint32_t kUpdaterLastHand = 0x10;        // the flag menu offers "Display Last Hand"
constexpr uint32_t kUpdaterTagHands = 0x20;        // the flag menu offers the hand tags
constexpr uint32_t kUpdaterHandViewer = 0x40;      // the flag menu offers the hand history viewer
constexpr uint32_t kUpdaterNoSessionStats = 0x80;  // the table menu leaves the session entries out
constexpr uint32_t kUpdaterTableSelect = 0x100;    // a table-select updater
constexpr uint32_t kUpdaterReselectTable = 0x200;  // the table menu offers "Reselect Table"
constexpr uint32_t kCoverDpiTypeMask = 0xC00;      // the table's DPI type, one of:
constexpr uint32_t kCoverDpiUnaware = 0x000;
constexpr uint32_t kCoverDpiLegacy = 0x400;
constexpr uint32_t kCoverDpiSystem = 0x800;
constexpr uint32_t kCoverDpiPerMonitor = 0xC00;

// Menu bits (argument 7 of HCMD_WUP_CREATE): the table sizes the table menu
// offers, one per bit. Bit 0x1 offers nothing.
constexpr uint32_t kMenuBit10Max = 0x2;
constexpr uint32_t kMenuBit9Max = 0x4;
constexpr uint32_t kMenuBit8Max = 0x8;
constexpr uint32_t kMenuBit7Max = 0x10;
constexpr uint32_t kMenuBit6Max = 0x20;
constexpr uint32_t kMenuBit5Max = 0x40;
constexpr uint32_t kMenuBit4Max = 0x80;
constexpr uint32_t kMenuBit3Max = 0x100;
constexpr uint32_t kMenuBit2Max = 0x200;

// Menu icon states (argument 3 of HCMD_WUP_PROFILE).
enum HudIconState : uint32_t { kIconMain = 0, kIconReplayer = 1, kIconHudOff = 2 };

// Item sub-commands: argument 0 of code 5, the characters ')' to '3'
// (argument 1 is the item id, further arguments by sub-command).
enum HudItemSubCommand : uint8_t {
  ITEM_CMD_CREATE = ')',         // byte item type (ItemType), then the create layout of the type
  ITEM_CMD_EMPTY = '*',          // none
  ITEM_CMD_POSITION = '+',       // double x, double y
  ITEM_CMD_TEXT = ',',           // string (text items)
  ITEM_CMD_ADD_CHILD = '-',      // uint32 child item id
  ITEM_CMD_ADD_CHILD_ROW = '.',  // int32 count n, n uint32 item ids
  ITEM_CMD_SELECT = '/',         // int32 index of the alternative
  ITEM_CMD_PLAYER = '0',         // string player, uint32 player flags (group items)
  ITEM_CMD_TOOLTIP = '1',        // string
  ITEM_CMD_CARDS = '2',          // string cards, string amount prefix, double amount, 3 doubles equities
  ITEM_CMD_NOTE_DATA = '3',      // note data, layout by host mode
};

// Item types: argument 2 of ITEM_CMD_CREATE. The tracker creates cards,
// text, button, new-line, horizontal-line, note and group items; the others
// are the HUD's own.
enum ItemType : uint8_t {
  kItemUnknown = 0,
  kItemMenu = 1,
  kItemCards = 2,
  kItemLine = 3,
  kItemText = 4,
  kItemButton = 5,
  kItemNewLine = 6,
  kItemHorzLine = 7,
  kItemNoteEditor = 8,
  kItemGroup = 9,
  kItemPopup = 10,
};

// Alignment of a text in a group cell (text create argument 20).
enum HudTextAlignment : int32_t {
  kAlignLeft = 0,
  kAlignRight = 0x200,
  kAlignCentre = 0x900,
};

// Font requests (text create arguments 9 to 11) in the GUI library's classic
// font numbers.
enum HudFontFamily : int32_t {
  kFontFamilyDefault = 70,
  kFontFamilyDecorative = 71,
  kFontFamilyRoman = 72,
  kFontFamilyScript = 73,
  kFontFamilySwiss = 74,
  kFontFamilyModern = 75,
  kFontFamilyTeletype = 76,
};
enum HudFontStyle : int32_t { kFontStyleNormal = 90, kFontStyleItalic = 93, kFontStyleSlant = 94 };
enum HudFontWeight : int32_t { kFontWeightNormal = 90, kFontWeightLight = 91, kFontWeightBold = 92 };

// Group layouts (group create argument 4); any other value lays nothing out.
enum HudGroupLayout : int32_t {
  kGroupLayoutRows = 1,     // rows with a separator text between neighbours
  kGroupLayoutGrid = 2,     // a grid with column spans, alignment and cell backgrounds
  kGroupLayoutCentred = 3,  // rows centred from their first button on
};

// Group flags (group create argument 10).
constexpr uint32_t kGroupFadeWhenNotHovered = 4;

// Player flags (argument 3 of ITEM_CMD_PLAYER).
constexpr uint32_t kPlayerSessionStats = 1u << 0;    // the statistics are in session mode
constexpr uint32_t kPlayerBuddy = 1u << 30;          // the player is a buddy
constexpr uint32_t kPlayerNoMenuEntries = 1u << 31;  // the group menu leaves the player entries out
