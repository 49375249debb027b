// Entry of the HUD program (ArdentviewHud, and BrightledgerHud as a hard link
// of the same binary: the file name picks the host mode).
#include <cstdio>

#include <wx/app.h>
#include <wx/debug.h>
#include <wx/log.h>

#include "app/hud_app.h"
#include "platform/process_setup.h"

wxIMPLEMENT_APP_NO_MAIN(HudApp);

int main(int argc, char** argv) {
  platform::UseX11Backend();
  if (!platform::X11DisplayNamed()) {
    std::fprintf(stderr, "The HUD needs an X11 display: $DISPLAY is not set.\n");
    return 1;
  }
  platform::UseProgramLocale();
  // Library assertions are ignored, never shown.
  wxSetAssertHandler(nullptr);
  wxLog::SetLogLevel(wxLOG_Info);
  return wxEntry(argc, argv);
}
