// Start-up and stop of the HUD program: from exec to the answer of the first
// ping, and from the stop command to the program's exit. Prints the figures
// of several runs. Needs an X display (run under xvfb-run without one).
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tracker/tracker_link.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Print(const char* what, std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::printf("%-34s min %7.1f ms  median %7.1f ms  max %7.1f ms  (%zu runs)\n", what, values.front(),
                values[values.size() / 2], values.back(), values.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY")) {
        std::printf("hud_startup: no DISPLAY; run it under xvfb-run\n");
        return 0;
    }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const fs::path hud = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "ArdentviewHud";
    char pattern[] = "/tmp/hud_startup_XXXXXX";
    const fs::path sandbox = mkdtemp(pattern);

    std::vector<double> startup, stop;
    for (int run = 0; run < runs; ++run) {
        TrackerLink link;
        std::string error;
        const TrackerLinkConfig config = TrackerLinkConfig::Unique(false);
        if (!link.Create(config, &error)) {
            std::fprintf(stderr, "channels: %s\n", error.c_str());
            return 1;
        }
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        env.push_back("HUD_CHANNEL_PREFIX=" + config.prefix);
        env.push_back("XDG_DATA_HOME=" + sandbox.string());
        env.push_back("TMPDIR=" + sandbox.string());
        std::vector<char*> envp;
        for (std::string& entry : env) envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string path = hud.string();
        char* args[] = {path.data(), nullptr};

        const Clock::time_point started = Clock::now();
        pid_t pid = -1;
        if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, args, envp.data()) != 0) {
            std::fprintf(stderr, "cannot start %s\n", path.c_str());
            return 1;
        }
        if (!link.Ping(1.0, "startup", "", std::chrono::seconds(30))) {
            std::fprintf(stderr, "no ping reply\n");
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return 1;
        }
        startup.push_back(Ms(Clock::now() - started));

        const Clock::time_point stopSent = Clock::now();
        link.SendStop();
        int status = 0;
        waitpid(pid, &status, 0);
        stop.push_back(Ms(Clock::now() - stopSent));
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::fprintf(stderr, "run %d: status %d\n", run, status);
    }
    fs::remove_all(sandbox);
    Print("start-up (exec to first ping reply)", startup);
    Print("stop (stop command to exit)", stop);
    return 0;
}
