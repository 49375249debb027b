#pragma once
// worker_thread: a joinable wxThread that runs one callback with one
// argument. It is created, given priority 80 (of 0 to 100) and started by
// its constructor; its owner waits for it (Wait) and then deletes it.

#include <wx/thread.h>

class worker_thread : public wxThread {
 public:
  using Callback = void (*)(void* argument);

  worker_thread(Callback callback, void* argument);

  // Whether the thread was created and started.
  bool started() const { return started_; }

 protected:
  ExitCode Entry() override;

 private:
  Callback callback_;
  void* argument_;
  bool started_ = false;
};
