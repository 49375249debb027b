#include "display/windows/open_menus.h"

#include "display/windows/window_tooltip.h"

namespace {

// A menu may open from inside another's choice (nested loops): counted.
int g_openMenus = 0;

}  // namespace

OpenMenuScope::OpenMenuScope() {
  ++g_openMenus;
  WindowTooltip::HideAll();
}

OpenMenuScope::~OpenMenuScope() { --g_openMenus; }

bool AnyMenuOpen() { return g_openMenus > 0; }
