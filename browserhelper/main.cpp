// The browser helper: the program the embedded browser engine starts for its
// secondary processes (renderer, GPU, utility). It hands the whole process to
// the engine and ends with whatever the engine returns; the engine reads the
// command line itself.
#include "include/cef_app.h"

int main(int argc, char* argv[]) {
  CefMainArgs mainArgs(argc, argv);
  // No application object: the helper adds no handlers of its own to the
  // engine's sub-processes.
  return CefExecuteProcess(mainArgs, nullptr, nullptr);
}
