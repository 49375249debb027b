// How large a picture may be, and the one cast from a tracker's double to a
// pixel count. Plain numbers: any thread.
#pragma once

// X forbids windows of size 0, and a cover larger than this would need a
// picture of hundreds of megabytes.
constexpr int kCoverMinSize = 1;
constexpr int kCoverMaxSize = 16384;

// A double truncated toward zero into an int; NaN gives 0 and values beyond
// +-1e9 are held at that bound, so wire values cannot overflow the cast.
int TruncToInt(double value);
