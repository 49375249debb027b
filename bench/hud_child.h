#pragma once
// The HUD program of this build as the child of a bench, on fresh channels,
// with its data, home and temporary files in a folder of the bench's own so
// that nothing of the user's reaches the figures.

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/child_process.h"
#include "tracker/tracker_link.h"

namespace bench {

// A new empty folder /tmp/<name>_XXXXXX; the bench removes it when done.
inline std::filesystem::path MakeSandbox(const std::string& name) {
  std::string pattern = "/tmp/" + name + "_XXXXXX";
  return mkdtemp(pattern.data());
}

// Channels no other link uses, created on `link`; their names, or nothing
// once it has said why not.
inline std::optional<TrackerLinkConfig> CreateChannels(TrackerLink& link) {
  std::string error;
  TrackerLinkConfig config = TrackerLinkConfig::Unique(false);
  if (!link.Create(config, &error)) {
    std::fprintf(stderr, "channels: %s\n", error.c_str());
    return std::nullopt;
  }
  return config;
}

// Starts the ArdentviewHud beside the bench folder on the channels of
// `config`, its XDG data folder, home and TMPDIR `sandbox` (with
// `sandboxHome` false: the user's home, as a tracker starts it, for figures
// that depend on what the toolkit finds there); nothing once it has said why
// it could not.
inline std::optional<platform::ChildProcess> StartHud(const TrackerLinkConfig& config,
                                                      const std::filesystem::path& sandbox, bool sandboxHome = true) {
  namespace fs = std::filesystem;
  const fs::path hud = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "ArdentviewHud";
  std::vector<std::string> env = {"HUD_CHANNEL_PREFIX=" + config.prefix, "XDG_DATA_HOME=" + sandbox.string(),
                                  "TMPDIR=" + sandbox.string()};
  if (sandboxHome) env.push_back("HOME=" + sandbox.string());
  std::string error;
  std::optional<platform::ChildProcess> child = platform::ChildProcess::Start(hud.string(), {}, env, &error);
  if (!child) std::fprintf(stderr, "cannot start %s: %s\n", hud.c_str(), error.c_str());
  return child;
}

// Sends every command, waiting while the channel is full.
inline void SendAll(TrackerLink& link, const std::vector<HudCommand>& commands) {
  for (const HudCommand& c : commands)
    while (!link.Send(c)) std::this_thread::sleep_for(std::chrono::microseconds(50));
}

// A process's VmRSS and the part of it that is shared memory (RssShmem), in
// KiB; total -1 when the process cannot be read.
struct Resident {
  long total = -1;
  long shmem = 0;
};

inline Resident ResidentOf(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  Resident r;
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) r.total = std::atol(line.c_str() + 6);
    if (line.rfind("RssShmem:", 0) == 0) r.shmem = std::atol(line.c_str() + 9);
  }
  return r;
}

}  // namespace bench
