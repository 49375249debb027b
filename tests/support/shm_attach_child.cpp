// A client of the X server that attaches one shared-memory picture when told
// to, for tests of what its segments become when it dies on the way (a test
// stalls the server, tells it to attach and kills it while it waits).
//
//   hud-shm-attach-child     prints "ready" once its window system is up,
//                            attaches a picture of 4 MB on a line of its
//                            standard input and prints "attached" (or
//                            "refused"), then waits for end of input.

#include <cstdio>
#include <memory>
#include <string>

#include <gtk/gtk.h>

#include "platform/window_system.h"
#include "platform/x11_window_system.h"

namespace {

class NoListener final : public platform::OwnWindowListener {
 public:
  void OnPointer(const platform::PointerEvent&) override {}
  void OnTimer(int) override {}
  void OnExposed(std::span<const platform::ScreenRect>) override {}
};

}  // namespace

int main() {
  if (!gtk_init_check(nullptr, nullptr)) return 2;
  std::string error;
  std::unique_ptr<platform::WindowSystem> system = platform::CreateX11WindowSystem(&error);
  if (!system || !platform::X11PushesThroughSharedMemory(*system)) return 3;
  NoListener listener;
  std::unique_ptr<platform::OwnWindow> window = system->CreateOwnWindow({"a", "c", "", {0, 0, 10, 10}}, &listener);
  if (!window) return 4;
  std::puts("ready");
  std::fflush(stdout);
  char line[64];
  if (!std::fgets(line, sizeof line, stdin)) return 0;
  std::unique_ptr<platform::PictureMemory> memory = window->NewPictureMemory(size_t{4} << 20);
  std::puts(memory ? "attached" : "refused");
  std::fflush(stdout);
  while (std::fgets(line, sizeof line, stdin)) {
  }
  return 0;
}
