#pragma once
// The stand-in's text form of a HUD command, one command per line:
//
//   cmd CODE ARG ARG ...
//
// with each argument written as KIND:VALUE
//
//   b:1  b:0  b:true  b:false   bool    (tag 1)
//   y:41  y:')'                 byte    (tag 2), a number 0..255 or one quoted ASCII character
//   i:-3                        int32   (tag 3)
//   u:7  u:0xFF00FF00           uint32  (tag 4), decimal or 0x hex
//   d:0.5  d:-1e3  d:inf        double  (tag 5)
//   s:"text"                    string  (tag 6), UTF-8; escapes \" \\ \n \r \t \xHH
//   B:200                       a bare tag without a value (tags 0 and 7..255)
//
// Formatting writes bools as 0/1, bytes, ints and uints in decimal, doubles
// in their shortest exact form and strings quoted with the escapes above, so
// a formatted line parses back to the same command.

#include <string>
#include <string_view>

#include "core/hud_command.h"
#include "core/hud_command_arg.h"

// Parse "cmd CODE ARG..." (leading and trailing blanks allowed). On failure
// returns false and says why in `error`.
bool ParseCommandText(std::string_view line, HudCommand* command, std::string* error);

// Parse a run of blank-separated arguments and append them to `command`.
bool ParseArgumentsText(std::string_view text, HudCommand* command, std::string* error);

// Parse one KIND:VALUE argument.
bool ParseArgumentText(std::string_view text, HudCommandArg* arg, std::string* error);

std::string FormatCommandText(const HudCommand& command);
std::string FormatArgumentText(const HudCommandArg& arg);

// Split a line into blank-separated words, keeping quoted strings (with their
// escapes) inside one word. False when a quote is not closed.
bool SplitWords(std::string_view line, std::vector<std::string>* words, std::string* error);
