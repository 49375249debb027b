#pragma once
// The errors of requests sent without waiting for the server's answer, for a
// sender that wants to know later whether they went through (the pictures a
// window pushes). Waiting for each answer costs a round trip and keeps the
// program idle while the server works; instead each run of requests is
// watched from its first request to its last, an error of one of them is
// counted for its run as Xlib reads it, before any handler or error trap
// sees it (and goes no further), and the runs' answers are collected later.
//
// A run is answered once the server's responses have come past its last
// request: Xlib reads them in order, so by then every error of the run was
// counted. GUI thread only, as every X call of ours.

#include <X11/Xlib.h>

#include <vector>

namespace platform {

class XErrorWatch {
 public:
  explicit XErrorWatch(Display* display);
  ~XErrorWatch();
  XErrorWatch(const XErrorWatch&) = delete;
  XErrorWatch& operator=(const XErrorWatch&) = delete;

  // Requests from `first` on (serial numbers) form a run, up to `last` when
  // it ends. A run is watched from its start: a round trip made on the way
  // may read the errors of its first requests.
  void Begin(unsigned long first);
  void End(unsigned long last);

  enum class Answer {
    kNone,     // no run watched since the last collection
    kTaken,    // every run collected went through
    kRefused,  // the server refused a request of a run collected
  };
  // The answer to every run watched so far, after a round trip when the
  // server's responses have not come past the last one yet.
  Answer Collect();

  // The display's hook, once per display: called by Xlib for every error it
  // reads; true when a watch took the error.
  static bool Take(Display* display, unsigned long serial);

 private:
  // Folds the runs the server has answered by now into the answer to collect.
  void Settle();

  struct Run {
    unsigned long first;
    unsigned long last;
    bool refused;
  };
  Display* display_;
  std::vector<Run> runs_;  // not answered yet, oldest first
  bool answered_ = false;  // runs were answered since the last collection
  bool refused_ = false;   // and one of them refused
};

}  // namespace platform
