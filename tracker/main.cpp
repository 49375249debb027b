// hud-tracker: a stand-in for the tracker. It creates both channels, can
// start the HUD program, runs a script of HUD commands and prints every
// command the HUD sends. See --help.

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "core/hud_version.h"
#include "platform/child_process.h"
#include "platform/line_input.h"
#include "tracker/script_runner.h"
#include "tracker/tracker_link.h"

namespace {

using namespace std::chrono;

const char kUsage[] = R"(Usage: hud-tracker [OPTIONS] [SCRIPT]

A stand-in for the tracker: creates both shared-memory channels of a host
mode (mode 0600, removed again when it ends, also on Ctrl-C or SIGTERM),
waits for the HUD program to attach, runs SCRIPT (a file; "-" or none reads
standard input, line by line as it is typed) and prints every command the
HUD sends.

Options:
  --host-mode N        0 (default): channels "av4_hud_server_ipc" (to the HUD)
                       and "av4_hud_client_ipc" (from the HUD), for
                       ArdentviewHud; 1: the "bl3_" names, for BrightledgerHud
  --prefix TEXT        put TEXT before both base names; the HUD opens the same
                       names when started with HUD_CHANNEL_PREFIX=TEXT
  --area-size BYTES    size of each channel's mapping, header included
                       (default 4194304)
  --replace            first remove objects of the same names that a killed
                       tracker left behind
  --start PROGRAM      start the HUD program once the channels exist (with
                       HUD_CHANNEL_PREFIX set when --prefix is given)
  --hud-arg ARG        an argument for the started program (repeatable)
  --attach-timeout S   wait up to S seconds for the HUD to attach before the
                       script runs (default 30; 0 runs the script at once)
  --linger S           after the script, keep printing what the HUD sends for
                       S seconds (default: until the started HUD ends, or 0
                       when none was started)
  --help               this text
  --version            print the name and version and exit

A line that fails (a bad line, or a wait, ping, attach or fork that did not
succeed) is reported on standard error as "hud-tracker: line N: REASON".
Read from standard input, the next line runs as usual, "stop" included. In
a SCRIPT file it ends the script: the stand-in asks a HUD it started to stop
and ends, without lingering.

Exit status: 0 when every line ran, 1 when a line failed, 2 for a bad
command line, 3 when the channels could not be created.

)";

// Filled by ParseOptions. Fields the command line does not set keep these defaults.
struct Options {
  // True when --host-mode is 1, which selects the second set of channel names.
  bool second_host = false;
  std::string prefix;
  uint32_t area_size = TrackerLinkConfig::kDefaultAreaSize;
  bool replace = false;
  std::string start;
  std::vector<std::string> hud_args;
  double attach_timeout = 30;
  // Empty when --linger is not given. After the script, the program then waits for a started HUD
  // to end, or does not wait at all.
  std::optional<double> linger;
  std::string script;
};

// Accepts only a whole, non-negative number. NaN fails the >= test, while inf passes and is left
// to each caller to bound.
bool ParseNumber(const char* text, double* value) {
  const char* end = text + std::strlen(text);
  auto [stop, ec] = std::from_chars(text, end, *value);
  return ec == std::errc() && stop == end && *value >= 0;
}

// What the command line asks besides a run.
enum class Request { kRun, kHelp, kVersion };

