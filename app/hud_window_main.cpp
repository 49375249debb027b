#include "app/hud_window_main.h"

#include <atomic>
#include <cstdio>

#include <wx/menu.h>

#include "app/command_line.h"
#include "app/connection_failure.h"
#include "app/program_steps.h"
#include "core/crash_report.h"
#include "core/global_signals.h"
#include "core/gui_thread_executor.h"
#include "core/log.h"
#include "display/windows/open_menus.h"
#include "platform/gtk_menu.h"

wxDEFINE_EVENT(HUD_EVT_START, wxCommandEvent);
wxDEFINE_EVENT(HUD_EVT_STOP, wxCommandEvent);
wxDEFINE_EVENT(HUD_EVT_POPUP_MENU, wxCommandEvent);

wxBEGIN_EVENT_TABLE(HudWindowMain, wxFrame) EVT_COMMAND(wxID_ANY, HUD_EVT_START, HudWindowMain::OnStart)
    EVT_COMMAND(wxID_ANY, HUD_EVT_STOP, HudWindowMain::OnStop)
        EVT_COMMAND(wxID_ANY, HUD_EVT_POPUP_MENU, HudWindowMain::OnPopupMenu)
            EVT_TIMER(HudWindowMain::kRenderTimerId, HudWindowMain::OnTimer) wxEND_EVENT_TABLE()

                namespace {
  std::atomic<bool> g_connection_failed{false};

  // The crash-log folder is looked at again every third of a second: the log file
  // and the per-user folder may appear after start-up.
  constexpr int kTicksPerCrashFolderCheck = 10;
}  // namespace

HudWindowMain::HudWindowMain()
    : wxFrame(nullptr, wxID_ANY, "ArdentviewHud", wxPoint(0, 0), wxSize(0, 0), 0, "frame"),
      connections_(std::make_unique<ConnectionList>()),
      renderTimer_(this, kRenderTimerId) {
  Bind(HUD_EVT_EXECUTE, &HudWindowMain::OnExecute, this);
  QueueToSelf(HUD_EVT_START, nullptr);
}

HudWindowMain::~HudWindowMain() {
  renderTimer_.Stop();
  // A client still set here has a running receive thread that uses it:
  // end that thread before the client goes.
  std::unique_ptr<HudIpcClient> client;
  {
    std::lock_guard<std::mutex> lock(clientLock_);
    client = std::move(client_);
  }
  if (client) client->CloseChannels();
  client.reset();
  connections_.reset();  // disconnects this frame's slots
}

bool HudWindowMain::ConnectionFailed() { return g_connection_failed; }

void HudWindowMain::QueueToSelf(const wxEventType& type, void* clientData) {
  auto* event = new wxCommandEvent(type, wxID_ANY);
  event->SetClientData(clientData);
  wxQueueEvent(this, event);
}

void HudWindowMain::OnClientSignal(gui_signal_e signal) {
  if (signal == GUI_SIGNAL_STOP) QueueToSelf(HUD_EVT_STOP, nullptr);
}

void HudWindowMain::RequestStop() { QueueToSelf(HUD_EVT_STOP, nullptr); }

void HudWindowMain::OnMenuSignal(wxMenu* menu) { QueueToSelf(HUD_EVT_POPUP_MENU, static_cast<wxObject*>(menu)); }

void HudWindowMain::OnHudCommand(const HudCommand& command) {
  std::lock_guard<std::mutex> lock(clientLock_);
  if (client_) client_->SendCommand(command);
}

void HudWindowMain::OnStart(wxCommandEvent&) {
  auto client = std::make_unique<HudIpcClient>();
  // Every slot is in place before the receive thread starts: a cover creator
  // or a stop that its first command posts must find the frame listening.
  ConnectionList& list = *connections_;
  list.add(client->StopSignal().connect(this, &HudWindowMain::OnClientSignal));
  list.add(ConnectGuiExecutorQueue(this));
  list.add(PopupMenuSignal.connect(this, &HudWindowMain::OnMenuSignal));
  list.add(MenuCommandSignal.connect(this, &HudWindowMain::OnHudCommand));
  list.add(ItemCommandSignal.connect(this, &HudWindowMain::OnHudCommand));
  list.add(TagCommandSignal.connect(this, &HudWindowMain::OnHudCommand));
  bool opened = false;
  {
    // Commands for the tracker wait here until the client is in place, so
    // that none sent by the first received commands is lost.
    std::lock_guard<std::mutex> lock(clientLock_);
    opened = client->OpenChannels();
    if (opened) client_ = std::move(client);
  }
  if (!opened) {
    Log("HudWindowMain", "Unable to connect to the tracker");
    // Without the tracker there is no log file yet: say it where a person sees it.
    std::fputs(ConnectionFailureLine(ProgramFileName(), client->OpenError()).c_str(), stderr);
    g_connection_failed = true;
    connections_->clear();
    client.reset();
    Close(true);
    return;
  }
  renderTimer_.Start(kRenderIntervalMs, wxTIMER_CONTINUOUS);
}

void HudWindowMain::OnStop(wxCommandEvent&) {
  if (openMenu_) {
    // Destroying the frame inside the menu's loop would pull it from under
    // that loop: the menu closes first, and the stop follows its return.
    stopAfterMenu_ = true;
    Log("HudWindowMain", "Stop while a menu is open: the menu closes first");
    platform::CloseMenu(openMenu_->m_menu);
    return;
  }
  Stop();
}

void HudWindowMain::Stop() {
  CloseNotesDialogsStep();
  std::unique_ptr<HudIpcClient> client;
  {
    std::lock_guard<std::mutex> lock(clientLock_);
    client = std::move(client_);
  }
  if (client) {
    client->CloseChannels();  // joins the receive thread
    client.reset();
  }
  renderTimer_.Stop();
  // On X11 any top-level window left open (a hand history viewer) would keep
  // the program running after the tracker stopped it: they go with the HUD.
  for (wxWindow* window : wxTopLevelWindows)
    if (window != this) window->Destroy();
  Close(true);
}

void HudWindowMain::OnExecute(wxThreadEvent& event) { RunGuiExecutorEvent(event); }

void HudWindowMain::OnPopupMenu(wxCommandEvent& event) {
  auto* object = static_cast<wxObject*>(event.GetClientData());
  wxMenu* menu = wxDynamicCast(object, wxMenu);
  if (!menu) return;
  if (openMenu_ || stopAfterMenu_ || menu->GetMenuItemCount() == 0) {
    // One menu at a time; a second one (or an empty one) is not shown.
    Log("HudWindowMain", openMenu_        ? "A menu is open: the new menu is dropped"
                         : stopAfterMenu_ ? "Stopping: the new menu is dropped"
                                          : "Empty menu dropped");
    delete menu;
    return;
  }
  openMenu_ = menu;
  {
    // No tooltip peeks out from under the menu while it is open.
    OpenMenuScope open;
    PopupMenu(menu);  // returns once the menu is dismissed; choices run inside
  }
  openMenu_ = nullptr;
  delete menu;
  if (stopAfterMenu_) Stop();
}

void HudWindowMain::OnTimer(wxTimerEvent&) {
  RenderTickStep();
  if (++ticks_ % kTicksPerCrashFolderCheck == 0) RefreshCrashDirectory();
}
