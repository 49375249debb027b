// The kinds of windows the HUD lays over tables (cover, popup, tooltip), their
// names on the screen, and the window system that makes them. Start-up
// registers the classes once on the GUI thread; every cover, popup and
// tooltip window is then made through TableWindowSystem().
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/window_system.h"

inline constexpr const char* kCoverClassName = "avTableCoverClass";
inline constexpr const char* kCoverWindowTitle = "avTableCover";
inline constexpr const char* kPopupClassName = "avTablePopupClass";
inline constexpr const char* kPopupWindowTitle = "Ardentview4TablePopup";
inline constexpr const char* kTooltipClassName = "avTableTooltipClass";
inline constexpr const char* kTooltipWindowTitle = "Ardentview3TableTooltip";

// How each kind of window is named, placed at `rect`.
platform::OwnWindowSpec CoverWindowSpec(const platform::ScreenRect& rect);
platform::OwnWindowSpec PopupWindowSpec(const platform::ScreenRect& rect);
platform::OwnWindowSpec TooltipWindowSpec(const platform::ScreenRect& rect);

// Makes the desktop's window system; on failure returns nullptr and says why
// in `error`. The program picks the real one; tests and benches pass theirs.
using WindowSystemFactory = std::function<std::unique_ptr<platform::WindowSystem>(std::string* error)>;

// Opens the window system that `make` gives. On failure no table window can be
// made; `error` says why and start-up goes on without covers. Returns true when
// the window system is ready (also when it already was).
bool RegisterTableWindowClasses(const WindowSystemFactory& make, std::string* error = nullptr);
// Closes the window system; every cover window must be gone by then.
void UnregisterTableWindowClasses();

// The registered window system, or nullptr when none is registered.
platform::WindowSystem* TableWindowSystem();
// Makes `system` the registered one (tests put a fake here); returns the
// previous one. The caller keeps ownership.
platform::WindowSystem* SetTableWindowSystem(platform::WindowSystem* system);
