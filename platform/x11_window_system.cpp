#include "platform/x11_window_system.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/shape.h>
#include <gdk/gdk.h>
#include <gdk/gdkx.h>
#include <glib.h>

#include "platform/x11_error_trap.h"
#include "platform/x11_own_window.h"
#include "platform/x11_shared_memory.h"
#include "platform/x11_table_tracker.h"
#include "platform/x11_window_system_internal.h"

namespace platform {

X11WindowSystem::X11WindowSystem(Display* display, Visual* visual, const X11WindowSystemOptions& options)
    : display_(display),
      visual_(visual),
      root_(DefaultRootWindow(display)),
      tracker_(display, root_, [this](Window window) { return ownWindows_.count(window) != 0; }) {
  sharedMemory_.usable = options.sharedMemory && X11SharedMemoryOffered(display);
  if (sharedMemory_.usable) shmCompletionEvent_ = XShmGetEventBase(display) + ShmCompletion;
  const std::string selection = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display));
  compositorSelection_ = XInternAtom(display_, selection.c_str(), False);
  netWmName_ = XInternAtom(display_, "_NET_WM_NAME", False);
  utf8String_ = XInternAtom(display_, "UTF8_STRING", False);
  gdk_window_add_filter(nullptr, &X11WindowSystem::Filter, this);
  WatchCompositor();
}

void X11WindowSystem::PicturesChanged() {
  size_t largest = 0;
  for (const auto& [window, own] : ownWindows_) largest = std::max(largest, own->RingBytes());
  sharedMemory_.Trim(largest);
}

X11WindowSystem::~X11WindowSystem() {
  gdk_window_remove_filter(nullptr, &X11WindowSystem::Filter, this);
  UnwatchCompositor();
}

std::unique_ptr<OwnWindow> X11WindowSystem::CreateOwnWindow(const OwnWindowSpec& spec, OwnWindowListener* listener) {
  const ScreenRect rect{spec.rect.x, spec.rect.y, ClampWindowSize(spec.rect.width), ClampWindowSize(spec.rect.height)};
  ErrorTrap trap;
  XSetWindowAttributes attributes{};
  attributes.colormap = XCreateColormap(display_, root_, visual_, AllocNone);
  attributes.border_pixel = 0;
  // The server paints nothing of its own where the window lost its pixels
  // (a colour would flash before the picture comes again): it asks for them
  // with Expose events, and the listener pushes them.
  attributes.background_pixmap = None;
  attributes.override_redirect = True;
  attributes.event_mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask | ExposureMask;
  const Window window = XCreateWindow(
      display_, root_, rect.x, rect.y, static_cast<unsigned>(rect.width), static_cast<unsigned>(rect.height), 0, 32,
      InputOutput, visual_, CWColormap | CWBorderPixel | CWBackPixmap | CWOverrideRedirect | CWEventMask, &attributes);

  // Names: the title in WM_NAME (Latin-1 where it fits, as Xutf8 converts it)
  // and _NET_WM_NAME (UTF-8); class and instance in WM_CLASS. The window
  // never takes the keyboard focus.
  XWMHints hints{};
  hints.flags = InputHint;
  hints.input = False;
  XClassHint classHint{};
  std::string instance = spec.instanceName.empty() ? spec.title : spec.instanceName;
  std::string className = spec.className;
  classHint.res_name = instance.data();
  classHint.res_class = className.data();
  Xutf8SetWMProperties(display_, window, spec.title.c_str(), spec.title.c_str(), nullptr, 0, nullptr, &hints,
                       &classHint);
  XChangeProperty(display_, window, netWmName_, utf8String_, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(spec.title.data()), static_cast<int>(spec.title.size()));
  KeepShadowsOff(window);
  // No picture yet, so nothing to click.
  XShapeCombineRectangles(display_, window, ShapeInput, 0, 0, nullptr, 0, ShapeSet, YXBanded);
  if (!trap.Ok()) {
    ErrorTrap cleanup;
    if (window) XDestroyWindow(display_, window);
    XFreeColormap(display_, attributes.colormap);
    return nullptr;
  }
  return std::make_unique<X11OwnWindow>(*this, window, attributes.colormap, listener, rect);
}

