#pragma once
// Shared-memory names to remove when the process is ended by SIGINT,
// SIGTERM or SIGHUP, so a tracker stopped from the terminal leaves nothing
// behind in /dev/shm. The handler unlinks every registered name and then
// lets the signal end the process as it would have without it.

#include <string>

namespace platform {

// Register a name (at most 255 characters; at most 64 at once). Installs the
// handlers on first use. Returns a ticket for UnregisterCleanupName, or -1
// when the table is full or the name too long.
int RegisterCleanupName(const std::string& name);
void UnregisterCleanupName(int ticket);

}  // namespace platform
