/*
 * Decodes back-to-back wire records from a byte range into one reused HudCommand and hands each to
 * the callback in order. The first malformed record is logged once and ends the walk.
 */
#include "core/hud_command_batch.h"

#include "core/hud_command.h"
#include "core/log.h"

HudBatchResult DecodeHudCommands(const uint8_t* begin, const uint8_t* end,
                                 const std::function<void(HudCommand&)>& handle, const char* category) {
  HudBatchResult result;
  const uint8_t* p = begin;
  // One command for the whole batch: each record is read over the last.
  HudCommand command;
  while (p < end) {
    const uint8_t* next = command.Deserialize(p, end);
    if (next == nullptr) {
      result.malformed = true;
      LogFormatted(category,
                   "Malformed command record at byte %zu of a %zu-byte batch; "
                   "the rest of the batch is dropped",
                   static_cast<size_t>(p - begin), static_cast<size_t>(end - begin));
      break;
    }
    p = next;
    // Set only after a good record, so it marks where the valid bytes end.
    result.consumed = static_cast<size_t>(p - begin);
    ++result.commands;
    handle(command);
  }
  return result;
}
