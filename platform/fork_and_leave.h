#pragma once
// The tracker stand-in's "fork" script line: a tracker that forks and lets
// its first process end, leaving its channels and their mappings to the child.

namespace platform {

// Fork. The child gets its own id back and goes on; the parent ends at once
// with status 0, without destructors or exit handlers, so it removes none of
// the channels it made. Buffered standard output is written out before the
// fork, so neither half repeats it. -1 when the fork failed (nothing ends).
int ForkAndLeaveToChild();

}  // namespace platform