bool ParseOptions(int argc, char** argv, Options* options, Request* request) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Consumes the next argument as this option's value, or reports the problem and yields null
    // when no argument is left.
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "hud-tracker: %s needs a value\n", arg.c_str());
        return nullptr;
      }
      return argv[++i];
    };
    double number = 0;
    if (arg == "--help" || arg == "-h") {
      *request = Request::kHelp;
      return true;
    } else if (arg == "--version") {
      *request = Request::kVersion;
      return true;
    } else if (arg == "--host-mode") {
      const char* v = value();
      if (!v || (std::strcmp(v, "0") != 0 && std::strcmp(v, "1") != 0)) {
        std::fprintf(stderr, "hud-tracker: --host-mode is 0 or 1\n");
        return false;
      }
      options->second_host = v[0] == '1';
    } else if (arg == "--prefix") {
      const char* v = value();
      if (!v) return false;
      options->prefix = v;
    } else if (arg == "--area-size") {
      const char* v = value();
      // The range is checked on the double before the cast, and the cast drops any fraction, so
      // 4096.9 becomes 4096.
      if (!v || !ParseNumber(v, &number) || number < 20 || number > 1u << 30) {
        std::fprintf(stderr, "hud-tracker: --area-size is 20..1073741824 bytes\n");
        return false;
      }
      options->area_size = static_cast<uint32_t>(number);
    } else if (arg == "--replace") {
      options->replace = true;
    } else if (arg == "--start") {
      const char* v = value();
      if (!v) return false;
      options->start = v;
    } else if (arg == "--hud-arg") {
      const char* v = value();
      if (!v) return false;
      options->hud_args.push_back(v);
    } else if (arg == "--attach-timeout" || arg == "--linger") {
      const char* v = value();
      if (!v || !ParseNumber(v, &number)) {
        std::fprintf(stderr, "hud-tracker: %s takes seconds\n", arg.c_str());
        return false;
      }
      if (arg == "--linger")
        options->linger = number;
      else
        options->attach_timeout = number;
    } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
      std::fprintf(stderr, "hud-tracker: unknown option %s (see --help)\n", arg.c_str());
      return false;
    } else if (options->script.empty()) {
      options->script = arg;
    } else {
      std::fprintf(stderr, "hud-tracker: only one script\n");
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Remarks and received commands appear at once in a file or a pipe, and a
  // SIGTERM loses none of them.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  Options options;
  Request request = Request::kRun;
  if (!ParseOptions(argc, argv, &options, &request)) return 2;
  if (request == Request::kHelp) {
    std::fputs(kUsage, stdout);
    std::fputs(ScriptRunner::HelpText().c_str(), stdout);
    return 0;
  }
  if (request == Request::kVersion) {
    std::fputs("hud-tracker " HUD_VERSION "\n", stdout);
    return 0;
  }

  // Size and stale replacement are set on the config before Create reads it.
  TrackerLinkConfig config = TrackerLinkConfig::ForHostMode(options.second_host, options.prefix);
  config.area_size = options.area_size;
  config.replace_stale = options.replace;
  TrackerLink link;
  std::string error;
  if (!link.Create(config, &error)) {
    std::fprintf(stderr, "hud-tracker: %s\n", error.c_str());
    // An existing object with the same name is the one failure with a known remedy, so it alone
    // gets a hint.
    if (error.find("File exists") != std::string::npos)
      std::fprintf(stderr, "hud-tracker: another tracker runs, or one was killed: try --replace\n");
    return 3;
  }
  std::cout << "# channels " << config.receive_base << " (to the HUD) and " << config.send_base
            << " (from the HUD) are ready" << std::endl;

  std::optional<platform::ChildProcess> hud;
  // The HUD is started only after Create, so its channels already exist. The prefix reaches it
  // through its environment, so it opens the same names.
  if (!options.start.empty()) {
    std::vector<std::string> env;
    if (!options.prefix.empty()) env.push_back("HUD_CHANNEL_PREFIX=" + options.prefix);
    hud = platform::ChildProcess::Start(options.start, options.hud_args, env, &error);
    if (!hud) {
      std::fprintf(stderr, "hud-tracker: %s\n", error.c_str());
      return 1;
    }
    std::cout << "# started " << options.start << " (pid " << hud->pid() << ")" << std::endl;
  }
  // True while a started HUD runs, and always true when none was started. The runner gets it as
  // its keep-waiting test.
  auto hud_alive = [&] { return !hud || hud->Running(); };

  ScriptRunner runner(link, std::cout);
  runner.SetKeepWaiting(hud_alive);
  int status = 0;
  if (options.attach_timeout > 0) {
    // Attaching goes through the runner's own attach line, so it shares that line's parsing and
    // output. A failure here ends the program before any script line runs.
    if (!runner.RunLine("attach " + std::to_string(options.attach_timeout), &error)) {
      std::fprintf(stderr, "hud-tracker: %s\n", error.c_str());
      return 1;
    }
  }

  // Reports the failing line by number, sets the exit status to 1, and returns false so that a
  // script file stops there.
  auto run = [&](const std::string& line, int number) {
    if (runner.RunLine(line, &error)) return true;
    std::fprintf(stderr, "hud-tracker: line %d: %s\n", number, error.c_str());
    status = 1;
    return false;
  };
  const bool reads_input = options.script.empty() || options.script == "-";
  if (reads_input) {
    // Typed lines run as they come; in between, what the HUD sends is printed.
    platform::LineInput input(0);
    std::string line;
    int number = 0;
    for (;;) {
      // The 20 ms timeout bounds how long HUD output waits to be printed while nobody types.
      auto got = input.ReadLine(&line, milliseconds(20));
      if (got == platform::LineInput::Status::kEnd) break;
      // A failed line is reported and the next one runs: stopping to read
      // here would leave the HUD running with nobody able to say "stop".
      if (got == platform::LineInput::Status::kLine) run(line, ++number);
      // Runs after every read, whether it returned a line or timed out, so queued HUD commands are
      // printed between typed lines.
      link.Poll(nanoseconds::zero());
    }
  } else {
    std::ifstream file(options.script);
    // An unreadable script file exits with 2, the same status as a bad command line.
    if (!file) {
      std::fprintf(stderr, "hud-tracker: cannot read %s\n", options.script.c_str());
      return 2;
    }
    std::string line;
    int number = 0;
    while (std::getline(file, line)) {
      // The first failing line ends a script file.
      if (!run(line, ++number)) break;
    }
  }

  // A script file that failed has nothing more to say: a HUD left to run on
  // would keep the session alive with nobody to end it.
  const bool goes_on = status == 0 || reads_input;
  if (goes_on && options.linger) {
    // A given --linger takes precedence over waiting for a started HUD.
    runner.PollFor(SecondsToDuration(*options.linger));
  } else if (goes_on && hud) {
    while (hud->Running()) runner.PollFor(milliseconds(50));
  }
  // One last zero-time poll prints anything the HUD sent in the meantime, before it is asked to
  // stop.
  runner.PollFor(nanoseconds::zero());
  if (hud && hud->Running()) {
    // Our channels go with us: ask the HUD to end rather than orphan it.
    link.SendStop();
    // The HUD gets three seconds to act on stop. After that, Stop is called with one second.
    if (!hud->WaitFor(seconds(3))) hud->Stop(seconds(1));
  }
  if (hud)
    std::cout << "# the HUD program ended with status " << hud->WaitFor(milliseconds(0)).value_or(-1) << std::endl;
  return status;
}
