#pragma once
// Object names unique to this test process, so parallel test runs never meet.

#include <unistd.h>

#include <atomic>
#include <string>

inline std::string UniqueShmName(const std::string& what) {
  static std::atomic<int> counter{0};
  return "/hudtest_" + what + "_" + std::to_string(getpid()) + "_" + std::to_string(counter.fetch_add(1));
}
