// Entry of the HUD program (ArdentviewHud, and BrightledgerHud as a hard link
// of the same binary: the file name picks the host mode).
#include <cstdio>
#include <optional>
#include <string>

#include <wx/app.h>
#include <wx/debug.h>
#include <wx/log.h>

#include "app/command_line.h"
#include "app/hud_app.h"
#include "core/hud_ipc_client.h"
#include "core/terminal_text.h"
#include "core/tracker_options.h"
#include "platform/process_setup.h"
#include "platform/process_watcher.h"

wxIMPLEMENT_APP_NO_MAIN(HudApp);

int main(int argc, char** argv) {
  const std::string program = ProgramFileName();
  const CommandLine line = ReadCommandLine(argc, argv);
  switch (line.action) {
    case CommandLine::kVersion: std::fputs(VersionText(program).c_str(), stdout); return 0;
    case CommandLine::kBadOption:
      // Echoed escaped: an argument may carry escape sequences for the terminal.
      std::fprintf(stderr, "%s: unknown option %s (see --help)\n", program.c_str(),
                   EscapeForTerminal(line.badOption).c_str());
      return 2;
    case CommandLine::kHelp:
    case CommandLine::kRun: break;
  }
  // Refused before anything else: without its prefix the HUD would open the
  // user's real tracker's channels.
  const std::optional<std::string> prefix = HudIpcClient::ChannelPrefix();
  if (!prefix) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), HudIpcClient::kUnusablePrefix);
    return 1;
  }
  if (line.action == CommandLine::kHelp) {
    InitHostMode(wxString::FromUTF8(platform::ExecutablePath()));
    std::fputs(
        UsageText(program, HudIpcClient::ReceiveChannelName(*prefix), HudIpcClient::SendChannelName(*prefix)).c_str(),
        stdout);
    return 0;
  }
  // Before the channels are opened: another HUD on them must never take
  // this one for the tracker.
  platform::MarkThisProcessAsHud();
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
