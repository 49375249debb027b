// What becomes of the shared memory the window system attaches to the X
// server when the program dies while the server is not answering.

#include <fcntl.h>
#include <signal.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/xvfb_process.h"

namespace {

struct Segment {
  int id = 0;
  int attachments = 0;
};

// The System V segments that process `pid` made, from /proc/sysvipc/shm.
std::vector<Segment> SegmentsMadeBy(pid_t pid) {
  std::vector<Segment> segments;
  std::ifstream table("/proc/sysvipc/shm");
  std::string line;
  std::getline(table, line);  // the heading
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    long key = 0, size = 0;
    int id = 0, lastPid = 0, attachments = 0;
    std::string perms;
    pid_t creator = 0;
    if (fields >> key >> id >> perms >> size >> creator >> lastPid >> attachments && creator == pid)
      segments.push_back({id, attachments});
  }
  return segments;
}

// The program killed while the server, stalled (a frozen desktop), has not
// yet answered the attach of a new segment: nothing it made may stay in the
// system. Fault: the segment was marked for removal only after the server's
// answer, so it stayed until reboot.
TEST(X11SharedMemory, ASegmentBeingAttachedGoesWithAProgramKilledMeanwhile) {
  if (access("/proc/sysvipc/shm", R_OK) != 0) GTEST_SKIP() << "no /proc/sysvipc/shm";
  xtest::XvfbProcess server("640x480x24");
  if (server.display().empty()) GTEST_SKIP() << "Xvfb does not start";

  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
    setenv("DISPLAY", server.display().c_str(), 1);
    const char* program = HUD_BINARY_DIR "/tests/support/hud-shm-attach-child";
    execl(program, program, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  std::string buffer;
  const auto ready = xtest::ReadLine(out[0], buffer, 10000);
  ASSERT_EQ(ready.value_or("(nothing)"), "ready");

  ASSERT_EQ(kill(server.pid(), SIGSTOP), 0);
  ASSERT_EQ(write(in[1], "attach\n", 7), 7);
  // The segment is made and attached on our side; the server's answer never comes.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::vector<Segment> made;
  while ((made = SegmentsMadeBy(child)).empty() || made[0].attachments == 0) {
    if (std::chrono::steady_clock::now() > deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_FALSE(made.empty()) << "the child made no segment";
  // Time to send the attach request and wait for its answer.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  kill(server.pid(), SIGCONT);
  close(in[1]);
  close(out[0]);

  // The server, running again, may have met the request from the dead client.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const std::vector<Segment> left = SegmentsMadeBy(child);
  for (const Segment& s : left) shmctl(s.id, IPC_RMID, nullptr);
  EXPECT_TRUE(left.empty()) << left.size() << " segment(s) outlived the killed program";
}

}  // namespace
