/*
 * Reads the HUD's arguments and builds what it prints about itself: the usage text, the version
 * line and the executable's bare file name. ReadCommandLine stops at the first argument that
 * decides the action, so later arguments are never looked at, and main acts on the result before
 * the GUI library starts.
 */
#include "app/command_line.h"

#include <cstring>

#include "core/hud_version.h"
#include "platform/process_setup.h"

CommandLine ReadCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  // argv[0] is skipped. With no arguments (argc 1) the loop never runs and the default kRun is
  // returned.
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0) {
      line.action = CommandLine::kHelp;
      return line;
    }
    if (std::strcmp(arg, "--version") == 0) {
      line.action = CommandLine::kVersion;
      return line;
    }
    if (std::strcmp(arg, "-t") == 0 || std::strcmp(arg, "--test") == 0) continue;
    // The first argument not understood wins. For example, "--foo -h" gives kBadOption with
    // "--foo", and the -h is never read.
    line.action = CommandLine::kBadOption;
    line.badOption = arg;
    return line;
  }
  return line;
}

std::string UsageText(const std::string& program, const std::string& receiveChannel, const std::string& sendChannel) {
  return "Usage: " + program +
         " [-h | --help] [--version] [-t | --test]\n"
         "\n"
         "The heads-up display of a poker statistics tracker. The tracker makes the\n"
         "HUD's two channels, starts the HUD, drives it over them and stops it; the\n"
         "HUD is not started by hand. The channels it opens:\n"
         "  " +
         receiveChannel +
         "   commands from the tracker\n"
         "  " +
         sendChannel +
         "   the HUD's commands to the tracker\n"
         "It needs an X11 display ($DISPLAY).\n"
         "\n"
         "Options:\n"
         "  -h, --help     print this text and exit\n"
         "  --version      print the program's name and version and exit\n"
         "  -t, --test     accepted for the tracker's sake; changes nothing\n"
         "\n"
         "The tracker names the log file, the data folder and the settings file.\n"
         "See README.md; docs/protocol.md describes the channels.\n";
}

std::string VersionText(const std::string& program) { return program + " " HUD_VERSION "\n"; }

std::string ProgramFileName() {
  const std::string path = platform::ExecutablePath();
  const size_t slash = path.rfind('/');
  // A path with no slash is returned whole. For example, "/opt/x/ArdentviewHud" gives
  // "ArdentviewHud".
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
