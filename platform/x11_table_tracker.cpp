#include "platform/x11_table_tracker.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include "platform/x11_error_trap.h"

namespace platform {

namespace {

constexpr long kTableEvents = StructureNotifyMask | PropertyChangeMask;

bool Overlap(const ScreenRect& a, const ScreenRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool TableEvent(int type) {
  switch (type) {
    case ConfigureNotify:
    case MapNotify:
    case UnmapNotify:
    case ReparentNotify:
    case DestroyNotify:
    case PropertyNotify: return true;
    default: return false;
  }
}

std::vector<long> ReadLongs(Display* display, Window window, Atom property, Atom type) {
  std::vector<long> values;
  if (auto bytes = ReadWindowProperty(display, window, property, type, 32)) {
    values.resize(bytes->size() / sizeof(long));
    if (!values.empty()) std::memcpy(values.data(), bytes->data(), values.size() * sizeof(long));
  }
  return values;
}

}  // namespace

std::optional<std::vector<unsigned char>> ReadWindowProperty(Display* display, Window window, Atom property, Atom type,
                                                             int format) {
  Atom actualType = None;
  int actualFormat = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const int result = XGetWindowProperty(display, window, property, 0, 65536, False, type, &actualType, &actualFormat,
                                        &count, &after, &data);
  std::optional<std::vector<unsigned char>> bytes;
  if (result == Success && data != nullptr && actualType == type && actualFormat == format) {
    // Xlib hands 32-bit items as longs.
    const size_t itemSize = format == 32 ? sizeof(long) : static_cast<size_t>(format / 8);
    bytes.emplace(data, data + count * itemSize);
  }
  if (data) XFree(data);
  return bytes;
}

X11TableTracker::X11TableTracker(Display* display, Window root, std::function<bool(Window)> ours)
    : display_(display),
      root_(root),
      wmState_(XInternAtom(display, "WM_STATE", False)),
      netWmState_(XInternAtom(display, "_NET_WM_STATE", False)),
      netWmStateHidden_(XInternAtom(display, "_NET_WM_STATE_HIDDEN", False)),
      netWmStateShaded_(XInternAtom(display, "_NET_WM_STATE_SHADED", False)),
      ours_(std::move(ours)) {}

X11TableTracker::~X11TableTracker() {
  ErrorTrap trap;
  if (rootWatched_) XSelectInput(display_, root_, rootMaskBefore_);
  for (const auto& [table, entry] : tables_) {
    XSelectInput(display_, table, NoEventMask);
    if (entry.frame != None && entry.frame != table) XSelectInput(display_, entry.frame, NoEventMask);
  }
  XFlush(display_);
}

void X11TableTracker::Follow(Window table, TableListener* listener) {
  if (table == None) return;
  WatchRoot();
  auto [it, added] = tables_.try_emplace(table);
  Entry& entry = it->second;
  if (added) {
    entry.incarnation = ++incarnations_;
    Select(table, entry);
  } else {
    // Followed already, perhaps as a window that is gone (its end heard, or
    // still on its way) while a new window has its id: all the server said
    // so far is taken in, and a new window is followed as the new table.
    // One round trip, only when a table is followed a second time.
    XSync(display_, False);
    TakeQueuedEvents(table);
    if (entry.closed && WindowExists(table)) Renew(table, entry);
  }
  ++entry.follows;
  if (listener) entry.listeners.push_back(listener);
}

void X11TableTracker::Select(Window table, Entry& entry) {
  ErrorTrap trap;
  // Events made before this selection belong to an earlier window of the
  // same id, or to an earlier follow: they are not this table's.
  entry.since = NextRequest(display_);
  XSelectInput(display_, table, kTableEvents);
  if (!trap.Ok()) entry.closed = true;
}

void X11TableTracker::Renew(Window table, Entry& entry) {
  Entry renewed;
  renewed.listeners = std::move(entry.listeners);
  renewed.follows = entry.follows;
  renewed.incarnation = ++incarnations_;
  renewed.state.stacking = entry.state.stacking + 1;
  // The dead window's frame is left alone, as for any closed table: its id
  // may be another window's by now.
  entry = std::move(renewed);
  Select(table, entry);
}

bool X11TableTracker::WindowExists(Window window) {
  XWindowAttributes attributes;
  ErrorTrap trap;
  const Status status = XGetWindowAttributes(display_, window, &attributes);
  return trap.Ok() && status != 0;
}

void X11TableTracker::Unfollow(Window table, TableListener* listener) {
  auto it = tables_.find(table);
  if (it == tables_.end()) return;
  Entry& entry = it->second;
  if (listener) {
    auto found = std::find(entry.listeners.begin(), entry.listeners.end(), listener);
    if (found != entry.listeners.end()) entry.listeners.erase(found);
  }
  if (--entry.follows > 0) return;
  if (!entry.closed) {
    ErrorTrap trap;
    XSelectInput(display_, table, NoEventMask);
    if (entry.frame != None && entry.frame != table) XSelectInput(display_, entry.frame, NoEventMask);
    // Now, not at some later flush: the window may go meanwhile and its id
    // come back as another table's.
    XFlush(display_);
  }
  tables_.erase(it);
}

bool X11TableTracker::Closed(Window table) const {
  auto it = tables_.find(table);
  return it != tables_.end() && it->second.closed;
}

bool X11TableTracker::Exists(Window table) {
  if (table == None) return false;
  auto it = tables_.find(table);
  if (it != tables_.end()) {
    TakeQueuedEvents(table);
    if (!it->second.closed) return true;
  }
  // Not followed, or followed as a window that is gone: its id may be a new
  // window's, which only the server can tell.
  return WindowExists(table);
}

std::optional<TableState> X11TableTracker::Snapshot(Window table) {
  if (table == None) return std::nullopt;
  auto it = tables_.find(table);
  if (it == tables_.end()) {
    // Not followed: no events say when an answer goes stale, so ask afresh.
    Entry entry;
    if (!Refresh(table, entry)) return std::nullopt;
    return entry.state;
  }
  Entry& entry = it->second;
  TakeQueuedEvents(table);
  if (entry.closed) return std::nullopt;
  if (entry.frameStale || entry.geometryStale || entry.statesStale) {
    if (!Refresh(table, entry)) {
      entry.closed = true;
      return std::nullopt;
    }
  }
  return entry.state;
}

void X11TableTracker::TakeQueuedEvents(Window table) {
  auto it = tables_.find(table);
  if (it == tables_.end() || it->second.closed) return;
  Entry& entry = it->second;
  struct Windows {
    Window table;
    Window frame;
  } windows{table, entry.frame};
  auto ofTable = [](Display*, XEvent* event, XPointer arg) -> Bool {
    const auto* w = reinterpret_cast<const Windows*>(arg);
    return TableEvent(event->type) && (event->xany.window == w->table || event->xany.window == w->frame);
  };
  // Only this table's events: another table's stay queued, and reach its
  // listeners through the event loop.
  XEvent event;
  while (!entry.closed && XCheckIfEvent(display_, &event, ofTable, reinterpret_cast<XPointer>(&windows))) {
    Apply(table, entry, event);
    windows.frame = entry.frame;
  }
}

void X11TableTracker::WatchRoot() {
  if (rootWatched_) return;
  ErrorTrap trap;
  XWindowAttributes attributes;
  const Status status = XGetWindowAttributes(display_, root_, &attributes);
  if (status != 0) {
    rootMaskBefore_ = attributes.your_event_mask;
    XSelectInput(display_, root_, rootMaskBefore_ | SubstructureNotifyMask);
  }
  rootWatched_ = trap.Ok() && status != 0;
}

void X11TableTracker::RootChildConfigured(const XConfigureEvent& c) {
  if (c.send_event || c.window == root_) return;
  auto [known, added] = rootChildBelow_.try_emplace(c.window, c.above);
  if (!added && known->second == c.above) return;
  known->second = c.above;
  if (c.above == None || (ours_ && ours_(c.window))) return;
  for (auto& [table, entry] : tables_) {
    if (entry.closed || entry.frame == None || entry.frame != c.above || c.window == table) continue;
    ++entry.state.stacking;
    Notify(table);
    return;
  }
}

void X11TableTracker::HandleEvent(const XEvent& event) {
  if (rootWatched_ && event.xany.window == root_) {
    // The root's own selection: news of its children, not of a table.
    if (event.type == ConfigureNotify) {
      RootChildConfigured(event.xconfigure);
    } else if (event.type == DestroyNotify) {
      rootChildBelow_.erase(event.xdestroywindow.window);
    } else if (event.type == ReparentNotify && event.xreparent.parent != root_) {
      rootChildBelow_.erase(event.xreparent.window);
    }
    return;
  }
  if (tables_.empty() || !TableEvent(event.type)) return;
  const Window window = event.xany.window;
  Window changed = None;
  for (auto& [table, entry] : tables_) {
    if (window != table && (window != entry.frame || entry.frame == None)) continue;
    if (Apply(table, entry, event)) changed = table;
    break;
  }
  if (changed != None) Notify(changed);
}

void X11TableTracker::Notify(Window table) {
  auto it = tables_.find(table);
  if (it == tables_.end()) return;
  // A listener may unfollow (itself or another) while being told.
  const std::vector<TableListener*> listeners = it->second.listeners;
  for (TableListener* listener : listeners) {
    it = tables_.find(table);
    if (it == tables_.end()) return;
    const auto& current = it->second.listeners;
    if (std::find(current.begin(), current.end(), listener) == current.end()) continue;
    listener->OnTableChanged(static_cast<uint32_t>(table));
  }
}

bool X11TableTracker::Apply(Window table, Entry& entry, const XEvent& event) {
  if (entry.closed || event.xany.serial < entry.since) return false;
  const Window window = event.xany.window;
  const bool ownFrame = entry.frame == table;  // no window manager: the table is its own frame
  const bool onFrame = entry.frame != None && !ownFrame && window == entry.frame;
  switch (event.type) {
    case DestroyNotify:
      if (event.xdestroywindow.window == table) {
        entry.closed = true;
        return true;
      }
      if (onFrame && event.xdestroywindow.window == entry.frame) {
        entry.frame = None;  // gone, and with it our selection
        entry.frameStale = entry.geometryStale = entry.statesStale = true;
        return true;
      }
      return false;
    case ReparentNotify:
      // Framed, unframed or moved to another frame: the table's place and
      // everything measured against the old frame must be found again.
      if (event.xreparent.window != window) return false;
      entry.frameStale = entry.geometryStale = entry.statesStale = true;
      return true;
    case MapNotify:
    case UnmapNotify:
      if (event.xmap.window != window) return false;
      entry.statesStale = true;
      return true;
    case PropertyNotify:
      if (window != table || (event.xproperty.atom != wmState_ && event.xproperty.atom != netWmState_)) return false;
      entry.statesStale = true;
      return true;
    case ConfigureNotify: break;
    default: return false;
  }

  const XConfigureEvent& c = event.xconfigure;
  if (c.window != window) return false;
  const ScreenRect outer{c.x, c.y, c.width + 2 * c.border_width, c.height + 2 * c.border_width};
  if (!c.send_event && (onFrame || ownFrame)) {
    // The frame is a child of the root: the event tells its screen
    // rectangle and the sibling it now lies directly above. A frame
    // configured without a change of place or size was restacked (or
    // raised where it already was, which costs one spare restack).
    TableState& s = entry.state;
    if (c.above != entry.frameBelow || outer == s.window) ++s.stacking;
    entry.frameBelow = c.above;
    if (ownFrame) {
      s.client = {c.x + c.border_width, c.y + c.border_width, c.width, c.height};
    } else if (!entry.geometryStale && outer.width == s.window.width && outer.height == s.window.height) {
      // Moved: the table inside moves with it.
      s.client.x += outer.x - s.window.x;
      s.client.y += outer.y - s.window.y;
    } else {
      // Resized: where the table lies inside is for the server to say.
      entry.geometryStale = true;
    }
    s.window = outer;
    Compose(table, entry);
    return true;
  }
  if (window != table) return false;
  if (c.send_event && !entry.frameStale && !entry.geometryStale) {
    // The window manager's word on where the table is on the screen; the
    // same as we know is no news.
    const ScreenRect client{c.x + c.border_width, c.y + c.border_width, c.width, c.height};
    if (client == entry.state.client) return false;
  }
  // The table moved or changed size inside its frame (a window manager may
  // resize it within an unchanged frame).
  entry.geometryStale = true;
  return true;
}

void X11TableTracker::SelectFrame(Window table, Entry& entry, Window frame) {
  if (frame == entry.frame) return;
  if (entry.frame != None && entry.frame != table) XSelectInput(display_, entry.frame, NoEventMask);
  entry.frame = frame;
  if (frame != table) XSelectInput(display_, frame, kTableEvents);
  // Where the new frame lies now, so that its first move is not taken for a
  // restack. Asked once per frame.
  entry.frameBelow = None;
  Window root = None;
  Window parent = None;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display_, root_, &root, &parent, &children, &count) && children) {
    for (unsigned i = 1; i < count; ++i)
      if (children[i] == frame) entry.frameBelow = children[i - 1];
    XFree(children);
  }
  // A new frame has its own place in the stacking order.
  ++entry.state.stacking;
}

