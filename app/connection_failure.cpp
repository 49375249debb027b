#include "app/connection_failure.h"

#include "platform/channel_names.h"
#include "platform/shared_memory_object.h"

std::string ConnectionFailureLine(const std::string& program, const std::string& sendChannel,
                                  const std::string& receiveChannel) {
  for (const std::string& base : {sendChannel, receiveChannel}) {
    const platform::ChannelObjectNames names = platform::ChannelNamesFor(base);
    for (const std::string& name : {names.mutex, names.event, names.map}) {
      auto object = platform::SharedMemoryObject::Open(name, 1);
      if (object) continue;
      if (object.error().kind == platform::IpcError::Kind::kMissing)
        return program + ": no tracker is running (there is no channel " + name +
               "); the tracker starts the HUD, it is not started by hand\n";
      return program + ": the tracker's channel cannot be used: " + object.error().message + "\n";
    }
  }
  return program + ": the tracker's channels are there, but the HUD could not attach to them\n";
}
