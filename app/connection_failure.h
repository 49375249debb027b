#pragma once
// What a person sees when the HUD cannot open the tracker's channels. No log
// file exists before the tracker names one, so this one line on standard
// error is all anybody reads; the details go to the log.

#include <string>

// One line (with its newline) saying why: no tracker is running (naming the
// channel object that is missing) and that the tracker starts the HUD; or
// which object of the tracker's was refused, and why. Looks at the objects
// of `sendChannel`, then `receiveChannel` (base names), in the order the HUD
// opens them.
std::string ConnectionFailureLine(const std::string& program, const std::string& sendChannel,
                                  const std::string& receiveChannel);
