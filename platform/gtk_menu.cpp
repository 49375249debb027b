/*
 * Thin GTK calls that check each widget's type before acting, so null pointers and widgets of
 * other types are ignored.
 */
#include "platform/gtk_menu.h"

#include <gtk/gtk.h>

namespace platform {

void ShowMenuItemImage(void* gtkMenuItem) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  if (gtkMenuItem && GTK_IS_IMAGE_MENU_ITEM(gtkMenuItem))
    gtk_image_menu_item_set_always_show_image(GTK_IMAGE_MENU_ITEM(gtkMenuItem), TRUE);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

void CloseMenu(void* gtkMenu) {
  if (gtkMenu && GTK_IS_MENU(gtkMenu)) gtk_menu_popdown(GTK_MENU(gtkMenu));
}

}  // namespace platform
