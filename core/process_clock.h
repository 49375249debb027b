#pragma once
// The process clock: seconds since start-up on the monotonic clock.
// Every reading is 0 before InitClock.

#include <cstdint>

#include <wx/string.h>

// Start the clock (once, at start-up, before other threads exist).
void InitClock();

// Seconds since InitClock.
double ElapsedSeconds();
// Milliseconds since InitClock (64-bit: never wraps).
int64_t ElapsedMs();
// The clock's absolute reading in seconds (not relative to start-up).
double ClockSeconds();

// A duration for log lines: "-" for exactly 0, "1.50m" above 60 s, "2.00s"
// above 1 s, "15ms" above 1 ms, else "0.5000ms".
wxString FormatDuration(double seconds);

// Back to the state before InitClock. For tests.
void ResetClockForTests();
