#pragma once
// HudWindowMain: the hidden frame that is the GUI thread's hub. It opens the
// tracker link when the event loop starts, turns signals from any thread
// into events queued to itself (stop, work for the GUI thread, menus to pop
// up), hands the HUD's own commands to the link, drives the 33 ms render
// tick, and closes itself (which ends the program) when the tracker says
// stop or cannot be reached. It is never shown.

#include <memory>
#include <mutex>

#include <wx/event.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include "core/hud_ipc_client.h"
#include "core/signal.h"

class HudCommand;
class wxMenu;

// The frame's queued events. Work for the GUI thread travels as
// HUD_EVT_EXECUTE (core/gui_thread_executor.h), which owns its executor.
wxDECLARE_EVENT(HUD_EVT_START, wxCommandEvent);
wxDECLARE_EVENT(HUD_EVT_STOP, wxCommandEvent);
wxDECLARE_EVENT(HUD_EVT_POPUP_MENU, wxCommandEvent);

class HudWindowMain : public wxFrame {
 public:
  static constexpr int kRenderTimerId = 5999;
  static constexpr int kRenderIntervalMs = 33;

  HudWindowMain();
  ~HudWindowMain() override;

  // True once the start found no tracker channels: the program then ends
  // with a failure status instead of success.
  static bool ConnectionFailed();

  // Slots; each runs on whichever thread emits and only queues an event
  // (or sends the command at once).
  void OnClientSignal(gui_signal_e signal);
  void OnMenuSignal(wxMenu* menu);
  void OnHudCommand(const HudCommand& command);
  // End the program as the tracker's stop does (queued; any thread).
  void RequestStop();

 private:
  void OnStart(wxCommandEvent& event);
  void OnStop(wxCommandEvent& event);
  void OnExecute(wxThreadEvent& event);
  void OnPopupMenu(wxCommandEvent& event);
  void OnTimer(wxTimerEvent& event);

  void QueueToSelf(const wxEventType& type, void* clientData);
  // Closes the link and the frame.
  void Stop();

  // The menu popped up now (its pop-up loop runs), or none. A stop that comes
  // meanwhile closes it first and is carried out once the loop has returned.
  wxMenu* openMenu_ = nullptr;
  bool stopAfterMenu_ = false;

  std::unique_ptr<ConnectionList> connections_;
  std::mutex clientLock_;  // guards client_ against senders on other threads
  std::unique_ptr<HudIpcClient> client_;
  wxTimer renderTimer_;
  int ticks_ = 0;

  wxDECLARE_EVENT_TABLE();
};
