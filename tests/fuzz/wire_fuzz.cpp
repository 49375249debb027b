// Fuzz entry point of the wire decoder: any bytes must decode without
// reading outside them, and every command that decodes must serialise and
// decode again to the same record.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/hud_command.h"
#include "core/hud_command_batch.h"

namespace {

void CheckRoundTrip(const HudCommand& command) {
  std::vector<uint8_t> wire;
  command.AppendTo(wire);
  if (wire.size() != command.Size()) std::abort();
  HudCommand again;
  if (again.Deserialize(wire.data(), wire.data() + wire.size()) != wire.data() + wire.size()) std::abort();
  std::vector<uint8_t> rewire;
  again.AppendTo(rewire);
  if (rewire != wire) std::abort();
  // Every reader on every index, including one past the end.
  for (size_t i = 0; i <= command.ArgCount(); ++i) {
    (void)command.GetBoolArg(i);
    (void)command.GetByteArg(i);
    (void)command.GetIntArg(i);
    (void)command.GetUIntArg(i);
    (void)command.GetDoubleArg(i);
    (void)command.GetStringArg(i);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact-size copy, so that any read past the end hits a redzone.
  std::vector<uint8_t> bytes(data, data + size);
  const uint8_t* begin = bytes.data();
  DecodeHudCommands(begin, begin + bytes.size(), [](HudCommand& command) { CheckRoundTrip(command); });
  return 0;
}
