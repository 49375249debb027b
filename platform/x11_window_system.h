#pragma once

#include <memory>
#include <string>

#include "platform/window_system.h"

namespace platform {

// The window system of the X display that GTK (and so wx) uses. Events of our
// windows arrive through a GDK event filter, so they are handled on the GUI
// thread by the library's own event loop. Needs an initialised GDK X11
// display; returns nullptr and says why in `error` otherwise (no X11 display,
// no 32-bit TrueColor visual, no shape extension).
std::unique_ptr<WindowSystem> CreateX11WindowSystem(std::string* error);

struct X11WindowSystemOptions {
  // Pictures go to the server through MIT-SHM when it offers it (and falls
  // back to the connection by itself when it cannot attach our memory).
  bool sharedMemory = true;
};
std::unique_ptr<WindowSystem> CreateX11WindowSystemWithOptions(const X11WindowSystemOptions& options,
                                                               std::string* error);

// Pictures of `system` (made by the functions above) go through shared memory.
bool X11PushesThroughSharedMemory(WindowSystem& system);
// Bytes of the shared memory segment the display's windows push through (0
// when there is none).
size_t X11SharedPictureBytes(WindowSystem& system);

}  // namespace platform
