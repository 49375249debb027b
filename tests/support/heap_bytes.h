#pragma once
// The bytes the process's heap holds for live allocations, for tests that
// bound what a cache keeps. Freed blocks do not count, also under ASan,
// whose quarantine holds on to them.

#include <malloc.h>

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator knows its live bytes (declared here: not every
// compiler ships the header that declares it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace heaptest {

inline std::size_t LiveHeapBytes() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

}  // namespace heaptest
