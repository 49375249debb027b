#include "platform/x11_error_watch.h"

#include <algorithm>
#include <array>
#include <vector>

// Last: Xlib's interface for extensions, the only way to see an error before
// the handlers do; it defines macros of its own.
#include <X11/Xlibint.h>

namespace platform {

namespace {

using WireToError = Bool (*)(Display*, XErrorEvent*, xError*);

// The conversions that were there before ours, per display and error code:
// an error no watch takes goes on to them.
struct Hooked {
  Display* display;
  std::array<WireToError, 256> previous;
};
std::vector<Hooked> g_hooked;
std::vector<XErrorWatch*> g_watches;

Bool OnWireError(Display* display, XErrorEvent* host, xError* wire) {
  // Returning False drops the error: no handler or trap sees it.
  if (XErrorWatch::Take(display, host->serial)) return False;
  for (const Hooked& hooked : g_hooked)
    if (hooked.display == display && hooked.previous[wire->errorCode]) {
      return hooked.previous[wire->errorCode](display, host, wire);
    }
  return True;
}

void Hook(Display* display) {
  for (const Hooked& hooked : g_hooked)
    if (hooked.display == display) return;
  Hooked hooked{display, {}};
  // Every code: a refused request may fail with any core error, or with an
  // extension's (MIT-SHM's BadShmSeg).
  for (int code = 1; code < 256; ++code) hooked.previous[code] = XESetWireToError(display, code, &OnWireError);
  g_hooked.push_back(hooked);
}

}  // namespace

XErrorWatch::XErrorWatch(Display* display) : display_(display) {
  Hook(display);
  g_watches.push_back(this);
}

XErrorWatch::~XErrorWatch() {
  // Errors of runs not collected may still come: the error trap the requests
  // were made under lets them pass.
  g_watches.erase(std::find(g_watches.begin(), g_watches.end(), this));
}

void XErrorWatch::Begin(unsigned long first) {
  // Runs nobody collects do not pile up.
  Settle();
  runs_.push_back({first, ~0ul, false});
}

void XErrorWatch::End(unsigned long last) {
  if (runs_.empty()) return;
  if (last < runs_.back().first)
    runs_.pop_back();  // no request
  else
    runs_.back().last = last;
}

void XErrorWatch::Settle() {
  // Serials only grow (Xlib widens the server's 16 bits), and runs are
  // watched in the order their requests went out.
  const unsigned long processed = LastKnownRequestProcessed(display_);
  auto run = runs_.begin();
  for (; run != runs_.end() && run->last <= processed; ++run) {
    answered_ = true;
    refused_ = refused_ || run->refused;
  }
  runs_.erase(runs_.begin(), run);
}

bool XErrorWatch::Take(Display* display, unsigned long serial) {
  for (XErrorWatch* watch : g_watches) {
    if (watch->display_ != display) continue;
    for (Run& run : watch->runs_) {
      if (serial < run.first || serial > run.last) continue;
      run.refused = true;
      return true;
    }
  }
  return false;
}

XErrorWatch::Answer XErrorWatch::Collect() {
  if (!runs_.empty() && LastKnownRequestProcessed(display_) < runs_.back().last) XSync(display_, False);
  Settle();
  const Answer answer = !answered_ ? Answer::kNone : refused_ ? Answer::kRefused : Answer::kTaken;
  answered_ = false;
  refused_ = false;
  return answer;
}

}  // namespace platform
