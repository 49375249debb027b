/*
 * Runs script lines against a TrackerLink. RunLine dispatches on the first word, and commands it
 * builds go out through the link. The observer set in the constructor prints every command the HUD
 * sends as command text. Waits and sleeps turn seconds into a bounded duration through
 * SecondsToDuration.
 */
#include "tracker/script_runner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/fork_and_leave.h"
#include "tracker/command_text.h"
#include "tracker/named_commands.h"
#include "tracker/tracker_link.h"

namespace {

using namespace std::chrono;

// The whole text must parse and be finite and non-negative, so 1s, -1, inf and nan are all
// rejected.
bool ParseSeconds(const std::string& text, double* seconds) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *seconds);
  return ec == std::errc() && end == text.data() + text.size() && *seconds >= 0 && std::isfinite(*seconds);
}

// For example, 12345 ns prints as "12.3 us".
std::string FormatMicros(nanoseconds d) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f us", duration<double, std::micro>(d).count());
  return text;
}

// Skips leading blanks, the first word and the blanks after it, so "  echo  hi there" gives "hi
// there". A line with no blank after its first word gives an empty view.
std::string_view RestAfterWord(std::string_view line) {
  size_t start = line.find_first_not_of(" \t");
  size_t blank = line.find_first_of(" \t", start);
  if (blank == std::string_view::npos) return {};
  size_t rest = line.find_first_not_of(" \t", blank);
  return rest == std::string_view::npos ? std::string_view() : line.substr(rest);
}

}  // namespace

nanoseconds SecondsToDuration(double seconds) {
  constexpr double kYear = 365.0 * 24 * 3600;
  // Written as !(seconds > 0) so that NaN, which fails every comparison, gives zero along with
  // zero and negative values.
  if (!(seconds > 0)) return nanoseconds::zero();
  return duration_cast<nanoseconds>(duration<double>(std::min(seconds, kYear)));
}

ScriptRunner::ScriptRunner(TrackerLink& link, std::ostream& out) : link_(link), out_(out) {
  // The flush after each line makes HUD output appear at once, even when the runner is blocked in
  // a wait.
  link_.SetObserver([this](const HudCommand& command) {
    out_ << FormatCommandText(command) << '\n';
    out_.flush();
  });
}

// Clears the observer so the link never calls into a destroyed runner through the captured this.
ScriptRunner::~ScriptRunner() { link_.SetObserver(nullptr); }

void ScriptRunner::PollFor(nanoseconds timeout) {
  auto deadline = steady_clock::now() + timeout;
  // Poll may return before the deadline, so it is called again with the time left. The do-while
  // polls at least once even for a zero timeout.
  do {
    link_.Poll(deadline - steady_clock::now());
  } while (steady_clock::now() < deadline);
}

bool ScriptRunner::RunLine(std::string_view line, std::string* error) {
  size_t start = line.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos || line[start] == '#') return true;
  // Free text: no quoting rules apply.
  std::string_view body = line.substr(start);
  // echo is handled before SplitWords, so quotes in its text are printed literally. The check on
  // the fifth character keeps a word such as echoes from matching.
  if (body.substr(0, 4) == "echo" && (body.size() == 4 || body[4] == ' ' || body[4] == '\t')) {
    out_ << "# " << RestAfterWord(body) << '\n';
    return true;
  }
  std::vector<std::string> words;
  if (!SplitWords(line, &words, error)) return false;
  const std::string& verb = words[0];
  auto need_args = [&](size_t min, size_t max) {
    if (words.size() - 1 < min || words.size() - 1 > max) {
      *error = "wrong number of arguments for " + verb + " (see --help)";
      return false;
    }
    return true;
  };
  auto seconds_arg = [&](size_t index, double fallback, double* out) {
    *out = fallback;
    if (index < words.size() && !ParseSeconds(words[index], out)) {
      *error = "not a number of seconds: " + words[index];
      return false;
    }
    return true;
  };
  auto send = [&](const HudCommand& command) {
    // A full receive channel only prints a remark, and send still returns true, so the script goes
    // on. The overflow shows 0 when the header cannot be read.
    if (!link_.Send(command)) {
      auto header = link_.ReceiveChannelHeader();
      out_ << "# dropped: no room in the receive channel (overflow " << (header ? header->overflow : 0) << ")\n";
    }
    // Show what the HUD has answered so far without waiting for it.
    link_.Poll(nanoseconds::zero());
    return true;
  };

  if (verb == "cmd") {
    HudCommand command;
    // The whole line, verb included, goes to ParseCommandText.
    if (!ParseCommandText(line, &command, error)) return false;
    return send(command);
  }
  if (verb == "option") {
    if (!need_args(1, 65535)) return false;
    HudCommand command(HUD_CMD_OPTION);
    command.AddUtf8Arg(words[1]);
    // Skipping two words leaves the raw arguments, so option CoverOverlap i:4 parses i:4 after the
    // name.
    std::string_view rest = RestAfterWord(RestAfterWord(line));
    if (!ParseArgumentsText(rest, &command, error)) return false;
    return send(command);
  }
  if (verb == "stop") {
    if (!need_args(0, 0)) return false;
    return send(HudCommand(HUD_CMD_STOP));
  }
  if (verb == "ping") {
    if (!need_args(0, 1)) return false;
    int count = 1;
    if (words.size() > 1) {
      auto [end, ec] = std::from_chars(words[1].data(), words[1].data() + words[1].size(), count);
      if (ec != std::errc() || end != words[1].data() + words[1].size() || count < 1) {
        *error = "not a ping count: " + words[1];
        return false;
      }
    }
    return Ping(count, error);
  }
  if (verb == "attach") {
    double seconds = 0;
    if (!need_args(0, 1) || !seconds_arg(1, 30, &seconds)) return false;
    // keep_waiting_ may end the wait early, which is reported the same way as a timeout.
    if (!link_.WaitForAttach(SecondsToDuration(seconds), keep_waiting_)) {
      *error = "the HUD did not attach";
      return false;
    }
    out_ << "# attached\n";
    return true;
  }
  if (verb == "wait") {
    double seconds = 0;
    int code = 0;
    // The code word must be a complete integer, and the wait defaults to 10 seconds.
    if (!need_args(1, 2) || !seconds_arg(2, 10, &seconds)) return false;
    auto [end, ec] = std::from_chars(words[1].data(), words[1].data() + words[1].size(), code);
    if (ec != std::errc() || end != words[1].data() + words[1].size()) {
      *error = "not a command code: " + words[1];
      return false;
    }
    if (!link_.WaitForCode(code, SecondsToDuration(seconds))) {
      *error = "no command " + words[1] + " from the HUD in time";
      return false;
    }
    return true;
  }
  if (verb == "sleep") {
    double seconds = 0;
    if (!need_args(1, 1) || !seconds_arg(1, 0, &seconds)) return false;
    PollFor(SecondsToDuration(seconds));
    return true;
  }
  if (verb == "fork") {
    if (!need_args(0, 0)) return false;
    // The flush happens before forking so buffered output is not written twice, once by each
    // process.
    out_.flush();
    const int child = platform::ForkAndLeaveToChild();
    if (child < 0) {
      *error = "cannot fork";
      return false;
    }
    out_ << "# forked: the script goes on in process " << child << '\n';
    out_.flush();
    return true;
  }
  if (verb == "status") {
    auto print = [&](const char* which, const std::optional<IpcHeaderSnapshot>& h) {
      if (!h) {
        out_ << "# " << which << ": unreadable\n";
        return;
      }
      out_ << "# " << which << ": used " << h->used << " overflow " << h->overflow << " flags " << h->flags << " size "
           << h->size << " protocol " << h->protocol << '\n';
    };
    print("to HUD", link_.ReceiveChannelHeader());
    print("from HUD", link_.SendChannelHeader());
    return true;
  }
  if (IsNamedCommand(verb)) {
    HudCommand command;
    if (!ParseNamedCommand(words, &command, error)) return false;
    return send(command);
  }
  *error = "unknown script command: " + verb + " (see --help)";
  return false;
}

