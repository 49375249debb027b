/*
 * Ties a GTK dialog to an owner's X window through the transient-for hint that window managers
 * read, and reports a dialog's X window id. Both calls realize the widget first, so a dialog that
 * is not shown yet already has an X window to work with.
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include "platform/dialog_stacking.h"

namespace platform {
namespace {

GdkWindow* RealizedWindow(void* dialogHandle) {
  if (!dialogHandle || !GTK_IS_WIDGET(dialogHandle)) return nullptr;
  GtkWidget* widget = GTK_WIDGET(dialogHandle);
  // Realizing creates the widget's GdkWindow without showing it; an unrealized widget has no
  // window to hint or report.
  gtk_widget_realize(widget);
  GdkWindow* window = gtk_widget_get_window(widget);
  return window && GDK_IS_X11_WINDOW(window) ? window : nullptr;
}

class X11DialogStacking final : public DialogStacking {
 public:
  bool SetOwner(void* dialogHandle, uint32_t owner) override {
    GdkWindow* window = RealizedWindow(dialogHandle);
    if (!window || owner == 0) return false;
    Display* display = GDK_WINDOW_XDISPLAY(window);
    // A property only: an owner that is already gone raises no X error.
    XSetTransientForHint(display, GDK_WINDOW_XID(window), owner);
    // Flushed so the hint reaches the server now, not with whatever request next flushes the
    // queue.
    XFlush(display);
    return true;
  }

  uint32_t WindowOf(void* dialogHandle) override {
    GdkWindow* window = RealizedWindow(dialogHandle);
    return window ? static_cast<uint32_t>(GDK_WINDOW_XID(window)) : 0;
  }
};

}  // namespace

std::unique_ptr<DialogStacking> CreateX11DialogStacking() { return std::make_unique<X11DialogStacking>(); }

}  // namespace platform
