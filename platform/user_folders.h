#pragma once
// Where the user's own application data lives (the XDG base directory rules).

#include <string>

namespace platform {

// $XDG_DATA_HOME when it is set to an absolute path, else the home folder +
// "/.local/share"; without a trailing separator. Empty when neither is known.
std::string UserDataHome();

// A folder only this user can enter, for files others must not plant links
// or files in: $XDG_RUNTIME_DIR when it is such a folder, else "hud-<uid>"
// in $TMPDIR (or /tmp), created with mode 0700 when missing. Empty when
// neither is a folder of this user that nobody else may use.
std::string PrivateTemporaryFolder();

}  // namespace platform
