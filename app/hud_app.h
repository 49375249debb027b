#pragma once
// HudApp: the HUD program's application object. Start-up brings every
// service up in order before the hidden main frame opens the tracker link;
// shutdown takes them down again after the event loop has ended.

#include <wx/app.h>

class avLogger;
class HudWindowMain;
class wxCmdLineParser;

class HudApp : public wxApp {
 public:
  bool OnInit() override;
  int OnExit() override;
  // The event loop's status, or 1 when the tracker could not be reached.
  int OnRun() override;
  void OnInitCmdLine(wxCmdLineParser& parser) override;
  bool OnCmdLineParsed(wxCmdLineParser& parser) override;

  // An exception that escapes an event handler or a library thread ends
  // the program through the crash handler: a HUD must not go on running
  // with a half-dead state or a dead receive thread.
  bool OnExceptionInMainLoop() override;
  void OnUnhandledException() override;
  void HandleEvent(wxEvtHandler* handler, wxEventFunction func, wxEvent& event) const override;

 private:
  void LogDisplayScale();

  HudWindowMain* frame_ = nullptr;  // destroyed by the library once closed
  avLogger* logger_ = nullptr;
};

wxDECLARE_APP(HudApp);
