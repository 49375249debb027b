#pragma once
// ScriptRunner: runs the stand-in's script lines against a TrackerLink and
// prints, one line each, every command the HUD sends.
//
// Script lines (blank lines and lines starting with '#' are skipped):
//   cmd CODE ARG...        send a command (argument forms: command_text.h)
//   create, updater, item  send a command by name (named_commands.h)
//   option NAME ARG...     send option NAME (code 2) with the given arguments
//   stop                   send stop (code 3)
//   ping [COUNT]           COUNT ping round trips (default 1), each timed
//   attach [SECONDS]       wait until the HUD has attached to both channels (default 30)
//   wait CODE [SECONDS]    wait until the HUD has sent a command with CODE (default 10)
//   sleep SECONDS          pause, still printing what the HUD sends
//   status                 print both channels' headers
//   fork                   go on in a child process; this one ends, leaving it the channels
//   echo TEXT              print "# TEXT"
//
// Output: every command from the HUD as "cmd ..." (the same text form);
// everything else the runner says starts with "# ".

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

class TrackerLink;

// A number of seconds as a wait: NaN and negative numbers give 0, and
// anything beyond a year (infinity too) gives a year, so that a deadline
// computed from it never overflows the clock.
std::chrono::nanoseconds SecondsToDuration(double seconds);

class ScriptRunner {
 public:
  ScriptRunner(TrackerLink& link, std::ostream& out);
  ~ScriptRunner();

  // Run one line; false, with the reason in `error`, when it failed (a
  // bad line, or a wait or ping that timed out).
  bool RunLine(std::string_view line, std::string* error);
  // Print what the HUD has sent, waiting up to `timeout` for it.
  void PollFor(std::chrono::nanoseconds timeout);
  // Consulted while waiting for the HUD to attach; false ends the wait
  // early (for example when the started HUD program has ended).
  void SetKeepWaiting(std::function<bool()> keep_waiting) { keep_waiting_ = std::move(keep_waiting); }

  static std::string HelpText();

 private:
  bool Ping(int count, std::string* error);

  TrackerLink& link_;
  std::ostream& out_;
  std::function<bool()> keep_waiting_;
  double next_token_ = 1;
};
