/*
 * Keeps the one window system through which table windows are made, and builds the name and place
 * specs for cover, popup and tooltip windows. RegisterTableWindowClasses makes and owns a system
 * from a factory, SetTableWindowSystem can put in a borrowed one, and g_system is what
 * TableWindowSystem reports.
 */
#include "display/windows/table_window_classes.h"

#include <memory>

#include "core/log.h"

namespace {

// Written on the GUI thread at start-up and exit, read on the GUI thread.
std::unique_ptr<platform::WindowSystem> g_ownedSystem;
// Either g_ownedSystem's pointer or one set through SetTableWindowSystem, which this file does not
// own.
platform::WindowSystem* g_system = nullptr;

platform::OwnWindowSpec Spec(const char* title, const char* className, const platform::ScreenRect& rect) {
  platform::OwnWindowSpec spec;
  spec.title = title;
  spec.className = className;
  spec.instanceName = title;
  spec.rect = rect;
  return spec;
}

}  // namespace

platform::OwnWindowSpec CoverWindowSpec(const platform::ScreenRect& rect) {
  return Spec(kCoverWindowTitle, kCoverClassName, rect);
}

platform::OwnWindowSpec PopupWindowSpec(const platform::ScreenRect& rect) {
  return Spec(kPopupWindowTitle, kPopupClassName, rect);
}

platform::OwnWindowSpec TooltipWindowSpec(const platform::ScreenRect& rect) {
  return Spec(kTooltipWindowTitle, kTooltipClassName, rect);
}

bool RegisterTableWindowClasses(const WindowSystemFactory& make, std::string* error) {
  // Already registered, owned or set: the factory is not called again.
  if (g_system) return true;
  std::string why;
  g_ownedSystem = make ? make(&why) : nullptr;
  g_system = g_ownedSystem.get();
  if (g_system) return true;
  // One window system makes all three kinds of window, so all three fail.
  Log("WindowCover", "(Error) Unable to register window cover class");
  Log("WindowPopup", "(Error) Unable to register window popup class");
  Log("WindowTooltip", "(Error) Unable to register window tooltip class");
  Log("WindowCover", wxString::FromUTF8("X11: " + why));
  if (error) *error = why;
  return false;
}

void UnregisterTableWindowClasses() {
  // A system set through SetTableWindowSystem stays registered; only the owned one is forgotten
  // before it is freed.
  if (g_system == g_ownedSystem.get()) g_system = nullptr;
  g_ownedSystem.reset();
}

platform::WindowSystem* TableWindowSystem() { return g_system; }

platform::WindowSystem* SetTableWindowSystem(platform::WindowSystem* system) {
  platform::WindowSystem* previous = g_system;
  g_system = system;
  return previous;
}
