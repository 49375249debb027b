#pragma once
// Decoding a batch of wire records that lie back to back (the content of one
// channel read).

#include <cstddef>
#include <cstdint>
#include <functional>

class HudCommand;

struct HudBatchResult {
  size_t commands = 0;     // records decoded and handed to the callback
  size_t consumed = 0;     // bytes of those records
  bool malformed = false;  // a malformed record ended the batch early
};

// Decode every record in [begin, end) and call `handle` with each command in
// order. A malformed record (length under 8, running past `end`, or with
// arguments running past its own length) ends the batch; it is logged once
// under `category`, and the rest of the bytes are dropped.
HudBatchResult DecodeHudCommands(const uint8_t* begin, const uint8_t* end,
                                 const std::function<void(HudCommand&)>& handle, const char* category = "HudIpcClient");