bool X11TableTracker::Refresh(Window table, Entry& entry) {
  // One trap, so one wait for the server, for the whole question.
  ErrorTrap trap;
  bool gone = false;
  if (entry.frameStale) {
    Window window = table;
    Window frame = None;
    for (int depth = 0; depth < 64; ++depth) {
      Window root = None;
      Window parent = None;
      Window* children = nullptr;
      unsigned count = 0;
      if (!XQueryTree(display_, window, &root, &parent, &children, &count)) break;
      if (children) XFree(children);
      if (parent == None || parent == root) {
        frame = window;
        break;
      }
      window = parent;
    }
    if (frame != None) {
      SelectFrame(table, entry, frame);
      entry.frameStale = false;
      entry.geometryStale = true;
    } else if (window == table) {
      gone = true;
    }
  }
  if (!gone && !entry.frameStale && entry.geometryStale) {
    Window root = None;
    int x = 0, y = 0, screenX = 0, screenY = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    Window child = None;
    if (!XGetGeometry(display_, table, &root, &x, &y, &width, &height, &border, &depth) ||
        !XTranslateCoordinates(display_, table, root_, 0, 0, &screenX, &screenY, &child)) {
      gone = true;
    } else {
      ScreenRect client{screenX, screenY, static_cast<int>(width), static_cast<int>(height)};
      ScreenRect outer{x, y, static_cast<int>(width + 2 * border), static_cast<int>(height + 2 * border)};
      bool frameOk = true;
      if (entry.frame != table) {
        frameOk = XGetGeometry(display_, entry.frame, &root, &x, &y, &width, &height, &border, &depth) != 0;
        // The frame is a child of the root, so its position is a screen position.
        outer = {x, y, static_cast<int>(width + 2 * border), static_cast<int>(height + 2 * border)};
      }
      if (frameOk) {
        entry.state.client = client;
        entry.state.window = outer;
        entry.geometryStale = false;
      } else {
        entry.frameStale = true;  // the frame went while we asked: look again next time
      }
    }
  }
  if (!gone && entry.statesStale) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, table, &attributes)) {
      gone = true;
    } else {
      // Viewable means the table and every window holding it are mapped.
      entry.viewable = attributes.map_state == IsViewable;
      const std::vector<long> wmState = ReadLongs(display_, table, wmState_, wmState_);
      entry.iconic = !wmState.empty() && wmState[0] == IconicState;
      entry.hidden = entry.netShaded = false;
      for (long atom : ReadLongs(display_, table, netWmState_, XA_ATOM)) {
        if (static_cast<Atom>(atom) == netWmStateHidden_) entry.hidden = true;
        if (static_cast<Atom>(atom) == netWmStateShaded_) entry.netShaded = true;
      }
      entry.statesStale = false;
    }
  }
  trap.Ok();
  if (gone) return false;
  Compose(table, entry);
  return true;
}

void X11TableTracker::Compose(Window table, Entry& entry) {
  TableState& s = entry.state;
  s.frame = static_cast<uint32_t>(entry.frame != None ? entry.frame : table);
  s.incarnation = entry.incarnation;
  s.minimised = !entry.viewable || entry.iconic || entry.hidden;
  // A rolled-up frame keeps the table mapped but clips it away (some
  // window managers set no state for it).
  s.shaded = entry.netShaded || (entry.frame != None && entry.frame != table && !Overlap(s.client, s.window));
}

}  // namespace platform
