#pragma once
// Names of the three shared-memory objects of a tracker channel with base name B:
// "/B_map", "/B_mutex" and "/B_event".

#include <string>
#include <string_view>

namespace platform {

struct ChannelObjectNames {
  std::string map;
  std::string mutex;
  std::string event;
};

inline ChannelObjectNames ChannelNamesFor(std::string_view base) {
  std::string prefix = "/" + std::string(base);
  return {prefix + "_map", prefix + "_mutex", prefix + "_event"};
}

}  // namespace platform
