#include "core/hud_command_batch.h"

#include "core/hud_command.h"

HudBatchResult DecodeHudCommands(const uint8_t* begin, const uint8_t* end,
                                 const std::function<void(HudCommand&)>& handle,
                                 const char* category)
{
    (void)category;
    HudBatchResult result;
    const uint8_t* p = begin;
    while (p < end) {
        HudCommand command;
        const uint8_t* next = command.Deserialize(p, end);
        if (next == nullptr) {
            result.malformed = true;
            break;
        }
        p = next;
        result.consumed = static_cast<size_t>(p - begin);
        ++result.commands;
        handle(command);
    }
    return result;
}
