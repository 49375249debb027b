#pragma once
// Building a command from readable arguments, each appended by its C++ type:
//
//   MakeHudCommand(HUD_CMD_NOTE_SAVED, siteId, player, colourId, noteText)
//
// bool -> bool; char or uint8_t -> byte; int32_t -> int32; uint32_t ->
// uint32; float or double -> double; text (string literal, std::string,
// std::string_view: UTF-8; wxString) -> string; an enum -> its underlying
// type (so hud_sub_cmd_e, HudItemSubCommand, HudTableAction and ItemType go
// as bytes); a std::vector -> an int32 count, then each element (the wire's
// "count n, then n values" lists); a HudCommandArg as it is. Any other type
// does not compile. Tests and the stand-in build through
// tracker/command_builder.h, which adds the sub-command forms and the creates.

#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

#include <wx/string.h>

#include "core/hud_command.h"

template <class T>
bool AddTypedArg(HudCommand& command, const T& value);

namespace make_hud_command_detail {
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
}  // namespace make_hud_command_detail

template <class T>
bool AddTypedArg(HudCommand& command, const T& value) {
  if constexpr (std::is_same_v<T, HudCommandArg>)
    return command.AddArg(value);
  else if constexpr (std::is_enum_v<T>)
    return AddTypedArg(command, static_cast<std::underlying_type_t<T>>(value));
  else if constexpr (std::is_same_v<T, bool>)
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
  else if constexpr (make_hud_command_detail::IsVector<T>::value) {
    bool added = command.AddIntArg(static_cast<int32_t>(value.size()));
    for (const auto& element : value) added = AddTypedArg(command, element) && added;
    return added;
  } else
    static_assert(std::is_same_v<T, bool>, "no HUD argument type for this C++ type");
}

template <class... Args>
HudCommand MakeHudCommand(int32_t code, const Args&... args) {
  HudCommand command(code);
  (AddTypedArg(command, args), ...);
  return command;
}
