#pragma once
// Lines from a file descriptor (standard input) with a time limit on each
// wait, so a tool can do other work while nobody types.

#include <chrono>
#include <string>

namespace platform {

class LineInput {
 public:
  enum class Status { kLine, kTimedOut, kEnd };

  explicit LineInput(int fd) : fd_(fd) {}

  // The next line (without its line feed) in `line`, or kTimedOut when none
  // was complete within `timeout`, or kEnd at the end of the input (a last
  // line without a line feed is returned first).
  Status ReadLine(std::string* line, std::chrono::milliseconds timeout);

 private:
  int fd_;
  std::string pending_;
  bool ended_ = false;
};

}  // namespace platform
