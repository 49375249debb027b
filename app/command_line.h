#pragma once
// The HUD program's command line and what it says about itself. Read in
// main before the GUI library starts, so --help and --version need no
// display and no tracker.

#include <string>

struct CommandLine {
  enum Action { kRun, kHelp, kVersion, kBadOption };
  Action action = kRun;
  std::string badOption;  // the first argument not understood, for kBadOption
};

// argv[1] on: -h/--help, --version, and -t/--test (accepted for the tracker's
// sake; it changes nothing). Anything else is a bad option.
CommandLine ReadCommandLine(int argc, const char* const* argv);

// The usage text of `program` (the executable's file name), naming the two
// channel base names the program opens.
std::string UsageText(const std::string& program, const std::string& receiveChannel, const std::string& sendChannel);

// "ArdentviewHud 4.14.25"
std::string VersionText(const std::string& program);

// The file name the program was started by ("ArdentviewHud", "BrightledgerHud").
std::string ProgramFileName();