void X11WindowSystem::KeepShadowsOff(Window window) {
  // A compositor's shadow round a mostly transparent window rings the cover
  // and darkens the table below it.
  if (comptonShadow_ == None) comptonShadow_ = XInternAtom(display_, "_COMPTON_SHADOW", False);
  const long off = 0;
  XChangeProperty(display_, window, comptonShadow_, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&off), 1);
}

// Window systems on the display that watch the compositor selection: the
// selection input is one per connection and window, so the last one stops it.
int g_compositorWatchers = 0;

void X11WindowSystem::WatchCompositor() {
  // Owner changes of the compositor's selection arrive as events: a
  // compositing manager that stops (crashes, is switched off) or starts is
  // followed at once, and a picture needs no round trip to ask.
  int errorBase = 0;
  if (!XFixesQueryExtension(display_, &fixesEventBase_, &errorBase)) {
    fixesEventBase_ = -1;
    return;
  }
  XFixesSelectSelectionInput(display_, root_, compositorSelection_,
                             XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                 XFixesSelectionClientCloseNotifyMask);
  ++g_compositorWatchers;
  // Asked after the selection input: no change can fall in between.
  compositorRunning_ = XGetSelectionOwner(display_, compositorSelection_) != None;
}

void X11WindowSystem::UnwatchCompositor() {
  if (fixesEventBase_ < 0) return;
  if (--g_compositorWatchers == 0) XFixesSelectSelectionInput(display_, root_, compositorSelection_, 0);
}

bool X11WindowSystem::CompositorRunning() {
  if (fixesEventBase_ >= 0) return compositorRunning_;
  return XGetSelectionOwner(display_, compositorSelection_) != None;
}

void X11WindowSystem::CompositorChanged(bool running) {
  if (running == compositorRunning_) return;
  compositorRunning_ = running;
  // Every window of ours at once (covers, popups, tooltips), without a new
  // picture: a window shown whole without a compositor is a black box.
  ErrorTrap trap;
  for (auto& [window, own] : ownWindows_)
    if (own->hasPicture()) own->CutToPicture(!running);
  XFlush(display_);
}

// The table side answers from what the tracker heard of each table.

void X11WindowSystem::FollowTable(uint32_t table, TableListener* listener) { tracker_.Follow(table, listener); }

void X11WindowSystem::UnfollowTable(uint32_t table, TableListener* listener) { tracker_.Unfollow(table, listener); }

std::optional<TableState> X11WindowSystem::TableSnapshot(uint32_t table) { return tracker_.Snapshot(table); }

bool X11WindowSystem::TableExists(uint32_t table) { return tracker_.Exists(table); }

bool X11WindowSystem::TableMinimised(uint32_t table) {
  const std::optional<TableState> state = tracker_.Snapshot(table);
  return state && (state->minimised || state->shaded);
}

std::optional<ScreenRect> X11WindowSystem::TableClientRect(uint32_t table) {
  const std::optional<TableState> state = tracker_.Snapshot(table);
  if (!state) return std::nullopt;
  return state->client;
}

std::optional<ScreenRect> X11WindowSystem::TableWindowRect(uint32_t table) {
  const std::optional<TableState> state = tracker_.Snapshot(table);
  if (!state) return std::nullopt;
  return state->window;
}

uint32_t X11WindowSystem::TableFrame(uint32_t table) {
  const std::optional<TableState> state = tracker_.Snapshot(table);
  return state ? state->frame : 0;
}

std::string X11WindowSystem::TableTitle(uint32_t table) {
  if (table == 0 || tracker_.Closed(table)) return {};
  ErrorTrap trap;
  if (auto name = ReadWindowProperty(display_, table, netWmName_, utf8String_, 8))
    return trap.Ok() ? std::string(name->begin(), name->end()) : std::string();
  std::string title;
  XTextProperty property{};
  if (XGetWMName(display_, table, &property) && property.value) {
    char** list = nullptr;
    int count = 0;
    if (Xutf8TextPropertyToTextList(display_, &property, &list, &count) >= Success && list) {
      if (count > 0 && list[0]) title = list[0];
      XFreeStringList(list);
    }
    XFree(property.value);
  }
  return trap.Ok() ? title : std::string();
}

