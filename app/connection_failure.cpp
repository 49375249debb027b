/*
 * Turns a failed channel open into one standard-error line, choosing by the failure's kind first,
 * then the error's message, then a generic sentence.
 */
#include "app/connection_failure.h"

std::string ConnectionFailureLine(const std::string& program, const platform::IpcError& openError) {
  if (openError.kind == platform::IpcError::Kind::kMissing)
    return program + ": no tracker is running (there is no channel " + openError.object +
           "); the tracker starts the HUD, it is not started by hand\n";
  if (!openError.message.empty())
    return program + ": the tracker's channel cannot be used: " + openError.message + "\n";
  return program + ": the tracker's channels are there, but the HUD could not attach to them\n";
}
