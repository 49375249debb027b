#pragma once
// The X server a bench talks to, seen from /proc: the process at the other
// end of the display connection, its processor time and its own memory.
// Include after everything that uses Bool as a name (Xlib defines it).

#include <dirent.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "hud_child.h"
// Last: Xlib defines Bool.
#include <X11/Xlib.h>

namespace bench {

class XServerProcess {
 public:
  explicit XServerProcess(Display* display) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(ConnectionNumber(display), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.pid > 0)
      pid_ = peer.pid;
  }
  bool Known() const { return CpuMs() >= 0 && OwnKb() >= 0; }

  // Processor time so far in milliseconds, every thread's, or -1: the
  // scheduler's nanoseconds where the kernel keeps them, else the clock
  // ticks of its stat.
  double CpuMs() const {
    if (pid_ <= 0) return -1;
    const std::string tasks = "/proc/" + std::to_string(pid_) + "/task";
    if (DIR* dir = opendir(tasks.c_str())) {
      double ns = 0;
      bool any = false;
      while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream in(tasks + "/" + entry->d_name + "/schedstat");
        double running = 0;
        if (in >> running) {
          ns += running;
          any = true;
        }
      }
      closedir(dir);
      if (any) return ns / 1e6;
    }
    std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
      if (i >= 14) ticks += std::atol(field.c_str());
    return 1000.0 * static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
  }

  // Resident memory of the server's own, in KiB, or -1: without the
  // clients' shared-memory segments it maps (the clients' memory, counted
  // in theirs).
  long OwnKb() const {
    if (pid_ <= 0) return -1;
    const Resident r = ResidentOf(pid_);
    return r.total < 0 ? -1 : r.total - r.shmem;
  }

 private:
  int pid_ = -1;
};

}  // namespace bench
