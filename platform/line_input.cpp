/*
 * Buffers the bytes read from the descriptor in pending_ and hands them out one line at a time,
 * waiting in poll with whatever is left of the caller's time limit; ended_ marks the end of input
 * or a failed read or poll, after which only the buffered text is returned.
 */
#include "platform/line_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

LineInput::Status LineInput::ReadLine(std::string* line, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    size_t newline = pending_.find('\n');
    if (newline != std::string::npos) {
      line->assign(pending_, 0, newline);
      pending_.erase(0, newline + 1);
      return Status::kLine;
    }
    if (ended_) {
      if (pending_.empty()) return Status::kEnd;
      *line = std::move(pending_);
      pending_.clear();
      return Status::kLine;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() < 0) return Status::kTimedOut;
    pollfd pfd{fd_, POLLIN, 0};
    int ready = poll(&pfd, 1, static_cast<int>(left.count()));
    // Any poll failure other than an interrupted call counts as the end of input.
    if (ready < 0 && errno != EINTR) {
      ended_ = true;
      continue;
    }
    // After a time-out or an interrupt the deadline is checked again.
    if (ready <= 0) {
      if (std::chrono::steady_clock::now() >= deadline) return Status::kTimedOut;
      continue;
    }
    char chunk[4096];
    ssize_t n = read(fd_, chunk, sizeof chunk);
    if (n > 0) {
      pending_.append(chunk, static_cast<size_t>(n));
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      ended_ = true;
    }
  }
}

}  // namespace platform