uint32_t X11WindowSystem::WindowAboveTable(uint32_t table) {
  const uint32_t frame = TableFrame(table);
  if (frame == 0) return 0;
  ErrorTrap trap;
  Window root = None;
  Window parent = None;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display_, root_, &root, &parent, &children, &count)) return 0;
  // The root's children come bottom first: look upwards from the frame.
  uint32_t above = 0;
  bool passedFrame = false;
  for (unsigned i = 0; i < count && above == 0; ++i) {
    if (!passedFrame) {
      passedFrame = children[i] == frame;
      continue;
    }
    if (ownWindows_.count(children[i])) continue;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display_, children[i], &attributes) && attributes.map_state == IsViewable)
      above = static_cast<uint32_t>(children[i]);
  }
  if (children) XFree(children);
  return trap.Ok() ? above : 0;
}

std::string X11WindowSystem::WindowClassName(uint32_t window) {
  if (window == 0) return {};
  ErrorTrap trap;
  // A window manager's frame has no class of its own: look for the program's
  // window inside it, breadth first and within bounds.
  std::vector<Window> queue{window};
  constexpr size_t kMaxVisited = 256;
  std::string name;
  for (size_t next = 0; next < queue.size() && next < kMaxVisited && name.empty(); ++next) {
    XClassHint hint{};
    if (XGetClassHint(display_, queue[next], &hint)) {
      if (hint.res_class) name = hint.res_class;
      if (hint.res_name) XFree(hint.res_name);
      if (hint.res_class) XFree(hint.res_class);
      continue;
    }
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, queue[next], &root, &parent, &children, &count)) continue;
    for (unsigned i = 0; i < count && queue.size() < kMaxVisited; ++i) queue.push_back(children[i]);
    if (children) XFree(children);
  }
  return trap.Ok() ? name : std::string();
}

bool X11WindowSystem::ForwardPointer(uint32_t table, const PointerEvent& event) {
  if (table == 0 || tracker_.Closed(table) || event.action == PointerEvent::Action::Move) return false;
  ErrorTrap trap;
  // The deepest window of the table under the point takes the event, as the
  // server would have chosen had our window not been there.
  Window target = table;
  int x = 0;
  int y = 0;
  Window child = None;
  if (!XTranslateCoordinates(display_, root_, target, event.rootX, event.rootY, &x, &y, &child)) return false;
  for (int depth = 0; child != None && depth < 32; ++depth) {
    int childX = 0;
    int childY = 0;
    Window grandChild = None;
    if (!XTranslateCoordinates(display_, target, child, x, y, &childX, &childY, &grandChild)) break;
    target = child;
    x = childX;
    y = childY;
    child = grandChild;
  }
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display_, target, &attributes) || x < 0 || y < 0 || x >= attributes.width ||
      y >= attributes.height)
    return false;

  const bool press = event.action == PointerEvent::Action::Press;
  XEvent sent{};
  XButtonEvent& button = sent.xbutton;
  button.type = press ? ButtonPress : ButtonRelease;
  button.display = display_;
  button.window = target;
  button.root = root_;
  button.subwindow = None;
  button.time = static_cast<Time>(static_cast<uint32_t>(event.timeMs));
  button.x = x;
  button.y = y;
  button.x_root = event.rootX;
  button.y_root = event.rootY;
  button.state = event.control ? ControlMask : 0;
  // A release happens while its button is still down.
  if (!press && event.button >= 1 && event.button <= 5) button.state |= Button1Mask << (event.button - 1);
  button.button = static_cast<unsigned>(event.button);
  button.same_screen = True;
  // Propagated: the window's program may listen on an ancestor instead.
  XSendEvent(display_, target, True, press ? ButtonPressMask : ButtonReleaseMask, &sent);
  return trap.Ok();
}

uint64_t X11WindowSystem::ExtendTime(Time time) {
  // Server time is a 32-bit millisecond counter that wraps after 49 days.
  const auto now = static_cast<uint32_t>(time);
  if (now < lastTime_ && lastTime_ - now > 0x80000000u) timeHigh_ += uint64_t{1} << 32;
  lastTime_ = now;
  return timeHigh_ | now;
}

