// One search for the processes that hold the tracker's channels (what the
// HUD does when the link starts and when every watched process has ended),
// among this user's processes plus 200 idle ones that hold nothing and 4
// that hold the channels (children that keep the mappings), beside
// the bare reading of the same /proc files (every maps file read whole,
// every descriptor looked at) done directly.

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/child_process.h"
#include "platform/process_watcher.h"
#include "tracker/tracker_link.h"

namespace {

constexpr int kIdleProcesses = 200;
constexpr int kHolders = 4;

// The channels of a tracker and the idle processes, made once.
struct Scene {
  TrackerLink link;
  std::vector<platform::ChildProcess> idle;
  std::vector<pid_t> holders;
  std::vector<platform::ChannelIdentities> channels;

  Scene() {
    std::string error;
    if (!link.Create(TrackerLinkConfig::Unique(), &error)) std::fprintf(stderr, "%s\n", error.c_str());
    for (int i = 0; i < kIdleProcesses; ++i) {
      auto child = platform::ChildProcess::Start("/bin/sleep", {"600"}, {}, &error);
      if (child) idle.push_back(std::move(*child));
    }
    for (int i = 0; i < kHolders; ++i) {
      const pid_t pid = fork();
      if (pid == 0) {
        for (;;) pause();
      }
      if (pid > 0) holders.push_back(pid);
    }
    IpcBuffer to, from;
    to.Open(link.config().receive_base);
    from.Open(link.config().send_base);
    channels = {to.ObjectIdentities(), from.ObjectIdentities()};
  }
  ~Scene() {
    for (pid_t pid : holders) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void BM_SearchForHolders(benchmark::State& state) {
  Scene& scene = TheScene();
  std::size_t found = 0;
  for (auto _ : state) {
    platform::ProcessWatcher watcher = platform::ProcessWatcher::ForHoldersOf(scene.channels);
    found = watcher.pids().size();
    benchmark::DoNotOptimize(found);
  }
  state.counters["holders"] = double(found);
}
BENCHMARK(BM_SearchForHolders)->Unit(benchmark::kMillisecond);

// The reference: the same files read directly, nothing parsed or matched.
void BM_ReadProcFilesDirectly(benchmark::State& state) {
  TheScene();
  std::vector<char> buffer(1 << 16);
  std::size_t processes = 0;
  for (auto _ : state) {
    processes = 0;
    DIR* proc = opendir("/proc");
    while (dirent* entry = readdir(proc)) {
      const int pid = std::atoi(entry->d_name);
      struct stat st {};
      if (pid <= 0 || fstatat(dirfd(proc), entry->d_name, &st, 0) != 0 || st.st_uid != geteuid()) continue;
      ++processes;
      const std::string base = "/proc/" + std::to_string(pid);
      const int maps = open((base + "/maps").c_str(), O_RDONLY | O_CLOEXEC);
      if (maps >= 0) {
        while (read(maps, buffer.data(), buffer.size()) > 0) {
        }
        close(maps);
      }
      if (DIR* fds = opendir((base + "/fd").c_str())) {
        while (dirent* fd = readdir(fds)) {
          struct stat target {};
          if (fd->d_name[0] != '.') fstatat(dirfd(fds), fd->d_name, &target, 0);
        }
        closedir(fds);
      }
    }
    closedir(proc);
    benchmark::DoNotOptimize(processes);
  }
  state.counters["processes"] = double(processes);
}
BENCHMARK(BM_ReadProcFilesDirectly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
