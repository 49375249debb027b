/*
 * Checks LruCache, which evicts least recently used entries so that both an entry count and a byte
 * total stay within their limits. It also checks Remember, which reports whether a key is not
 * already held.
 */
#include "core/lru_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keys left in the cache, each looked up (which makes it the most recent).
std::vector<int> Held(LruCache<int, std::string>& cache, int upTo) {
  // Keys are looked up from 0 upward, so the result is ascending and each found key becomes most
  // recent in that order.
  std::vector<int> held;
  for (int k = 0; k <= upTo; ++k)
    if (cache.Find(k)) held.push_back(k);
  return held;
}

TEST(LruCache, DropsTheLeastRecentlyUsedToStayWithinBothLimits) {
  struct Step {
    int key;
    size_t bytes;  // 0: a lookup, not a store
  };
  struct Case {
    const char* name;
    size_t maxEntries, maxBytes;
    std::vector<Step> steps;
    std::vector<int> held;
  };
  // Worked example for "one large entry drops several": three 30-byte entries total 90, and
  // storing 90 more would reach 180, so keys 1, 2 and 3 are dropped in turn. A 101-byte entry
  // exceeds 100 on its own and is not stored. Re-storing key 1 replaces its 60 bytes instead of
  // adding 60 more.
  const Case cases[] = {
      {"by count", 3, 1000, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}, {2, 3, 4}},
      {"a lookup keeps an entry", 3, 1000, {{1, 1}, {2, 1}, {3, 1}, {1, 0}, {4, 1}}, {1, 3, 4}},
      {"by bytes", 10, 100, {{1, 40}, {2, 40}, {3, 40}}, {2, 3}},
      {"one large entry drops several", 10, 100, {{1, 30}, {2, 30}, {3, 30}, {4, 90}}, {4}},
      {"too large alone is not kept", 10, 100, {{1, 30}, {2, 101}}, {1}},
      {"a store replaces its key", 10, 100, {{1, 60}, {1, 60}}, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LruCache<int, std::string> cache(c.maxEntries, c.maxBytes);
    for (const Step& s : c.steps) {
      if (s.bytes == 0)
        cache.Find(s.key);
      else
        cache.Put(s.key, "v" + std::to_string(s.key), s.bytes);
      // Both limits are checked after every step, not only at the end.
      EXPECT_LE(cache.Size(), c.maxEntries);
      EXPECT_LE(cache.Bytes(), c.maxBytes);
    }
    EXPECT_EQ(Held(cache, 10), c.held);
    EXPECT_EQ(*cache.Find(c.held.back()), "v" + std::to_string(c.held.back()));
  }
}

TEST(LruCache, RememberSaysOncePerNameWhileTheNameIsHeld) {
  // Remember returns true only for a name not held. With room for two names, a third evicts the
  // least recent one, and that name then counts as new again.
  LruCache<std::string, bool> seen(2);
  EXPECT_TRUE(seen.Remember("a"));
  EXPECT_FALSE(seen.Remember("a"));
  EXPECT_TRUE(seen.Remember("b"));
  EXPECT_TRUE(seen.Remember("c"));  // drops "a", the least recent
  EXPECT_FALSE(seen.Remember("b"));
  EXPECT_TRUE(seen.Remember("a"));
  EXPECT_EQ(seen.Size(), 2u);
}

}  // namespace
