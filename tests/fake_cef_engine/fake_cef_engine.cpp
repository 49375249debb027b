// TEST FAKE of the engine's CefExecuteProcess. Each call appends one line to
// the file named by FAKE_CEF_RECORD:
//   call argc=N app=null|set sandbox=null|set
//   arg <argv[i]>            (one line per argument, in order)
// and returns the number in FAKE_CEF_RESULT (0 when unset).
#include <cstdio>
#include <cstdlib>

#include "include/cef_app.h"

int CefExecuteProcess(const CefMainArgs& args, CefRefPtr<CefApp> application, void* windows_sandbox_info) {
  if (const char* path = std::getenv("FAKE_CEF_RECORD")) {
    if (FILE* out = std::fopen(path, "a")) {
      std::fprintf(out, "call argc=%d app=%s sandbox=%s\n", args.argc, application.get() ? "set" : "null",
                   windows_sandbox_info ? "set" : "null");
      for (int i = 0; i < args.argc; ++i) std::fprintf(out, "arg %s\n", args.argv[i]);
      std::fclose(out);
    }
  }
  const char* result = std::getenv("FAKE_CEF_RESULT");
  return result ? std::atoi(result) : 0;
}
