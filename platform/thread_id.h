#pragma once
// Operating-system thread and process ids.

#include <cstdint>

namespace platform {

// The kernel's id of the calling thread (gettid).
uint32_t CurrentThreadId();

// True on the process's first thread (the one that ran main).
bool IsProcessMainThread();

}  // namespace platform
