// A screen resolution for in-process GUI tests: the program's DPI state and
// GTK's text resolution ("gtk-xft-dpi") set as a desktop at that resolution
// sets them, and both given back when this goes. GUI thread only.
#pragma once

#include <gtk/gtk.h>

#include "core/dpi.h"

namespace wxtest {

class ScreenDpi {
 public:
  explicit ScreenDpi(double dpi) : settings_(gtk_settings_get_default()) {
    g_object_get(settings_, "gtk-xft-dpi", &toolkitDpi_, nullptr);
    g_object_set(settings_, "gtk-xft-dpi", static_cast<int>(dpi * 1024), nullptr);
    platform::DisplayDpiProbe probe;
    probe.displayReached = true;
    probe.xftDpi = dpi;
    ApplyDpiProbe(probe);
  }
  ~ScreenDpi() {
    g_object_set(settings_, "gtk-xft-dpi", toolkitDpi_, nullptr);
    ApplyDpiProbe(platform::DisplayDpiProbe{});
  }
  ScreenDpi(const ScreenDpi&) = delete;
  ScreenDpi& operator=(const ScreenDpi&) = delete;

 private:
  GtkSettings* settings_;
  int toolkitDpi_ = 0;
};

}  // namespace wxtest