bool ScriptRunner::Ping(int count, std::string* error) {
  std::vector<nanoseconds> times;
  for (int i = 0; i < count; ++i) {
    // next_token_ keeps counting across ping lines, so every ping in a run carries a distinct
    // token.
    double token = next_token_++;
    auto reply = link_.Ping(token, "hud-tracker", "", seconds(5));
    // The first missing reply fails the line, and later pings in the count are not sent.
    if (!reply) {
      *error = "no ping reply within 5 s";
      return false;
    }
    times.push_back(reply->round_trip);
    out_ << "# ping " << token << ": " << FormatMicros(reply->round_trip) << '\n';
  }
  if (count > 1) {
    std::sort(times.begin(), times.end());
    // times[size / 2] is the upper of the two middle values when the count is even: for 4 pings,
    // index 2 of the sorted times.
    out_ << "# ping x" << count << ": min " << FormatMicros(times.front()) << ", median "
         << FormatMicros(times[times.size() / 2]) << ", max " << FormatMicros(times.back()) << '\n';
  }
  return true;
}

std::string ScriptRunner::HelpText() {
  // The named forms' help is placed between the cmd line and the other verbs.
  return R"(Script lines (from the script file, or typed on standard input):
  cmd CODE ARG...       send a HUD command with code CODE (0..255)
)" + NamedCommandHelp() +
         R"(  option NAME ARG...    send option NAME (code 2), e.g.  option CoverOverlap i:4
  stop                  send stop (code 3); the HUD ends
  ping [COUNT]          COUNT ping round trips (default 1), each printed in microseconds
  attach [SECONDS]      wait until the HUD has attached to both channels (default 30)
  wait CODE [SECONDS]   wait until the HUD sends a command with CODE (default 10 s)
  sleep SECONDS         pause (fractions allowed), still printing what the HUD sends
  status                print both channels' headers (used, overflow, flags, size, protocol)
  fork                  go on in a child process and end this one, leaving it the
                        channels (a tracker that forks; not with --start)
  echo TEXT             print "# TEXT"
  # ...                 a comment; blank lines are skipped too

Arguments are KIND:VALUE:
  b:1 b:0 b:true b:false    bool     (tag 1)
  y:41 y:')'                byte     (tag 2): 0..255 or one quoted ASCII character
  i:-3                      int32    (tag 3)
  u:7 u:0xFF336699          uint32   (tag 4): decimal or 0x hex (colours are ARGB)
  d:0.5 d:-1e3              double   (tag 5)
  s:"text"                  string   (tag 6), UTF-8; escapes \" \\ \n \r \t \xHH
  B:200                     a bare tag with no value (tags 0 and 7..255)
Examples:
  cmd 5 y:41 u:7 s:"text" d:0.5 i:-3 b:1 B:200
  create text 101 text="VPIP 23" textColour=0xFF7CFC00
  create group 100 members=101,102 opacity=0.85
  item 100 position d:-0.6 d:0.45
  updater 1 additem u:100

Output: every command the HUD sends is printed as one line in the same form
("cmd 9 d:1 d:8812.25 s:\"hud-tracker\""); the stand-in's own remarks start
with "# "; errors go to standard error.
)";
}
