#pragma once
// Building a command from readable arguments, each appended by its C++ type:
//
//   MakeHudCommand(HUD_CMD_ITEM, ')', 7u, "Ann", 0.5, true, uint8_t{2}, -3)
//
// bool -> bool; char or uint8_t -> byte; int32_t -> int32; uint32_t ->
// uint32; float or double -> double; text (string literal, std::string,
// std::string_view: UTF-8; wxString) -> string.

#include <cstdint>
#include <string_view>
#include <type_traits>

#include <wx/string.h>

#include "core/hud_command.h"

template <class T>
bool AddTypedArg(HudCommand& command, const T& value) {
  if constexpr (std::is_same_v<T, bool>)
    return command.AddBoolArg(value);
  else if constexpr (std::is_same_v<T, char> || std::is_same_v<T, uint8_t>)
    return command.AddByteArg(static_cast<uint8_t>(value));
  else if constexpr (std::is_same_v<T, int32_t>)
    return command.AddIntArg(value);
  else if constexpr (std::is_same_v<T, uint32_t>)
    return command.AddUIntArg(value);
  else if constexpr (std::is_floating_point_v<T>)
    return command.AddDoubleArg(static_cast<double>(value));
  else if constexpr (std::is_same_v<T, wxString>)
    return command.AddStringArg(value);
  else if constexpr (std::is_convertible_v<const T&, std::string_view>)
    return command.AddUtf8Arg(std::string_view(value));
  else
    static_assert(std::is_same_v<T, bool>, "no HUD argument type for this C++ type");
}

template <class... Args>
HudCommand MakeHudCommand(int32_t code, const Args&... args) {
  HudCommand command(code);
  (AddTypedArg(command, args), ...);
  return command;
}
