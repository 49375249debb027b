#pragma once
// Starting wxWidgets in test and bench programs, in one place.
//
// Two ways, as the program needs:
//   - the library alone (StartWxLibrary): strings, fonts, bitmaps, the
//     rich-text reader; enough for items and pictures drawn in memory;
//   - a GUI application (StartGuiApp): real windows, dialogs and menus on an
//     X server. support/gui_test.h adds the private server and the hand-off
//     to the GUI thread for tests.
// The library stays up to the program's end: the font and bitmap caches
// hold wx objects until exit.

#include <errno.h>
#include <stdlib.h>

#include <cstdlib>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

namespace wxtest {

// The library without an application of ours, started once per program.
inline bool StartWxLibrary() {
  static wxInitializer* init = new wxInitializer;
  return init->IsOk();
}

// The same, only where there is a display (the one DISPLAY names): what
// draws text needs one for its fonts.
inline bool StartWxLibraryOnDisplay() { return std::getenv("DISPLAY") && StartWxLibrary(); }

// A plain wxApp on GTK's X11 backend, started on the display DISPLAY names
// and initialised, with the program's name as its only argument (a bench's
// own options are not the toolkit's). StopGuiApp ends it.
inline bool StartGuiApp() {
  setenv("GDK_BACKEND", "x11", 1);
  static int argc;
  static char* argv[2];
  argc = 1;
  argv[0] = program_invocation_short_name;
  argv[1] = nullptr;
  wxApp::SetInstance(new wxApp);
  return wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
}
inline void StopGuiApp() { wxEntryCleanup(); }

// PNG files read as in the program, whose start-up registers the handler.
inline void AddPngHandler() {
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
}

}  // namespace wxtest
