// TEST FAKE of the embedded browser engine's sub-process entry: just the
// names the browser helper uses, with the engine's signatures. It lets the
// helper's real source build and run without a CEF distribution; it is never
// shipped. See fake_cef_engine.cpp for what it records.
#pragma once

#include <cstddef>

class CefApp {
 public:
  virtual ~CefApp() = default;
};

// The engine's reference-counted pointer, reduced to what a caller can pass.
template <class T>
class CefRefPtr {
 public:
  CefRefPtr() = default;
  CefRefPtr(std::nullptr_t) {}
  CefRefPtr(T* p) : p_(p) {}
  T* get() const { return p_; }

 private:
  T* p_ = nullptr;
};

// The engine's main-arguments record on Linux.
struct CefMainArgs {
  CefMainArgs() = default;
  CefMainArgs(int argc_arg, char** argv_arg) : argc(argc_arg), argv(argv_arg) {}
  int argc = 0;
  char** argv = nullptr;
};

int CefExecuteProcess(const CefMainArgs& args, CefRefPtr<CefApp> application, void* windows_sandbox_info);
