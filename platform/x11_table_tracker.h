#pragma once

// Follows table windows on an X display from their events, so that the
// render tick need not ask the server about every table every time.
//
// For each followed table it selects StructureNotify and PropertyChange on
// the table's own window and on its frame (the top-level window a window
// manager put it in), and keeps from the events what a cover needs: both
// rectangles, mapped and minimised state, shading, the frame's place in the
// stacking order and the table's end. It also watches the root window's
// children, so that another window put directly above a table's frame
// (between the table and its cover; a table's own dialog, say) counts as a
// change of the table's stacking, as a restack of the frame itself does.
// What an event does not tell exactly is
// marked stale and asked of the server at the next question, all at once, so
// that the two rectangles always come from one moment. A table that is not
// followed is asked about afresh each time.
//
// The server gives a dead window's id to a later window (a new client gets a
// gone one's id range): a table followed again, or asked whether it exists,
// while what is known of it is its end, is looked up on the server, and a
// new window of the id is followed as a new incarnation of the table, which
// the followers of the dead one tell by its number.
//
// GUI thread only, like the display connection it shares with GDK.

#include <X11/Xlib.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/window_system.h"

namespace platform {

// The value of a window property of the given type and format, as Xlib hands
// it (32-bit items as longs); nullopt when it is missing or of another type.
// The caller holds an error trap: the window may be gone.
std::optional<std::vector<unsigned char>> ReadWindowProperty(Display* display, Window window, Atom property, Atom type,
                                                             int format);

class X11TableTracker {
 public:
  // `ours` tells the program's own windows, whose restacks are answers to a
  // table's, not news of one.
  X11TableTracker(Display* display, Window root, std::function<bool(Window)> ours = {});
  ~X11TableTracker();
  X11TableTracker(const X11TableTracker&) = delete;
  X11TableTracker& operator=(const X11TableTracker&) = delete;

  void Follow(Window table, TableListener* listener);
  void Unfollow(Window table, TableListener* listener);
  bool Followed(Window table) const { return tables_.count(table) != 0; }
  // The table is known to be gone (it sent DestroyNotify, or was gone when
  // it was followed).
  bool Closed(Window table) const;

  // The table as it is now; nullopt when it is gone.
  std::optional<TableState> Snapshot(Window table);
  // A window of the id exists: from the events while the table is followed
  // and alive, from the server otherwise.
  bool Exists(Window table);

  // An event from the display's queue; listeners of a table it changed are
  // told, after the table's state took it in.
  void HandleEvent(const XEvent& event);

 private:
  struct Entry {
    std::vector<TableListener*> listeners;
    int follows = 0;
    unsigned long since = 0;  // serial of the request that selected the table's events
    Window frame = None;      // the frame whose events we select; None while unknown
    bool closed = false;
    bool frameStale = true;     // the frame must be looked up again
    bool geometryStale = true;  // the rectangles must be asked for
    bool statesStale = true;    // mapping, WM_STATE and _NET_WM_STATE must be asked for
    bool viewable = false;
    bool iconic = false;
    bool hidden = false;
    bool netShaded = false;
    Window frameBelow = None;  // the sibling the frame lay directly above, from its last ConfigureNotify
    uint64_t incarnation = 0;  // which window of the id is followed
    TableState state;
  };

  // Selects the table's events from the next request on.
  void Select(Window table, Entry& entry);
  // The entry's window is gone and a new one has its id: follows the new
  // one, for the same followers.
  void Renew(Window table, Entry& entry);
  // Asks the server whether a window of the id exists.
  bool WindowExists(Window window);

  // Takes the table's events that are already queued, so that a question
  // sees everything the server has said so far; costs no round trip.
  void TakeQueuedEvents(Window table);
  // Applies one event to `entry`; true when the table changed.
  bool Apply(Window table, Entry& entry, const XEvent& event);
  // Asks the server for whatever of `entry` is stale; false when the table is gone.
  bool Refresh(Window table, Entry& entry);
  void SelectFrame(Window table, Entry& entry, Window frame);
  void Compose(Window table, Entry& entry);
  void Notify(Window table);
  // Selects the root's child events, keeping what else this connection
  // selected there.
  void WatchRoot();
  // A child of the root was configured: when it now lies directly above a
  // followed table's frame, that table's stacking changed.
  void RootChildConfigured(const XConfigureEvent& event);

  Display* display_;
  Window root_;
  Atom wmState_;
  Atom netWmState_;
  Atom netWmStateHidden_;
  Atom netWmStateShaded_;
  std::unordered_map<Window, Entry> tables_;
  uint64_t incarnations_ = 0;  // the last incarnation number given
  std::function<bool(Window)> ours_;
  bool rootWatched_ = false;
  long rootMaskBefore_ = NoEventMask;
  // The sibling each child of the root last lay directly above, from its
  // events, so that a move that keeps its place is no news. Forgotten when
  // the window goes.
  std::unordered_map<Window, Window> rootChildBelow_;
};

}  // namespace platform