GdkFilterReturn X11WindowSystem::Filter(GdkXEvent* xevent, GdkEvent*, gpointer data) {
  return static_cast<X11WindowSystem*>(data)->HandleEvent(*static_cast<XEvent*>(xevent));
}

GdkFilterReturn X11WindowSystem::HandleEvent(XEvent& event) {
  if (fixesEventBase_ >= 0 && event.type == fixesEventBase_ + XFixesSelectionNotify) {
    const auto& notify = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
    if (notify.selection == compositorSelection_)
      CompositorChanged(notify.subtype == XFixesSetSelectionOwnerNotify && notify.owner != None);
    return GDK_FILTER_CONTINUE;
  }
  // A push from picture memory said that the server read it; whoever waited
  // for that has taken it in by now.
  if (event.type == shmCompletionEvent_) return GDK_FILTER_REMOVE;
  auto it = ownWindows_.find(event.xany.window);
  if (it == ownWindows_.end()) {
    // Tables are other programs' windows: GDK has no use for their events.
    tracker_.HandleEvent(event);
    return GDK_FILTER_CONTINUE;
  }
  if (event.type == Expose) {
    it->second->Exposed(event.xexpose);
    return GDK_FILTER_REMOVE;
  }
  OwnWindowListener* listener = it->second->listener();

  PointerEvent pointer;
  // XMotionEvent and XButtonEvent carry the same position, state and time fields.
  auto takePosition = [&](const auto& e) {
    pointer.x = e.x;
    pointer.y = e.y;
    pointer.rootX = e.x_root;
    pointer.rootY = e.y_root;
    pointer.control = (e.state & ControlMask) != 0;
    pointer.timeMs = ExtendTime(e.time);
  };
  switch (event.type) {
    case MotionNotify:
      pointer.action = PointerEvent::Action::Move;
      takePosition(event.xmotion);
      break;
    case ButtonPress:
    case ButtonRelease:
      // Buttons 4 to 7 are the wheel's steps.
      if (event.xbutton.button < Button1 || event.xbutton.button > 7) return GDK_FILTER_REMOVE;
      pointer.action = event.type == ButtonPress ? PointerEvent::Action::Press : PointerEvent::Action::Release;
      pointer.button = static_cast<int>(event.xbutton.button);
      takePosition(event.xbutton);
      break;
    default: return GDK_FILTER_REMOVE;
  }
  if (listener) listener->OnPointer(pointer);
  return GDK_FILTER_REMOVE;
}

bool X11PushesThroughSharedMemory(WindowSystem& system) {
  auto* x11 = dynamic_cast<X11WindowSystem*>(&system);
  return x11 && x11->sharedMemory().usable;
}

size_t X11SharedPictureBytes(WindowSystem& system) {
  auto* x11 = dynamic_cast<X11WindowSystem*>(&system);
  return x11 ? x11->sharedMemory().capacity() : 0;
}

std::unique_ptr<WindowSystem> CreateX11WindowSystem(std::string* error) {
  return CreateX11WindowSystemWithOptions({}, error);
}

std::unique_ptr<WindowSystem> CreateX11WindowSystemWithOptions(const X11WindowSystemOptions& options,
                                                               std::string* error) {
  auto fail = [error](const char* why) -> std::unique_ptr<WindowSystem> {
    if (error) *error = why;
    return nullptr;
  };
  GdkDisplay* gdkDisplay = gdk_display_get_default();
  if (gdkDisplay == nullptr || !GDK_IS_X11_DISPLAY(gdkDisplay)) return fail("no X11 display");
  Display* display = gdk_x11_display_get_xdisplay(gdkDisplay);
  int eventBase = 0;
  int errorBase = 0;
  if (!XShapeQueryExtension(display, &eventBase, &errorBase)) return fail("the X server has no shape extension");
  int major = 0;
  int minor = 0;
  if (!XShapeQueryVersion(display, &major, &minor) || major < 1 || (major == 1 && minor < 1))
    return fail("the X server's shape extension has no input shapes");
  XVisualInfo info{};
  if (!XMatchVisualInfo(display, DefaultScreen(display), 32, TrueColor, &info))
    return fail("the X server has no 32-bit TrueColor visual");
  return std::make_unique<X11WindowSystem>(display, info.visual, options);
}

}  // namespace platform
