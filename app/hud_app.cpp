#include "app/hud_app.h"

#include <cstdio>

#include <wx/cmdline.h>
#include <wx/image.h>
#include <wx/richtext/richtextxml.h>
#include <wx/weakref.h>

#include "app/command_line.h"
#include "app/hud_window_main.h"
#include "app/program_steps.h"
#include "core/av_logger.h"
#include "core/bitmap_manager.h"
#include "core/crash_handler.h"
#include "core/crash_report.h"
#include "core/dpi.h"
#include "core/font_cache.h"
#include "core/hud_version.h"
#include "core/log.h"
#include "core/process_clock.h"
#include "core/tracker_options.h"
#include "platform/process_setup.h"
#include "platform/termination_signals.h"
#include "platform/x11_errors.h"

namespace {

// The crash handler's name for this program: the product banner in host
// mode 0, else the executable's own name directly followed by the version.
std::string CrashApplicationName() {
  if (!IsSecondHost()) return HUD_PRODUCT_BANNER;
  return ProgramFileName() + "v" HUD_VERSION;
}

void LogUnhandledException(const std::string& text) { Log("Exception", wxString::FromUTF8(text)); }

void LogXProblem(const std::string& text) { Log("X11", wxString::FromUTF8(text)); }

// Cleared by the library when the frame is destroyed.
wxWeakRef<HudWindowMain> g_frame;

// GUI thread, between events: the same way out as the tracker's stop.
void OnTerminationSignal(int, const char* name) {
  Log("System", wxString::Format("Received %s; shutting down", name));
  if (g_frame) g_frame->RequestStop();
}

}  // namespace

bool HudApp::OnInit() {
  InstallThreadCrashGuard();
  SetLoggingEnabled(true);
  MarkGuiThread();
  InitHostMode(wxString::FromUTF8(platform::ExecutablePath()));
  logger_ = new avLogger();
  LogDisplayScale();

  if (!wxApp::OnInit()) return false;  // parses the command line
  if (!platform::ToolkitOnX11()) {
    std::fputs("The HUD needs an X11 display; the toolkit started on another kind.\n", stderr);
    return false;
  }

  // The toolkit's handlers would end the program on any X error, silently.
  platform::InstallXErrorHandlers(LogXProblem);
  InstallCrashHandler(CrashApplicationName(), CurrentCrashDirectory());
  SetCrashNotification(OnCrashReport);
  SetUnhandledExceptionSink(LogUnhandledException);

  wxImage::AddHandler(new wxPNGHandler);
  wxRichTextBuffer::AddHandler(new wxRichTextXMLHandler("XML", "xml", wxRICHTEXT_TYPE_XML));

  BuildNoteColoursStep();
  RegisterWindowClassesStep();
  CreateItemTableStep();

  frame_ = new HudWindowMain();
  g_frame = frame_;
  platform::RouteTerminationSignals(OnTerminationSignal);
  return true;
}

int HudApp::OnExit() {
  platform::StopRoutingTerminationSignals();
  Log("System", "Shutting down");
  ClearWindowUpdatersStep();
  ClearItemTableStep();
  UnregisterWindowClassesStep();
  // The caches hold wx objects: they go while the library still runs.
  FontCache::Instance().Clear();
  BitmapManager::Instance().Clear();
  delete logger_;
  logger_ = nullptr;
  UninstallCrashHandler();
  Log("System", "Exiting Hud application");
  return 0;
}

int HudApp::OnRun() {
  const int status = wxApp::OnRun();
  return HudWindowMain::ConnectionFailed() ? 1 : status;
}

void HudApp::OnInitCmdLine(wxCmdLineParser& parser) {
  // Only our switch: the library's default options are not offered.
  parser.SetSwitchChars("-");
  parser.AddSwitch("t", "test", "test mode", wxCMD_LINE_PARAM_OPTIONAL);
}

bool HudApp::OnCmdLineParsed(wxCmdLineParser&) {
  return true;  // nothing reads the switch
}

bool HudApp::OnExceptionInMainLoop() { AbortOnUnhandledException("GUI thread"); }

void HudApp::OnUnhandledException() { AbortOnUnhandledException("thread"); }

void HudApp::HandleEvent(wxEvtHandler* handler, wxEventFunction func, wxEvent& event) const {
  // Caught at the handler, so the message is logged before anything shuts down.
  try {
    wxApp::HandleEvent(handler, func, event);
  } catch (...) {
    AbortOnUnhandledException("GUI thread");
  }
}

void HudApp::LogDisplayScale() {
  platform::UseProgramLocale();
  InitClock();
  DetectDpiAwareness();
  LogDpiState();  // "DPI Status: ..." and "DPI Scale: ..."
}
