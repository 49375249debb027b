#include "core/worker_thread.h"

#include "core/crash_handler.h"

worker_thread::worker_thread(Callback callback, void* argument)
    : wxThread(wxTHREAD_JOINABLE), callback_(callback), argument_(argument) {
  if (Create() != wxTHREAD_NO_ERROR) return;
  SetPriority(80);
  started_ = Run() == wxTHREAD_NO_ERROR;
}

wxThread::ExitCode worker_thread::Entry() {
  // A thread that dies of an exception would leave the program half
  // working; end it with a crash report instead.
  try {
    callback_(argument_);
  } catch (...) {
    AbortOnUnhandledException("worker_thread");
  }
  return 0;
}
