// What the menus need from GTK that the widget library does not offer. The
// arguments are the toolkit's own widgets, passed as opaque pointers.
#pragma once

namespace platform {

// Shows a menu item's image even where the desktop setting hides images in
// menus (a tag's image is its meaning). `gtkMenuItem` may be null.
void ShowMenuItemImage(void* gtkMenuItem);

// Closes a popped-up menu, so that the loop waiting for it returns.
// `gtkMenu` may be null.
void CloseMenu(void* gtkMenu);

}  // namespace platform
