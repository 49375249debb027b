#pragma once
// Where the user's own application data lives (the XDG base directory rules).

#include <string>

namespace platform {

// $XDG_DATA_HOME when it is set to an absolute path, else the home folder +
// "/.local/share"; without a trailing separator. Empty when neither is known.
std::string UserDataHome();

}  // namespace platform
