#pragma once
// Named forms of the stand-in's script lines, so a script says what it builds
// instead of spelling out every positional argument:
//
//   create text ID [FIELD=VALUE...]       a text item (fields of CreateText)
//   create group ID [FIELD=VALUE...]      a group item (fields of CreateGroup; members=1,2,3)
//   create updater KEY [FIELD=VALUE...]   a HUD over a table (fields of CreateUpdater)
//   updater KEY SUB [ARG...]              a window-updater sub-command by name (additem, redraw, ...)
//   item ID SUB [ARG...]                  an item sub-command by name (position, text, ...)
//
// A field left out keeps the record's default. VALUEs: numbers in decimal
// (uint32 also 0x hex), bools as 0, 1, true or false, strings as one word or
// "quoted" with the escapes of command_text.h. ARGs are KIND:VALUE as in
// "cmd" lines.

#include <string>
#include <string_view>
#include <vector>

#include "core/hud_command.h"

// True when the line's first word starts a named form ("create", "updater",
// "item").
bool IsNamedCommand(const std::string& verb);

// Build the command of a named form from the line split into words (see
// SplitWords). False, with the reason in `error`, for an unknown name or
// field, a bad value or a missing id.
bool ParseNamedCommand(const std::vector<std::string>& words, HudCommand* command, std::string* error);

// The lines of --help that list the forms, their fields and sub-command names.
std::string NamedCommandHelp();
